/*
 * Tests a capsule-shaped toggle bound to input 1's phantom power property. Device updates set the
 * toggle without writing back, a user's click writes once, and a disabled or unbound switch writes
 * nothing. Rendered pixels check where the outline, thumb and filled track land for each state and
 * size. Each test adds the fixture's switch to the page and calls bind() before any device change
 * or click.
 */
#include "WidgetTestSupport.h"

#include "ui/widgets/CapsuleSwitch.h"

namespace sorvik::test
{
namespace
{
    using component::CapsuleToggleButton;

    class CapsuleSwitchTest : public SampleTreeTest
    {
    protected:
        // page.add hands back a reference to this same object, so the tests reach the switch
        // through either name.
        CapsuleToggleButton owned{pathTo ({id::Input1, id::PhantomPower})};
        CapsuleToggleButton& capsule = page.add (owned);

        // Compared against argbAt's eight-digit ARGB strings, like the other expected colours
        // here.
        const std::string track = "FF96BE0D"; // kColorSwitchOnTrack
        /** A pixel of the one-pixel outline in kColorSwitchOffOutline (C0C0C0), softened by its curve. */
        static bool isOutline (juce::Colour pixel)
        {
            // An alpha above 0xd0 and a red within 2 of 0xc0 allow for antialiasing along the
            // curve, and red equal to blue keeps the pixel grey; for example FFC1C0C1 passes.
            return pixel.getAlpha() > 0xd0 && std::abs (pixel.getRed() - 0xc0) <= 2 &&
                   pixel.getRed() == pixel.getBlue();
        }
        // Fully transparent: nothing painted at that pixel.
        const std::string clear = "00000000";
    };

    TEST_F (CapsuleSwitchTest, FollowsTheDeviceWithoutWritingBackAndWritesTheUsersClick)
    {
        bind();
        // A value coming from the device turns the switch on, and the zero set count shows the
        // switch did not echo it back.
        fromDevice ([] (auto& m) { m.phantom = true; });
        EXPECT_TRUE (capsule.getToggleState());
        EXPECT_EQ (memory.sets, 0);

        // The click flips the switch off and writes that value exactly once.
        click (capsule);
        EXPECT_FALSE (capsule.getToggleState());
        EXPECT_FALSE (memory.phantom);
        EXPECT_EQ (memory.sets, 1);

        // Once disabled, a click changes neither the look nor the set count.
        capsule.setEnabled (false);
        click (capsule);
        EXPECT_FALSE (capsule.getToggleState());
        EXPECT_EQ (memory.sets, 1);
    }

    TEST_F (CapsuleSwitchTest, UnboundSwitchFlipsOnlyItsLook)
    {
        // A switch on the Name path still flips its own toggle when clicked, but no write reaches
        // memory.
        CapsuleToggleButton unbound (pathTo ({id::Input1, id::Name}));
        page.add (unbound);
        bind();
        click (unbound);
        EXPECT_TRUE (unbound.getToggleState());
        EXPECT_EQ (memory.sets, 0);
    }

    TEST_F (CapsuleSwitchTest, OffIsAnOutlineWithTheThumbLeftAndOnAFilledTrackWithTheThumbRight)
    {
        // At 40 by 20 the thumb is 18 across with a 1-pixel inset, so it spans x 1 to 19 when off
        // and x 21 to 39 when on; (10, 10) and (30, 10) are the two thumb centres.
        capsule.setSize (40, 20);
        auto off = paintButtonFace (capsule);
        EXPECT_EQ (argbAt (off, 10, 10), "FFFFFFFF"); // thumb, diameter 18 from (1, 1)
        EXPECT_EQ (argbAt (off, 30, 10), clear);      // the track is not filled
        EXPECT_TRUE (isOutline (off.getPixelAt (30, 0)));

        capsule.setToggleState (true, juce::dontSendNotification);
        auto on = paintButtonFace (capsule);
        EXPECT_EQ (argbAt (on, 30, 10), "FFFFFFFF"); // thumb from (21, 1)
        EXPECT_EQ (argbAt (on, 10, 10), track);
        EXPECT_EQ (argbAt (on, 20, 0), track);

        // The extra arguments are hover and press, as in the radio button cases: the thumb turns
        // D0D0D0 when hovered and B0B0B0 when pressed.
        EXPECT_EQ (argbAt (paintButtonFace (capsule, true), 30, 10), "FFD0D0D0");
        EXPECT_EQ (argbAt (paintButtonFace (capsule, true, true), 30, 10), "FFB0B0B0");
    }

    TEST_F (CapsuleSwitchTest, ANarrowSwitchGetsAThumbAsWideAsItselfLessTwo)
    {
        // A 10-wide switch is narrower than its 18-high thumb, so the thumb becomes 10 - 2 = 8
        // wide, which is why (5, 3) near the top is still white.
        capsule.setSize (10, 20);
        auto image = paintButtonFace (capsule);
        EXPECT_EQ (argbAt (image, 5, 10), "FFFFFFFF");
        EXPECT_EQ (argbAt (image, 5, 3), "FFFFFFFF"); // an upright ellipse 8 wide and 18 high
        EXPECT_TRUE (isOutline (image.getPixelAt (0, 10)));
    }
} // namespace
} // namespace sorvik::test
