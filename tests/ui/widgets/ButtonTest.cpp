/*
 * Tests the picture button: which picture it paints for each toggle and mouse state, how it scales
 * pictures, what a click writes to a bound property and when, the colour and place of its text,
 * returning from a handler that deletes it, its tooltip, and the overlay components. Buttons come
 * from makeButton at 30 by 20 and are driven by direct mouse calls or state setters; each test
 * then reads back snapshot pixels, the toggle state or a test property's recorded writes. UiTest
 * supplies the look and feel that text colours resolve through.
 */
#include "../TooltipPage.h"
#include "WidgetTestSupport.h"

#include "ui/Fonts.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonOverlays.h"

namespace sorvik::test
{
namespace
{
    using component::Button;
    using component::MultiRes;
    using namespace colorid;

    // An 8 by 8 picture and a 16 by 16 twice-sized one, both of one opaque colour; the scaling
    // test shows the second is the one painted at scale 2.
    MultiRes solid (juce::Colour c)
    {
        return {solidImage (8, 8, c, juce::Image::RGB), solidImage (16, 16, c, juce::Image::RGB)};
    }

    // One colour per picture slot, so a single pixel tells which picture was painted.
    const auto normalColour = juce::Colours::grey, downColour = juce::Colours::red, overColour = juce::Colours::blue,
               onColour = juce::Colours::lime;

    // Every button is 30 by 20, so pixel (15, 10) is its centre, and visible, so it takes clicks.
    std::unique_ptr<Button> makeButton (bool toggle, bool inverted, Button::ImageSet images, ref::Paths paths = {},
                                        ControlId id = ControlId::none)
    {
        auto button = std::make_unique<Button> (id, std::move (paths), std::move (images), toggle, inverted, "",
                                                Button::TextColorIds{}, juce::Font(), 0);
        button->setSize (30, 20);
        button->setVisible (true); // a hidden button takes no clicks
        return button;
    }

    /** Presses and releases the button inside, as a user's click. */
    void pressAndRelease (juce::Component& c)
    {
        c.mouseDown (mouseAt (c, {5, 5}, leftButton, {5, 5}));
        c.mouseUp (mouseAt (c, {5, 5}, leftButton, {5, 5}));
    }

    using ButtonTest = UiTest;

    // Read from the cases: on falls back to the down picture, then to over while hovered, then to
    // normal; pressed falls back to over; pressing shows down even while on.
    TEST_F (ButtonTest, thePictureFollowsTheStateRule)
    {
        const Button::ImageSet all{solid (normalColour), solid (downColour), solid (overColour), solid (onColour)};
        const Button::ImageSet noOn{solid (normalColour), solid (downColour), solid (overColour), {}};
        const Button::ImageSet onlyOver{solid (normalColour), {}, solid (overColour), {}};
        const struct
        {
            const char* name;
            const Button::ImageSet& images;
            bool on, over, down;
            juce::Colour shown;
        } cases[] = {
            {"off", all, false, false, false, normalColour},
            {"off, over", all, false, true, false, overColour},
            {"off, pressed", all, false, true, true, downColour},
            {"on", all, true, false, false, onColour},
            {"on, over", all, true, true, false, onColour},
            {"on, pressed", all, true, true, true, downColour},
            {"on without an on picture", noOn, true, false, false, downColour},
            {"on with neither on nor down, over", onlyOver, true, true, false, overColour},
            {"on with neither on nor down", onlyOver, true, false, false, normalColour},
            {"off, pressed without a down picture", onlyOver, false, true, true, overColour},
        };
        for (const auto& c : cases)
        {
            auto button = makeButton (true, false, c.images);
            button->setToggleState (c.on, juce::dontSendNotification);
            // Down takes precedence over over, so a pressed case sets only buttonDown.
            button->setState (c.down ? Button::buttonDown : c.over ? Button::buttonOver : Button::buttonNormal);
            EXPECT_EQ (argbAt (render (*button), 15, 10), argb (c.shown)) << c.name;
        }
    }

    TEST_F (ButtonTest, itPaintsThePictureStretchedOnWholePixelsAndTheTwiceSizedOneAt2x)
    {
        // 31 by 21 is not a multiple of the 8 by 8 picture; corner and far pixels both in the
        // normal colour show it is stretched over the whole button.
        auto button = makeButton (true, false, {solid (normalColour), {}, {}, {}});
        button->setSize (31, 21);
        const auto image1 = render (*button);
        EXPECT_EQ (argbAt (image1, 0, 0), argb (normalColour));
        EXPECT_EQ (argbAt (image1, 29, 19), argb (normalColour));

        MultiRes pair{solidImage (8, 8, juce::Colours::grey, juce::Image::RGB),
                      solidImage (16, 16, juce::Colours::white, juce::Image::RGB)};
        auto sharp = makeButton (true, false, {pair, {}, {}, {}});
        // At scale 2 the snapshot is 62 by 42 and pixel (30, 20) is white, from the 16 by 16
        // picture; at scale 1 the centre is grey from the 8 by 8 one.
        EXPECT_EQ (argbAt (render (*sharp, 2.0f), 30, 20), "FFFFFFFF");
        EXPECT_EQ (argbAt (render (*sharp, 1.0f), 15, 10), argb (juce::Colours::grey));
    }

    // The value written is the new toggle state xor inverted, and nothing is written when the
    // state does not change.
    TEST_F (ButtonTest, aClickWritesTheStateXorInvertedOnlyWhenItDiffers)
    {
        const struct
        {
            bool toggle, inverted;
            juce::var property;
            bool shownOn;
            std::vector<juce::var> written;
        } cases[] = {
            {true, false, false, false, {true}},
            {true, false, true, true, {false}},
            {true, true, false, true, {true}}, // shows on while the property is false; a click turns it off
            {true, true, 1, false, {false}},
            {false, false, true, true, {}}, // a push button: its state does not change, nothing to write
        };
        for (const auto& c : cases)
        {
            // Each case gets a fresh property and button, so writes from one case cannot show up
            // in the next.
            TestProperty active (c.property);
            auto button = makeButton (c.toggle, c.inverted, {solid (normalColour), {}, {}, {}},
                                      ref::Paths (juce::Identifier ("Active"), true));
            bind (*button, {&active});
            // In the fourth case the property 1 is true, so the inverted button shows off; the
            // click turns it on and writes false.
            EXPECT_EQ (button->getToggleState(), c.shownOn);
            int clicks = 0;
            button->onClick = [&] { ++clicks; };
            pressAndRelease (*button);
            EXPECT_EQ (active.writes, c.written) << c.toggle << c.inverted;
            // onClick runs once per click in every case, the push button included.
            EXPECT_EQ (clicks, 1);
        }
    }

    TEST_F (ButtonTest, aValueFromTheTreeSetsTheStateWithoutAClick)
    {
        TestProperty active (false);
        auto button = makeButton (true, false, {solid (normalColour), {}, {}, {}},
                                  ref::Paths (juce::Identifier ("Active"), true));
        bind (*button, {&active});
        int clicks = 0;
        button->onClick = [&] { ++clicks; };
        // pull delivers a tree value: the state follows it, 0.0 counting as false, with no onClick
        // and nothing written back.
        active.pull (true);
        EXPECT_TRUE (button->getToggleState());
        active.pull (0.0);
        EXPECT_FALSE (button->getToggleState());
        EXPECT_EQ (clicks, 0);
        EXPECT_TRUE (active.writes.empty());

        // Without a binding a click still toggles the state; there is simply nothing to write.
        auto unbound = makeButton (true, false, {solid (normalColour), {}, {}, {}});
        pressAndRelease (*unbound);
        EXPECT_TRUE (unbound->getToggleState()); // only the look changes
    }

    TEST_F (ButtonTest, theTextTakesItsStateColourAndStartsAtItsLeftEdge)
    {
        const struct
        {
            Button::TextColorIds ids;
            bool on, over;
            juce::uint32 colour;
        } colours[] = {
            {{kColorText, kColorAccent, kColorAccent, kColorAccent}, false, false, 0xffffffff},
            {{kColorText, kColorAccent, kColorAccent, kColorAccent}, false, true, 0xff96be0d},
            {{kColorText, kColorAccent, kColorAccent, kColorAccent}, true, false, 0xff96be0d},
            {{kColorText, kColorTransparent, kColorTransparent, kColorTransparent}, true, true, 0xffffffff},
        };
        // Each case compares the colour behind the id for the button's state (on as set, over as
        // given) with the expected one; transparent ids for every non-plain state give the same
        // colour as the plain case.
        for (const auto& c : colours)
        {
            Button button (ControlId::none, {}, {}, true, false, "ON", c.ids, juce::Font(), 0);
            button.setToggleState (c.on, juce::dontSendNotification);
            EXPECT_EQ (button.findColour (button.textColourIdForState (c.over, false)), juce::Colour (c.colour));
        }

        // Where the text lands: centred, from 42, or nowhere when the left edge is past the button.
        for (int left : {0, 42, 120})
        {
            Button button (ControlId::none, {}, {}, false, false, "WW", {}, fonts::Default (20.0f), left);
            button.setSize (100, 30);
            const auto image = render (button);
            // first and last are the leftmost and rightmost columns holding a pixel more than half
            // opaque; -1 means none was found.
            int first = -1, last = -1;
            for (int x = 0; x < 100; ++x)
                for (int y = 0; y < 30; ++y)
                    if (image.getPixelAt (x, y).getAlpha() > 0x80)
                    {
                        first = first < 0 ? x : first;
                        last = x;
                    }
            if (left >= 100)
            {
                // A left edge of 120 lies past the 100-wide button, so no pixel is painted.
                EXPECT_EQ (first, -1);
            }
            else if (left > 0)
            {
                EXPECT_NEAR (first, left, 2);
            }
            else
            {
                // Centred text has equal margins, so first + last is near the width of 100; 4
                // allows for rounding at each edge.
                EXPECT_NEAR (first + last, 100, 4);
            }
        }
    }

    TEST_F (ButtonTest, aClickWhoseHandlerClosesTheWindowTouchesNothingAfterwards)
    {
        // An information bar's close button or an editor's own close: the handler deletes
        // the window the button lives in, the button with it.
        TestProperty active (false);
        auto window = std::make_unique<juce::Component>();
        auto button = makeButton (true, false, {solid (normalColour), {}, {}, {}},
                                  ref::Paths (juce::Identifier ("Active"), true));
        window->addAndMakeVisible (*button);
        bind (*button, {&active});
        // The button is released from its unique_ptr so that only the handler deletes it.
        auto* raw = button.release();
        raw->onClick = [&window, raw]
        {
            // owner is a local on the stack, so it is still usable after the delete below ends the
            // lambda's own lifetime.
            auto* owner = &window; // the handler's own captures go with the button
            delete raw;
            owner->reset();
        };
        // pressAndRelease must return after the handler has deleted both the button and its
        // window; reaching the expectations is part of the test.
        pressAndRelease (*raw);
        EXPECT_EQ (window, nullptr);
        EXPECT_EQ (active.writes, std::vector<juce::var>{juce::var (true)}); // written before the handler ran
    }

    TEST_F (ButtonTest, itShowsItsTooltipUnderTheMouse)
    {
        TooltipPage page;
        // The id's table is the page's, so entering the button makes the page show the text its
        // table gives for this id, and leaving clears it.
        auto button = makeButton (true, false, {solid (normalColour), {}, {}, {}}, {}, ControlId{71, 72, &page.table});
        page.addAndMakeVisible (*button);
        button->mouseEnter (hoverEvent (*button));
        EXPECT_EQ (page.shown, "Mix B level");
        button->mouseExit (hoverEvent (*button));
        EXPECT_EQ (page.shown, "");
    }

    TEST_F (ButtonTest, overlaysTakeTheMouseOneDarkensAndShowsTheTooltipTheOtherIsUnseen)
    {
        TooltipPage page;
        // disabled carries a tooltip id, silent has none, and unseen takes no id at all.
        component::ButtonDisabledOverlay disabled (ControlId{71, 72, &page.table});
        component::ButtonDisabledOverlay silent (ControlId::none);
        component::ButtonTransparentOverlay unseen;
        for (juce::Component* c : {(juce::Component*)&disabled, (juce::Component*)&silent, (juce::Component*)&unseen})
        {
            page.addAndMakeVisible (*c);
            c->setSize (40, 20);
            // All three take clicks and hit at their centre, so each takes the mouse over its
            // area.
            EXPECT_TRUE (takesClicks (*c));
            EXPECT_TRUE (c->hitTest (20, 10));
        }
        EXPECT_EQ (argbAt (render (disabled), 20, 10), "CC282828");
        EXPECT_LT (render (disabled).getPixelAt (0, 0).getAlpha(), 0x20); // a rounded corner
        EXPECT_EQ (argbAt (render (unseen), 20, 10), "00000000");

        // With no id, entering leaves the page's text at its starting value.
        silent.mouseEnter (hoverEvent (silent));
        EXPECT_EQ (page.shown, "untouched");
        disabled.mouseEnter (hoverEvent (disabled));
        EXPECT_EQ (page.shown, "Mix B level");
        disabled.mouseExit (hoverEvent (disabled));
        EXPECT_EQ (page.shown, "");
    }
} // namespace
} // namespace sorvik::test
