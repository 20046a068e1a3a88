/*
 * Tests the information bar's starting state, where it places its icon, message label and close
 * button at several widths, that its close button hides it, and that it paints no background of
 * its own. Each test works on one bar built with a close button, and reads its members directly.
 */
#include "WidgetTestSupport.h"

#include "ui/widgets/InformationBar.h"

namespace sorvik::test
{
namespace
{
    using component::InformationBar;
    using namespace colorid;

    class InformationBarTest : public UiTest
    {
    protected:
        // The first argument true gives a visible close button; false leaves it hidden.
        InformationBar bar{true, kColorWindowBackground, kColorTextSecondary};
    };

    TEST_F (InformationBarTest, StartsWithItsTextOnlyAndTheIconsHidden)
    {
        EXPECT_EQ (bar.barHeight, 23);
        EXPECT_FALSE (bar.infoIcon.isVisible());
        EXPECT_FALSE (bar.warningIcon.isVisible());
        EXPECT_TRUE (bar.messageLabel.isVisible());
        EXPECT_TRUE (bar.messageLabel.getText().isEmpty());
        EXPECT_FLOAT_EQ (bar.messageLabel.getFont().getHeight(), 13.0f);
        EXPECT_EQ (argb (bar.messageLabel.findColour (juce::Label::textColourId)), "FFC0C0C0");
        EXPECT_TRUE (bar.closeButton->isVisible());
        EXPECT_FALSE (InformationBar (false, kColorWindowBackground, kColorTextSecondary).closeButton->isVisible());

        for (auto* icon : {&bar.infoIcon, &bar.warningIcon})
        {
            // Both icons are 21 by 21 logical pixels, and the second image is 42 wide, twice that.
            EXPECT_EQ (icon->getImage().getBounds(), juce::Rectangle<int> (21, 21));
            EXPECT_EQ (icon->getImage().getImage (1).getWidth(), 42);
        }
    }

    TEST_F (InformationBarTest, LaysOutTheIconTheTextAndTheCloseButton)
    {
        // For a width of 400 with an icon and a close button, the icon sits at x 1, the label runs
        // from 29 to 377 (348 wide) and the button starts at 378, one pixel in from the right
        // edge.
        const struct
        {
            int width;
            bool info, warning, close;
            juce::Rectangle<int> icon, label, button;
        } cases[] = {
            {400, true, false, true, {1, 1, 21, 21}, {29, 0, 348, 23}, {378, 1, 21, 21}},
            {400, false, true, false, {1, 1, 21, 21}, {29, 0, 371, 23}, {}},
            {400, false, false, false, {}, {0, 0, 400, 23}, {}},
            {400, false, false, true, {}, {0, 0, 377, 23}, {378, 1, 21, 21}},
            {26, true, false, false, {1, 1, 21, 21}, {26, 0, 0, 23}, {}}, // a gap of only 3 pixels
            {10, true, false, true, {-5, 1, 21, 21}, {10, 0, 0, 23}, {}}, // narrower than high: no room
        };

        for (const auto& c : cases)
        {
            bar.infoIcon.setVisible (c.info);
            bar.warningIcon.setVisible (c.warning);
            bar.closeButton->setVisible (c.close);
            bar.setSize (c.width, 23);
            EXPECT_EQ (bar.messageLabel.getBounds(), c.label) << c.width << c.info << c.warning << c.close;
            if (c.info)
            {
                EXPECT_EQ (bar.infoIcon.getBounds(), c.icon);
            }
            if (c.warning)
            {
                EXPECT_EQ (bar.warningIcon.getBounds(), c.icon);
            }
            // The close button is checked only where a position is expected, so the width-10 case
            // leaves it unchecked.
            if (c.close && ! c.button.isEmpty())
            {
                EXPECT_EQ (bar.closeButton->getBounds(), c.button);
            }
        }
    }

    TEST_F (InformationBarTest, ShowingAnIconLaysTheBarOutAgain)
    {
        bar.setSize (400, 23);
        bar.messageLabel.setText ("Speak into the microphone.", juce::dontSendNotification);
        EXPECT_EQ (bar.messageLabel.getX(), 0);
        bar.infoIcon.setVisible (true);
        // Making the icon visible shifts the label without any resize, so a visibility change
        // alone lays the bar out again.
        EXPECT_EQ (bar.messageLabel.getX(), 29);
    }

    TEST_F (InformationBarTest, TheCloseButtonHidesTheBar)
    {
        juce::Component owner;
        owner.addAndMakeVisible (bar);
        click (*bar.closeButton);
        EXPECT_FALSE (bar.isVisible());
        // Closing hides the bar but leaves it in its parent, so it can be shown again.
        EXPECT_EQ (bar.getParentComponent(), &owner);
    }

    TEST_F (InformationBarTest, PaintsNoBackgroundOfItsOwn)
    {
        bar.setSize (100, 23);
        EXPECT_FALSE (bar.isOpaque());
        // Transparent at a point with no child drawn over it.
        EXPECT_EQ (argbAt (render (bar), 50, 2), "00000000");
    }
} // namespace
} // namespace sorvik::test
