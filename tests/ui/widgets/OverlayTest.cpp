/*
 * Checks small widgets by rendering them or calling them directly. The dark overlays must fill
 * their whole area with translucent black, and the labelled one must keep its text centred in a
 * label as wide as the text. Separators draw a thin black rule through their middle, and dots draw
 * a centred row of solid then hollow circles. The bounds constrainer must keep a rectangle its
 * insets away from the limits.
 */
#include "../UiTest.h"

#include "ui/widgets/ComponentBoundsConstrainer.h"
#include "ui/widgets/Dots.h"
#include "ui/widgets/Overlay.h"
#include "ui/widgets/SeparatorLine.h"

namespace sorvik::test
{
namespace
{
    using namespace component;

    using OverlayTest = UiTest;

    TEST_F (OverlayTest, DarkOverlaysCoverTheirWholeAreaTranslucently)
    {
        DarkOverlay plain;
        DarkOverlayWithLabel labelled;
        for (juce::Component* overlay : {(juce::Component*)&plain, (juce::Component*)&labelled})
        {
            overlay->setSize (60, 40);
            const auto image = render (*overlay);
            // Alpha C0 over black at two opposite corners shows that the fill covers the whole
            // area.
            EXPECT_EQ (argbAt (image, 0, 0), "C0000000");
            EXPECT_EQ (argbAt (image, 59, 39), "C0000000");
        }
    }

    TEST_F (OverlayTest, TheOverlaysTextIsCentredInALabelAsWideAsTheText)
    {
        DarkOverlayWithLabel overlay;
        overlay.setSize (300, 100);
        overlay.SetLabelText ("No device");
        const auto& label = overlay.getLabel();
        const int width = label.getFont().getStringWidth ("No device");
        EXPECT_EQ (label.getText(), "No device");
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), 15.0f);
        // The label is exactly as wide as the text and 15 high, the font's height, centred in the
        // overlay.
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (300, 100).withSizeKeepingCentre (width, 15));

        overlay.setSize (200, 60); // stays centred when the overlay changes size
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (200, 60).withSizeKeepingCentre (width, 15));

        overlay.SetLabelText ({});
        EXPECT_EQ (label.getWidth(), 0);
        // Empty text gives zero width, centred at x = 100 in the 200-wide overlay.
        EXPECT_EQ (label.getX(), 100);
    }

    TEST_F (OverlayTest, SeparatorsDrawAThinRuleAcrossTheirMiddle)
    {
        // A rule 1.5 pixels wide centred on a 10-pixel component runs from 4.25 to 5.75: three
        // quarters of pixels 4 and 5, in kColorBoxOutline (black).
        SeparatorLine vertical (SeparatorLine::vertical);
        vertical.setSize (10, 20);
        auto image = render (vertical);
        // Three quarters of 255 is about 191, with a tolerance of 1 for antialiasing; columns 3
        // and 6 stay empty.
        for (auto [x, alpha] : {std::pair{3, 0}, {4, 191}, {5, 191}, {6, 0}})
            EXPECT_NEAR (image.getPixelAt (x, 10).getAlpha(), alpha, 1) << x;
        // Zero brightness confirms the rule is black.
        EXPECT_EQ (image.getPixelAt (5, 10).getBrightness(), 0.0f);

        SeparatorLine horizontal (SeparatorLine::horizontal);
        horizontal.setSize (20, 10);
        image = render (horizontal);
        for (auto [y, alpha] : {std::pair{3, 0}, {4, 191}, {5, 191}, {6, 0}})
            EXPECT_NEAR (image.getPixelAt (0, y).getAlpha(), alpha, 1) << y;
    }

    TEST_F (OverlayTest, DotsAreACentredRowOfSolidThenHollowCircles)
    {
        Dots dots;
        dots.setSize (100, 20);
        // With one filled, the first dot is solid and the other two are rings. The row takes 3 ×
        // 14 + 2 × 10 = 62 pixels, so it starts at (100 − 62) / 2 = 19, putting the centres at 26,
        // 50 and 74.
        dots.filled = 1;
        const auto image = render (dots);
        // Count 3, radius 7, gap 10: boxes of 14 x 14 from x = 19, every 24 pixels.
        EXPECT_EQ (argbAt (image, 26, 10), "FFFFFFFF");
        EXPECT_EQ (argbAt (image, 50, 10), "00000000");
        EXPECT_GT (image.getPixelAt (43, 10).getAlpha(), 0); // the ring's left edge
        EXPECT_EQ (argbAt (image, 74, 10), "00000000");
        EXPECT_EQ (argbAt (image, 17, 10), "00000000");

        // A count of zero draws nothing, even where the first dot was.
        dots.count = 0;
        EXPECT_EQ (argbAt (render (dots), 26, 10), "00000000");
    }

    TEST_F (OverlayTest, TheConstrainerKeepsItsInsetsInsideTheLimits)
    {
        const struct
        {
            juce::Rectangle<int> limits;
            juce::Rectangle<int> proposed, kept;
        } cases[] = {
            {{0, 0, 100, 100}, {-10, 50, 20, 20}, {5, 50, 20, 20}},
            {{0, 0, 100, 100}, {90, 90, 20, 20}, {75, 75, 20, 20}},
            {{0, 0, 100, 100}, {30, 30, 20, 20}, {30, 30, 20, 20}},
            {{10, 20, 100, 100}, {0, 0, 20, 20}, {15, 25, 20, 20}},
        };

        ComponentBoundsConstrainer constrainer;
        constrainer.leftInset = constrainer.topInset = constrainer.rightInset = constrainer.bottomInset = 5;
        // Minimum on-screen amounts larger than any rectangle make the framework's check keep the
        // whole rectangle inside the limits, so the insets alone set the margin.
        constrainer.setMinimumOnscreenAmounts (10000, 10000, 10000, 10000);
        for (const auto& c : cases)
        {
            auto bounds = c.proposed;
            // The empty previous bounds and the four false flags make this a move rather than a
            // resize from any edge.
            constrainer.checkBounds (bounds, {}, c.limits, false, false, false, false);
            EXPECT_EQ (bounds, c.kept) << c.proposed.toString();
        }
    }
} // namespace
} // namespace sorvik::test
