/*
 * Checks the page's channel strips against an emulated device whose processing is stopped, so each
 * test decides when levels are read and when the timer fires. QuietPage builds the page under the
 * program's look and feel and finds strips and controls by their path under Main. visibleControls
 * counts a strip's visible widgets. The tests cover when aux, mobile and software strips hide
 * controls, linked fader pairs, send mutes, an output's source choice, a mixer's gain-reduction
 * ring, and which outputs carry a mute button.
 */
#include "PageRig.h"

#include "surface/kordan6/CommonChannelPanel.h"
#include "surface/kordan6/MixerPanel.h"
#include "surface/kordan6/OutputChannelPanel.h"
#include "ui/LookAndFeel.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ComboBox.h"
#include "ui/widgets/Meter.h"
#include "ui/widgets/VertSlider.h"

#include <gtest/gtest.h>

namespace sorvik::test
{
namespace
{
    using component::kordan6::Kordan6Component;

    /** A page whose device is driven by the test (its thread and timer stopped), drawn in the program's style. */
    struct QuietPage
    {
        QuietPage()
        {
            // The default look and feel is set before the page is built, so its components are
            // created under it.
            juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
            page = std::make_unique<Kordan6Component> (k6.device.get(), k6.usable());
            // With processing stopped, cycle() is the only thing that moves the device's levels.
            page->StopProcessing();
        }

        /** One device cycle and one timer call. */
        void cycle()
        {
            // Levels are read and the device ticked before the timer call, so the timer sees the
            // state of this cycle.
            k6.device->readLevels();
            k6.device->tick (true);
            page->timerCallback();
        }

        /** The strip (or any identity component) whose absolute path is Main/<group>. */
        template <typename T>
        T& strip (const juce::String& group)
        {
            // The search compares the whole absolute path, Main/ followed by the group. A missing
            // strip is reported with the group's name.
            auto* found =
                findComponent<T> (*page, [&] (T& s) { return s.getAbsolutePath().toString ("/") == "Main/" + group; });
            EXPECT_NE (found, nullptr) << group;
            return *found;
        }

        /** The control below a strip whose index 0 resolves to Main/<path>. */
        template <typename T>
        T& control (const juce::String& path)
        {
            return controlAt<T> (*page, path);
        }

        ~QuietPage()
        {
            // The page goes first, while the look and feel its components use is still the
            // default. The default is cleared only after that, and the member itself is destroyed
            // last.
            page.reset();
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        }

        juce::Value& value (const juce::String& path) { return propertyAt (*page, path)->getValueObject(); }
        // Reads the value at a path as a double, for exact comparisons with fader positions.
        double number (const juce::String& path) { return static_cast<double> (value (path).getValue()); }

        TNLookAndFeel lookAndFeel;
        EmulatedKordan6 k6;
        std::unique_ptr<Kordan6Component> page;
    };

    /** The strip's visible controls: meters, faders, buttons, choices and the opaque scale pictures. */
    int visibleControls (juce::Component& strip)
    {
        int n = 0;
        for (auto* c : strip.getChildren())
        {
            // Pictures count only when opaque, which separates the scale pictures from the strip's
            // other pictures.
            const bool control =
                dynamic_cast<component::Meter*> (c) != nullptr || dynamic_cast<component::VertSlider*> (c) != nullptr ||
                dynamic_cast<component::Button*> (c) != nullptr || dynamic_cast<component::ComboBox*> (c) != nullptr ||
                (dynamic_cast<component::Picture*> (c) != nullptr && c->isOpaque());
            n += control && c->isVisible() ? 1 : 0;
        }
        return n;
    }

    TEST (Kordan6Strips, AuxInShowsItsControlsOnlyWhileSomethingIsPluggedIn)
    {
        QuietPage p;
        auto& aux = p.strip<component::CommonChannelPanel> ("AuxIn");
        const int all = visibleControls (aux);
        // Eleven is the aux strip's full set of controls; the later checks compare against this
        // count.
        ASSERT_EQ (all, 11);

        // The sequence unplugged, plugged, unplugged checks the change in both directions.
        for (const bool plugged : {false, true, false})
        {
            p.k6.iface->setAuxConnected (plugged);
            p.cycle();
            // Plugged in, all controls show. Unplugged, the count must differ from the full set
            // and the connect label shows instead.
            EXPECT_EQ (visibleControls (aux) == all, plugged) << plugged;
            EXPECT_EQ (aux.getConnectedStateLabel()->isVisible(), ! plugged);
            EXPECT_TRUE (aux.getNameLabel()->isVisible()) << "the name stays in every state";
        }
        EXPECT_EQ (aux.getConnectedStateLabel()->getText(), "Connect\naux in");

        // Another value changing leaves the visibility alone.
        p.value ("AuxIn/FaderMixA") = -20.0;
        // After an unrelated value changes, the label still has its text and stays visible.
        EXPECT_FALSE (aux.getConnectedStateLabel()->getText().isEmpty());
        EXPECT_TRUE (aux.getConnectedStateLabel()->isVisible());
    }

    TEST (Kordan6Strips, MobileChannelsShowTheirControlsOnlyForStatusOne)
    {
        QuietPage p;
        auto& in = p.strip<component::CommonChannelPanel> ("MobileIn");
        auto& out = p.strip<component::kordan6::OutputChannelPanel> ("MobileOut");
        // The full sets are 11 controls for the mobile input and 7 for the mobile output.
        const auto allIn = 11, allOut = 7;
        // The emulated phone is not connected at first: status 0.
        EXPECT_EQ (visibleControls (in), 0);
        EXPECT_EQ (visibleControls (out), 0);

        // Only status 1 shows the controls; 0, 2 and 255 all hide them, and returning to 1 shows
        // them again.
        for (const int status : {1, 0, 2, 255, 1})
        {
            // The status is written straight into the tree, and the strips react without a device
            // cycle.
            p.value ("HardwareBox/MobileStatus") = status;
            EXPECT_EQ (visibleControls (in), status == 1 ? allIn : 0) << status;
            EXPECT_EQ (visibleControls (out), status == 1 ? allOut : 0) << status;
            EXPECT_EQ (in.getConnectedStateLabel()->isVisible(), status != 1);
        }
    }

    TEST (Kordan6Strips, SoftwareChannelsNeverHideTheirControls)
    {
        QuietPage p;
        // Each software strip keeps all 11 controls and has no connect label. This holds even with
        // mobile status 0 and its Mix A send muted.
        for (const char* group : {"Out12", "Out34", "Out56", "Out78"})
        {
            auto& strip = p.strip<component::CommonChannelPanel> (group);
            EXPECT_EQ (visibleControls (strip), 11) << group;
            EXPECT_EQ (strip.getConnectedStateLabel(), nullptr);
            p.value ("HardwareBox/MobileStatus") = 0;
            p.value (juce::String (group) + "/MixAMute") = true;
            EXPECT_EQ (visibleControls (strip), 11) << group;
        }
        // Loopback shows 6 controls and Speakers 7; the extra one matches the mute button that
        // only hardware outputs carry.
        for (const char* group : {"Loopback", "Speakers"})
            EXPECT_EQ (visibleControls (p.strip<component::kordan6::OutputChannelPanel> (group)),
                       6 + (group[0] == 'S' ? 1 : 0))
                << group;
    }

    TEST (Kordan6Strips, LinkedFadersMoveTogetherAndKeepTheirDifference)
    {
        const struct
        {
            const char* group;
            double top; // the faders' maximum
        } strips[] = {{"Input1", 0.0}, {"Out34", 12.0}};

        for (const auto& s : strips)
        {
            SCOPED_TRACE (s.group);
            // Each strip gets a fresh page, so link state and values from one case cannot carry
            // into the next.
            QuietPage p;
            const juce::String g (s.group);
            auto& a = p.control<component::VertSlider> (g + "/FaderMixA");
            auto& b = p.control<component::VertSlider> (g + "/FaderMixB");
            // Input faders top out at 0 and software-channel faders at 12, which bounds the moves
            // below.
            EXPECT_EQ (b.getMaximum(), s.top);

            p.value (g + "/MixABLinked") = false;
            p.value (g + "/FaderMixA") = -30.0;
            p.value (g + "/FaderMixB") = -20.0;
            // The offset is taken when the link turns on: with A at -30 and B at -20, B stays 10
            // above A.
            p.value (g + "/MixABLinked") = true; // the offset is taken as the link is switched on

            // A dragged to -40 sets B to -30, keeping the 10 gap.
            a.setValue (-40.0, juce::sendNotificationSync); // the user's drag
            EXPECT_EQ (p.number (g + "/FaderMixA"), -40.0);
            EXPECT_EQ (p.number (g + "/FaderMixB"), -30.0);

            // B at its top pulls A to the top minus 10, for example 2 for Out34.
            b.setValue (s.top, juce::sendNotificationSync);
            EXPECT_EQ (p.number (g + "/FaderMixB"), s.top);
            EXPECT_EQ (p.number (g + "/FaderMixA"), s.top - 10.0) << "the other way round too";

            // A at -60 gives B -50.
            a.setValue (-60.0, juce::sendNotificationSync);
            EXPECT_EQ (p.number (g + "/FaderMixB"), -50.0);

            // After unlinking, moving A to -10 leaves B at -50.
            p.value (g + "/MixABLinked") = false;
            a.setValue (-10.0, juce::sendNotificationSync);
            EXPECT_EQ (p.number (g + "/FaderMixB"), -50.0) << "unlinked faders move alone";
        }
    }

    TEST (Kordan6Strips, MutingASendDisablesThatMixsFaderOnly)
    {
        for (const char* group : {"Input2", "AuxIn"})
        {
            SCOPED_TRACE (group);
            QuietPage p;
            const juce::String g (group);
            auto& a = p.control<component::VertSlider> (g + "/FaderMixA");
            auto& b = p.control<component::VertSlider> (g + "/FaderMixB");
            auto& switchA = p.control<component::Button> (g + "/MixAMute");

            // Muting the Mix A send disables only fader A. Switch A goes dark, since it is lit
            // only while the send is live.
            p.value (g + "/MixAMute") = true;
            EXPECT_FALSE (a.isEnabled());
            EXPECT_TRUE (b.isEnabled());
            EXPECT_FALSE (switchA.getToggleState()) << "switch A is lit only while the input feeds Mix A";

            p.value (g + "/MixAMute") = false;
            EXPECT_TRUE (a.isEnabled());
            EXPECT_TRUE (switchA.getToggleState());

            // A click on the lit switch writes true to MixAMute, the opposite of its lit state,
            // and fader A is disabled again.
            click (switchA); // a click on the lit switch mutes the send
            EXPECT_TRUE (static_cast<bool> (p.value (g + "/MixAMute").getValue()));
            EXPECT_FALSE (a.isEnabled());
        }
    }

    TEST (Kordan6Strips, AnOutputsSourceChoiceWritesTheSourceValue)
    {
        QuietPage p;
        auto& choice = p.control<component::ComboBox> ("Headphone2/Source");
        // Eleven sources with ids 1 to 11; the item at index 10 is the last one.
        EXPECT_EQ (choice.getNumItems(), 11);
        EXPECT_EQ (choice.getItemText (10), " Out 7/8");

        // Selecting id 11 stores source 10: the stored value is the item id minus one.
        choice.setSelectedId (11, juce::sendNotificationSync);
        EXPECT_EQ (static_cast<int> (p.value ("Headphone2/Source").getValue()), 10);

        // Values outside 0 to 10 leave nothing selected and show an empty text.
        for (const int outside : {11, -1})
        {
            p.value ("Headphone2/Source") = outside;
            EXPECT_EQ (choice.getSelectedId(), 0);
            EXPECT_EQ (choice.getText(), "");
        }
    }

    TEST (Kordan6Strips, AMixsGainRingGrowsFromTheLowerRightAndIsFullAtTheLargestReduction)
    {
        QuietPage p;
        auto& mix = p.strip<component::kordan6::MixerPanel> ("MixerA");
        // With the input level this low, the inner ring stays empty and only the gain ring is
        // checked.
        p.value ("MixerA/InLevel") = -60.0; // only the outer ring is drawn

        // Points on the outer ring (39 from the knob's centre at 78, 142.5), by angle clockwise from the top.
        const auto lit = [&] (float degrees)
        {
            // Each probe takes a fresh snapshot, so it sees the gain just set. At 120 degrees, sin
            // gives x = 78 + 33.8 ≈ 112 and cos gives y = 142.5 + 19.5 = 162, a point at the lower
            // right.
            const auto image = mix.createComponentSnapshot (mix.getLocalBounds(), true, 1.0f);
            const auto r = degrees * juce::MathConstants<float>::pi / 180.0f;
            const auto pixel = image.getPixelAt (juce::roundToInt (78.0f + 39.0f * std::sin (r)),
                                                 juce::roundToInt (142.5f - 39.0f * std::cos (r)));
            // A pixel counts as lit only when it equals the gain-reduction colour exactly.
            return pixel == mix.findColour (colorid::kColorGainReduction);
        };
        // The ring fills from the lower right as gain falls. -15 reaches 120 degrees only, -45
        // also reaches the top, -60 lights the whole ring, and -80 stays full.
        const struct
        {
            double gain;
            bool at120, atTop, atMinus120;
        } cases[] = {
            {0.0, false, false, false}, {-15.0, true, false, false}, {-45.0, true, true, false},
            {-60.0, true, true, true},  {-80.0, true, true, true},
        };
        for (const auto& c : cases)
        {
            p.value ("MixerA/Gain") = c.gain;
            EXPECT_EQ (lit (120.0f), c.at120) << c.gain;
            EXPECT_EQ (lit (0.0f), c.atTop) << c.gain;
            EXPECT_EQ (lit (-120.0f), c.atMinus120) << c.gain;
        }
    }

    TEST (Kordan6Strips, OnlyTheHardwareOutputsHaveAMuteButton)
    {
        QuietPage p;
        // The loopbacks carry no mute button; speakers, both headphones and the mobile output do.
        const std::pair<const char*, bool> outputs[] = {{"Loopback", false}, {"Loopback2", false}, {"Loopback3", false},
                                                        {"Speakers", true},  {"Headphone1", true}, {"Headphone2", true},
                                                        {"MobileOut", true}};
        for (const auto& [group, hardware] : outputs)
        {
            auto& strip = p.strip<component::kordan6::OutputChannelPanel> (group);
            auto* mute = findComponent<component::Button> (strip);
            EXPECT_EQ (mute != nullptr, hardware) << group;
            // Where a mute exists, it reads MUTE and sits at the same place in each strip.
            if (mute != nullptr)
            {
                EXPECT_EQ (mute->getText(), "MUTE");
                EXPECT_EQ (mute->getBounds(), juce::Rectangle<int> (26, 254, 55, 26));
            }
        }
    }
} // namespace
} // namespace sorvik::test
