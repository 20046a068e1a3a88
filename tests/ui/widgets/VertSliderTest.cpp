#include "WidgetTestSupport.h"

#include "tree/TreeData.h"
#include "ui/widgets/VertSlider.h"

namespace sorvik::test
{
namespace
{
    using component::MultiRes;
    using component::VertSlider;

    const auto blue = juce::Colours::blue, green = juce::Colours::lime, red = juce::Colours::red,
               grey = juce::Colours::grey, orange = juce::Colours::orange, white = juce::Colours::white;

    MultiRes solid (int w, int h, juce::Colour c)
    {
        return {solidImage (w, h, c, juce::Image::RGB)};
    }

    VertSlider::ImageSet upperTrack()
    {
        return {solid (6, 20, blue), solid (6, 20, grey)};
    }
    VertSlider::ImageSet lowerTrack()
    {
        return {solid (6, 20, green), {}};
    }
    VertSlider::TripleSet thumb()
    {
        return {solid (20, 30, red), solid (20, 30, white), solid (20, 30, orange)};
    }

    /** A fader 20 x 163 with a 6-pixel track, a 30-pixel thumb and a picture of one colour for each part. */
    std::unique_ptr<VertSlider> makeFader (double max = 12.0, ref::Paths paths = {})
    {
        auto fader = std::make_unique<VertSlider> (std::move (paths), max, upperTrack(), lowerTrack(), thumb(), nullptr,
                                                   nullptr, nullptr);
        fader->setSize (20, 163);
        return fader;
    }

    using VertSliderTest = UiTest;

    TEST_F (VertSliderTest, theThumbTravelsOverTheHeightLessItsOwnAndTheLitTrackLiesBelowIt)
    {
        const struct
        {
            double level;
            int thumbTop;
        } cases[] = {
            {-60, 133}, {12, 0},    {-24, 67}, // 66.5 rounds to the even 66
            {0, 22},    {-70, 151},            // below the range: past the bottom edge
            {20, -15},                         // above: past the top
        };
        for (const auto& c : cases)
        {
            TestProperty level (c.level);
            auto fader = makeFader();
            bind (*fader, {&level});
            EXPECT_EQ (fader->getThumbTop(), c.thumbTop) << c.level;

            const auto image = render (*fader);
            const int centre = c.thumbTop + 15;
            if (centre > 0 && centre < 163)
            {
                EXPECT_EQ (argbAt (image, 2, centre), argb (red)) << c.level;
            }
            if (c.thumbTop > 2)
            {
                EXPECT_EQ (argbAt (image, 10, 1), argb (blue)) << c.level;
            }
            if (c.thumbTop + 32 < 163)
            {
                EXPECT_EQ (argbAt (image, 10, 162), argb (green)) << c.level;
            }
            EXPECT_EQ (argbAt (image, 2, 1).substr (0, 2), c.thumbTop > 1 ? "00" : "FF") << c.level; // beside the track
        }
    }

    TEST_F (VertSliderTest, anEnablingSwitchDisablesItAndDrawsTheDisabledPictures)
    {
        const struct
        {
            bool inverted;
            bool switchValue;
            bool enabled;
        } cases[] = {{false, true, true}, {false, false, false}, {true, true, false}, {true, false, true}};
        for (const auto& c : cases)
        {
            TestProperty level (-30.0), muted (c.switchValue);
            auto fader = makeFader (0.0, ref::Paths{ref::Path ("Level", true)});
            fader->bindEnable (ref::Path ("Muted", true), c.inverted);
            ASSERT_EQ (fader->enableIndex, 1);
            bind (*fader, {&level, &muted});
            EXPECT_EQ (fader->isEnabled(), c.enabled);

            const auto image = render (*fader);
            EXPECT_EQ (argbAt (image, 10, 1), argb (c.enabled ? blue : grey));
            EXPECT_EQ (argbAt (image, 10, 162), argb (c.enabled ? green : grey));
            EXPECT_EQ (argbAt (image, 2, fader->getThumbTop() + 15), argb (c.enabled ? red : orange));
        }

        VertSlider bare ({}, 0.0, {}, {}, {}, nullptr, nullptr, nullptr);
        bare.bindEnable (ref::Path ("On", true), false);
        EXPECT_EQ (bare.paths.size(), 2u); // index 0 stays the level
        EXPECT_EQ (bare.enableIndex, 1);
    }

    TEST_F (VertSliderTest, aControlClickOnTheThumbReturnsItToZero)
    {
        const auto ctrl = leftButton.withFlags (juce::ModifierKeys::ctrlModifier);
        const struct
        {
            float x, y;
            juce::ModifierKeys mods;
            bool resets;
        } cases[] = {
            {10, 80, ctrl, true},        // on the thumb (top 67 at -24 dB)
            {1, 68, ctrl, true},         // its first row and column inside
            {10, 67, ctrl, false},       // its top edge itself
            {0, 80, ctrl, false},        // the left column
            {10, 120, ctrl, false},      // below the thumb
            {10, 80, leftButton, false}, // no Control key: the framework's jump to the press
        };
        for (const auto& c : cases)
        {
            TestProperty level (-24.0);
            auto fader = makeFader();
            bind (*fader, {&level});
            fader->mouseDown (mouseAt (*fader, {c.x, c.y}, c.mods, {c.x, c.y}));
            fader->mouseUp (mouseAt (*fader, {c.x, c.y}, c.mods, {c.x, c.y}));
            EXPECT_EQ (level.number() == 0.0, c.resets) << c.x << "," << c.y;
        }
    }

    /** Two faders that are each other's partners, joined by a link button, as a strip's Mix A and Mix B. */
    struct LinkedPair : UiTest
    {
        LinkedPair()
        {
            a.setSize (20, 163);
            b.setSize (20, 163);
            link.setToggleState (true, juce::dontSendNotification);
            bind (a, {&levelA, &levelB, &linked});
            bind (b, {&levelB, &levelA, &linked});
        }

        /** The user moves a fader to the level, as a drag ends up setting it. */
        static void userMoves (VertSlider& f, double level) { f.setValue (level, juce::sendNotificationSync); }

        tree::TreeData data;
        TestProperty levelA{-10.0}, levelB{-4.0}, linked{true};
        component::Button link{ControlId::none, {}, {}, true, false, {}, {}, {}, 0};
        const ref::Paths paths{ref::Path ("A", true), ref::Path ("B", true), ref::Path ("Linked", true)};
        // Each is given the other's address, the second one before it is built.
        VertSlider a{paths, 12.0, upperTrack(), lowerTrack(), thumb(), &b, &link, &data};
        VertSlider b{paths, 12.0, upperTrack(), lowerTrack(), thumb(), &a, &link, &data};
    };

    TEST_F (LinkedPair, movingOneMovesTheOtherByTheOffsetAndTheyStopTogether)
    {
        EXPECT_EQ (a.getOffset(), 6.0);
        EXPECT_EQ (b.getOffset(), -6.0);

        const struct
        {
            double moveATo, a, b;
        } steps[] = {
            {-3, -3, 3},
            {8, 6, 12},  // b would be 14: it stops at 12 and sets a back to 6
            {-3, -3, 3}, // the offset has not changed
            {-60, -60, -54},
        };
        for (const auto& s : steps)
        {
            userMoves (a, s.moveATo);
            EXPECT_EQ (levelA.number(), s.a) << s.moveATo;
            EXPECT_EQ (levelB.number(), s.b) << s.moveATo;
            EXPECT_EQ (a.getShownValue(), s.a);
            EXPECT_EQ (b.getShownValue(), s.b);
        }
    }

    TEST_F (LinkedPair, theOffsetIsRetakenOnlyByTheLinkWhileUnlinkedAndInBulkWrites)
    {
        levelB.pull (0.0); // from the device, while linked: only b moves
        EXPECT_EQ (a.getShownValue(), -10.0);
        EXPECT_EQ (a.getOffset(), 6.0);
        EXPECT_TRUE (levelA.writes.empty());

        linked.pull (false);
        link.setToggleState (false, juce::dontSendNotification);
        EXPECT_EQ (a.getOffset(), 10.0);
        userMoves (a, -20.0); // unlinked: b stays, the offset follows
        EXPECT_EQ (levelB.number(), 0.0);
        EXPECT_EQ (a.getOffset(), 20.0);

        linked.pull (true);
        link.setToggleState (true, juce::dontSendNotification);
        levelB.pull (-5.0);
        EXPECT_EQ (a.getOffset(), 20.0); // linked: kept
        {
            tree::ScopedBulkWrite bulk (data);
            levelB.pull (-8.0);
        }
        EXPECT_EQ (a.getOffset(), 12.0);
        userMoves (a, -30.0);
        EXPECT_EQ (levelB.number(), -18.0);
    }

    TEST_F (VertSliderTest, withoutPartnerOrLinkItDoesNoLinkWork)
    {
        TestProperty level (-10.0), other (-2.0), link (true);
        auto out = makeFader (0.0, ref::Paths{ref::Path ("A", true), ref::Path ("B", true), ref::Path ("L", true)});
        bind (*out, {&level, &other, &link});
        EXPECT_EQ (out->getOffset(), 0.0);
        out->setValue (-20.0, juce::sendNotificationSync);
        EXPECT_EQ (level.number(), -20.0);
        EXPECT_EQ (other.number(), -2.0);
    }
} // namespace
} // namespace sorvik::test
