/*
 * Checks the panel components drawn in the scheme's colours: EmptyPanel's one-pixel frame,
 * Picture's centred image and its hover tooltip, Panel's stretched image or box fallback, and the
 * layout of ChannelsCaption and StatusBar. Each component is rendered, and single pixels are
 * compared as eight-digit hex strings with alpha first.
 */
#include "TooltipPage.h"
#include "UiTest.h"

#include "ui/ColourIds.h"
#include "ui/Panels.h"

namespace sorvik::test
{
namespace
{
    using namespace sorvik::component;
    using namespace sorvik::colorid;

    class Panels : public UiTest
    {
    protected:
        const std::string outline = "FF000000";    // kColorBoxOutline
        const std::string panelFill = "FF282828";  // kColorPanelBackground
        const std::string windowFill = "FF1F1E1E"; // kColorWindowBackground
        const std::string emptyFill = "FF3E3E3E";  // kColorEmptyPanelBackground
        const std::string transparent = "00000000";
        // Both images are solid red, the 2x one twice the size, so the colour read back is red
        // whichever slot is drawn.
        const MultiRes redPicture{solidImage (10, 10, juce::Colours::red), solidImage (20, 20, juce::Colours::red)};
    };

    TEST_F (Panels, FramedBoxHasAOnePixelSquareFrameAroundItsFill)
    {
        EmptyPanel box (kColorEmptyPanelBackground);
        box.setSize (20, 10);
        const auto image = render (box);

        // The corners and edge midpoints of the 20 x 10 box are outline, and the fill starts one
        // pixel in.
        for (auto [x, y] : {std::pair{0, 0}, {19, 0}, {0, 9}, {19, 9}, {10, 0}, {0, 5}, {19, 5}})
            EXPECT_EQ (argbAt (image, x, y), outline) << x << "," << y;
        for (auto [x, y] : {std::pair{1, 1}, {18, 8}, {10, 5}})
            EXPECT_EQ (argbAt (image, x, y), emptyFill) << x << "," << y;

        // Too small for an inside: all frame.
        for (int size : {1, 2})
        {
            // At 1 x 1 and 2 x 2 every pixel lies on the edge, so the bottom-right one is outline
            // too.
            box.setSize (size, size);
            EXPECT_EQ (argbAt (render (box), size - 1, size - 1), outline) << size;
        }
    }

    TEST_F (Panels, PictureDrawsItsImageOrNothing)
    {
        // The 10 x 10 image centred in 30 x 30 covers pixels 10 to 19, which leaves (5, 5)
        // unpainted. The second argument is what isOpaque reports.
        Picture picture (redPicture, false, juce::RectanglePlacement::doNotResize);
        picture.setSize (30, 30);
        auto image = render (picture);
        EXPECT_EQ (argbAt (image, 15, 15), "FFFF0000");
        EXPECT_EQ (argbAt (image, 5, 5), transparent); // centred at its own size
        EXPECT_FALSE (picture.isOpaque());

        // The picture reports itself opaque as asked, even with no image to draw.
        Picture blank ({}, true, juce::RectanglePlacement::stretchToFit);
        blank.setSize (10, 10);
        EXPECT_TRUE (blank.isOpaque());
    }

    TEST_F (Panels, PictureShowsTheTooltipOfItsControlWhileTheMouseIsOverIt)
    {
        TooltipPage page;
        // The control's first number, 71, is the key that TooltipPage writes into its tooltip
        // file, so hovering shows that entry's text.
        Picture named (ControlId{71, 72, &page.table}, redPicture, false, juce::RectanglePlacement::doNotResize);
        Picture anonymous (redPicture, false, juce::RectanglePlacement::doNotResize);
        page.addAndMakeVisible (named);
        page.addAndMakeVisible (anonymous);

        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, &named, &named, juce::Time(), {}, juce::Time(), 0, false);
        // A Picture without a control leaves the page's text as it was, on enter and on exit
        // alike.
        anonymous.mouseEnter (event);
        EXPECT_EQ (page.shown, "untouched");
        named.mouseEnter (event);
        EXPECT_EQ (page.shown, "Mix B level");
        anonymous.mouseExit (event);
        EXPECT_EQ (page.shown, "Mix B level");
        // Leaving the named picture clears the text to empty.
        named.mouseExit (event);
        EXPECT_EQ (page.shown, "");
    }

    TEST_F (Panels, PanelStretchesItsImageAndFallsBackToABoxOnlyWhenAsked)
    {
        // The second argument asks for a box when there is no image. With an image, the picture is
        // stretched over the whole 40 x 30 and no frame is drawn.
        Panel withImage (redPicture, true);
        withImage.setSize (40, 30);
        const auto image = render (withImage);
        EXPECT_NE (argbAt (image, 0, 0), outline); // no frame over an image
        EXPECT_EQ (argbAt (image, 1, 1), "FFFF0000");
        EXPECT_EQ (argbAt (image, 38, 28), "FFFF0000");

        Panel boxed ({}, true);
        boxed.setSize (40, 30);
        const auto box = render (boxed);
        EXPECT_EQ (argbAt (box, 0, 0), outline);
        EXPECT_EQ (argbAt (box, 20, 15), panelFill);
        EXPECT_TRUE (boxed.isOpaque());

        // With neither an image nor the box, nothing is painted and the panel reports itself not
        // opaque.
        Panel bare ({}, false);
        bare.setSize (40, 30);
        EXPECT_EQ (argbAt (render (bare), 20, 15), transparent);
        EXPECT_FALSE (bare.isOpaque());
    }

    TEST_F (Panels, CaptionCentresABoldLabelOverItsPicture)
    {
        ChannelsCaption caption ("Hardware inputs", {});
        EXPECT_EQ (caption.getBounds(), juce::Rectangle<int> (0, 0, 100, 31));
        EXPECT_TRUE (caption.isOpaque());

        auto* label = dynamic_cast<juce::Label*> (caption.getChildComponent (0));
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), "Hardware inputs");
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
        EXPECT_TRUE (label->getFont().isBold());
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 13.0f);
        EXPECT_FLOAT_EQ (label->getMinimumHorizontalScale(), 1.0f);
        EXPECT_FALSE (label->isEditableOnSingleClick() || label->isEditableOnDoubleClick());

        // After a resize the label still covers the caption's local bounds.
        caption.setBounds (5, 7, 300, 31);
        EXPECT_EQ (label->getBounds(), caption.getLocalBounds());
        EXPECT_EQ (argbAt (render (caption), 0, 0), outline); // no picture: the panel box
    }

    TEST_F (Panels, StatusBarInsetsItsLabelAndFillsWithTheWindowColourWithoutAPicture)
    {
        StatusBar bar ({});
        EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 1304, 24));
        EXPECT_EQ (bar.statusLabel->getName(), "Status Text");
        EXPECT_TRUE (bar.statusLabel->getText().isEmpty());
        EXPECT_EQ (bar.statusLabel->getJustificationType(), juce::Justification::centredLeft);
        EXPECT_FLOAT_EQ (bar.statusLabel->getFont().getHeight(), 15.0f);
        // The label is inset 8 pixels at each side: 1304 - 2 x 8 = 1288 wide.
        EXPECT_EQ (bar.statusLabel->getBounds(), juce::Rectangle<int> (8, 0, 1288, 24));

        bar.setSize (12, 24); // narrower than both insets
        // At 12 wide the insets leave 12 - 16 = -4, which comes out as a width of 0 at x 8.
        EXPECT_EQ (bar.statusLabel->getBounds(), juce::Rectangle<int> (8, 0, 0, 24));

        bar.setSize (100, 24);
        auto plain = render (bar);
        EXPECT_EQ (argbAt (plain, 0, 0), windowFill);
        EXPECT_EQ (argbAt (plain, 99, 23), windowFill);

        StatusBar pictured (redPicture);
        pictured.setSize (100, 24);
        EXPECT_EQ (argbAt (render (pictured), 50, 12), "FFFF0000");
    }

    TEST_F (Panels, PanelLabelsShowTheirTextInTheSchemeColours)
    {
        StatusBar bar ({});
        bar.setSize (200, 24);
        bar.statusLabel->setText ("Gain of input 1", juce::dontSendNotification);
        const auto image = render (bar);

        // Counts bright pixels to show that text was drawn; more than 40 of them rules out a blank
        // strip.
        int lit = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 200; ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;
        EXPECT_GT (lit, 40);                           // white text drawn on the dark strip
        EXPECT_EQ (argbAt (image, 4, 12), windowFill); // nothing left of the inset
    }
} // namespace
} // namespace sorvik::test
