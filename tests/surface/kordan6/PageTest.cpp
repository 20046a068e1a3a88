/*
 * Tests the Kordan 6 page built on an emulated interface. The tests cover how a timer call pulls
 * device values into the tree before ticking distributor listeners in order, and when the page can
 * be operated: a device present, not in update mode, and firmware above 2.2.4. They also cover how
 * the page copes with a failed first exchange or an unplugged interface, and that a running timer
 * call allocates nothing. Whole-device presets saved and loaded through the header's combo box
 * must restore both the tree and the interface byte for byte. The last group times the automatic
 * update check against the user setting and the shared busy flag. Most tests call StopProcessing
 * and then run timerCallback and the device's tick themselves, which fixes the order of each
 * cycle.
 */
#include "AllocationCount.h"
#include "Kordan6SettingsRig.h"
#include "PageRig.h"

#include "device/emulated/Faults.h"
#include "surface/kordan6/SettingsPage.h"
#include "ui/editors/PresetComboBox.h"
#include "userdata/TemporaryDocuments.h"
#include "userdata/UserSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace sorvik::test
{
namespace
{
    using component::Distributor;
    using component::kordan6::Kordan6Component;
    using testing_support::waitFor;

    /** Notes, in a shared trace, its name and what the tree held when it was ticked. */
    struct TraceListener : Distributor::Listener
    {
        // peek runs at each tick, so the trace shows the tree's state at that moment rather than
        // when the listener was made.
        TraceListener (std::string n, std::string& t, std::function<std::string()> look)
            : name (std::move (n))
            , trace (t)
            , peek (std::move (look))
        {
        }
        // Appends name, peek's text and a space, so A then B, both seeing aux off, read as "A- B-
        // ".
        void tick() override { trace += name + peek() + " "; }

        std::string name;
        // Held by reference, so the string must outlive the listener. The tests declare it before
        // the listeners for that reason.
        std::string& trace;
        std::function<std::string()> peek;
    };

    // Expects the page to have a tree holding AuxIn/Connected, since the property pointer is used
    // directly.
    bool auxConnectedInTree (Kordan6Component& page)
    {
        return static_cast<bool> (propertyAt (page, "AuxIn/Connected")->getStoredValue());
    }

    TEST (Kordan6Page, TicksItsListenersInOrderAfterTheTreeHasTakenTheDevicesValues)
    {
        EmulatedKordan6 k6;
        Kordan6Component page (k6.device.get(), k6.usable());
        ASSERT_TRUE (page.isOperable());
        page.StopProcessing(); // the test drives the cycles itself
        ASSERT_TRUE (auxConnectedInTree (page));

        std::string trace;
        const auto aux = [&] { return auxConnectedInTree (page) ? "+" : "-"; };
        TraceListener a ("A", trace, aux), b ("B", trace, aux);
        Distributor::Registration ra (page.distributor, a), rb (page.distributor, b);

        // The interface changes, the device's tick picks up the change, and one timer call must
        // pull it into the tree before ticking A and then B.
        k6.iface->setAuxConnected (false);
        k6.device->tick (true);
        page.timerCallback();
        EXPECT_EQ (trace, "A- B- ") << "both ticked, in order, after the pull";

        trace.clear();
        // A second call with nothing new in the device still ticks both listeners.
        page.timerCallback();
        EXPECT_EQ (trace, "A- B- ") << "a listener is ticked on every timer call";
    }

    TEST (Kordan6Page, CoversInput2WhileTheInputsAreLinked)
    {
        EmulatedKordan6 k6;
        Kordan6Component page (k6.device.get(), k6.usable());
        page.StopProcessing();
        // The cover is found by its visibilityIndex of 1. It must be an empty label 1 px inside
        // the 138 by 607 area at (138, 99): 139 = 138 + 1 and 136 = 138 - 2.
        auto* overlay =
            findComponent<component::Label> (page, [] (component::Label& l) { return l.visibilityIndex == 1; });
        ASSERT_NE (overlay, nullptr);
        EXPECT_EQ (overlay->getBounds(), juce::Rectangle<int> (139, 100, 136, 605));

        auto& linked = propertyAt (page, "Input12StereoLinked")->getValueObject();
        // Writing the value object shows or hides the cover at once, with no timer call in
        // between, and the sequence tests both directions.
        for (const bool on : {true, false, true})
        {
            linked = on;
            EXPECT_EQ (overlay->isVisible(), on);
        }
        EXPECT_TRUE (overlay->getText().isEmpty());
    }

    TEST (Kordan6Page, WithoutADeviceNeitherPullsNorTicksAndCannotBeOperated)
    {
        Kordan6Component page (nullptr, true);
        std::string trace;
        TraceListener a ("A", trace, [] { return ""; });
        Distributor::Registration ra (page.distributor, a);

        // With a null device, a timer call neither builds a tree nor ticks listeners, yet the page
        // still takes its 1304 by 730 size.
        page.timerCallback();
        EXPECT_EQ (trace, "");
        EXPECT_EQ (page.getTreeData().root, nullptr);
        EXPECT_FALSE (page.isOperable());
        EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (1304, 730));
    }

    TEST (Kordan6Page, IsOperatedOnlyWithFirmwareNewerThan224)
    {
        const struct
        {
            SRK::usb::FirmwareVersion firmware;
            const char* text;
            bool operable;
        } cases[] = {
            {{2, 2, 4}, "2.2.4", false},
            {{2, 2, 5}, "2.2.5", true},
            {{2, 10, 0}, "2.10.0", true},
            {{1, 9, 9}, "1.9.9", false},
        };
        for (const auto& c : cases)
        {
            SRK::Emulated::Kordan6Interface::Options o;
            o.firmware = c.firmware;
            EmulatedKordan6 k6 (o);
            Kordan6Component page (k6.device.get(), k6.usable());
            EXPECT_EQ (page.firmwareVersion, c.text);
            EXPECT_EQ (page.isOperable(), c.operable) << c.text;
            EXPECT_NE (page.getTreeData().root, nullptr) << "an old firmware's tree is still bound beneath the notice";
        }
    }

    // A misbehaving interface never leaves a half-built page behind.
    TEST (Kordan6Page, AnInterfaceInUpdateModeGetsANoticeAndIsNeverPolled)
    {
        SRK::Emulated::Kordan6Interface::Options o;
        o.updateMode = true;
        EmulatedKordan6 k6 (o);
        ASSERT_FALSE (k6.usable());

        // The count taken before building is the baseline. Neither construction, a timer call nor
        // 60 ms of waiting may add a request.
        const auto requestsBefore = k6.iface->requestCount();
        Kordan6Component page (k6.device.get(), k6.usable());
        page.timerCallback();
        juce::Thread::sleep (60);

        EXPECT_EQ (k6.iface->requestCount(), requestsBefore);
        EXPECT_EQ (page.getTreeData().root, nullptr);
        EXPECT_FALSE (page.isOperable());
    }

    TEST (Kordan6Page, AFailedFirstExchangeStillGivesAPageThatFollowsTheInterfaceOnceItAnswers)
    {
        EmulatedKordan6 k6;
        // One failing request spoils the page's first exchange. The tree must still be built from
        // empty copies and then follow later exchanges.
        k6.iface->faults.error (SRK::Emulated::anyRequest(), 1);

        Kordan6Component page (k6.device.get(), k6.usable());
        ASSERT_NE (page.getTreeData().root, nullptr);
        EXPECT_FALSE (auxConnectedInTree (page)) << "the tree starts from empty copies";

        // waitFor repeats the timer call until aux reads as connected, because the device thread's
        // next exchange comes on its own schedule.
        EXPECT_TRUE (waitFor (
            [&]
            {
                page.timerCallback();
                return auxConnectedInTree (page);
            }))
            << "the device thread's next exchange brings the interface's values";
    }

    TEST (Kordan6Page, AnInterfaceThatLeavesWhileThePageIsBuiltLeavesAPageThatGoesQuietly)
    {
        EmulatedKordan6 k6;
        k6.iface->unplug();

        const auto started = std::chrono::steady_clock::now();
        {
            // The inner scope destroys the page while the unplugged interface keeps failing, so
            // the measured time includes that destruction.
            Kordan6Component page (k6.device.get(), k6.usable());
            page.timerCallback();
            juce::Thread::sleep (50); // a few failing cycles of the device thread
        }
        // A page that waited on the gone interface would hang; a loaded machine only makes it slower.
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (15));
    }

    TEST (Kordan6Page, ItsTimerAllocatesNothingOnceRunning)
    {
        EmulatedKordan6 k6;
        Kordan6Component page (k6.device.get(), k6.usable());
        page.StopProcessing();
        // Five warm-up cycles let any one-time allocations happen before counting starts.
        for (int i = 0; i < 5; ++i)
        {
            k6.device->readLevels();
            k6.device->tick (true);
            page.timerCallback();
        }

        for (int i = 0; i < 20; ++i)
        {
            k6.device->readLevels(); // the levels move on every cycle
            k6.device->tick (true);
            // Created after the device's tick, so only the timer call's allocations are counted.
            AllocationCount allocations;
            page.timerCallback();
            EXPECT_EQ (allocations.count(), 0u) << "tick " << i;
        }
    }

    /** Takes no question: a test that meets one fails. */
    struct NoDialogs : component::PresetDialogs
    {
        // Any ask or tell fails the test, so a save or load that asks for confirmation or reports
        // a message is caught.
        void ask (const juce::String& title, const juce::String&, const juce::String&, const juce::String&,
                  std::function<void()>, std::function<void()>) override
        {
            ADD_FAILURE() << "asked: " << title;
        }
        void tell (const juce::String& message) override { ADD_FAILURE() << "told: " << message; }
    };

    /** Three periods of a page whose processing the test paused: its timer, then the device's tick; then a pull. */
    void runPeriods (Kordan6Component& page, EmulatedKordan6& k6)
    {
        // Three rounds of timer call and device tick let a tree change reach the interface, and
        // the final timer call brings the outcome back into the tree.
        for (int i = 0; i < 3; ++i)
        {
            page.timerCallback();
            k6.device->tick (true);
        }
        page.timerCallback();
    }

    TEST (Kordan6Page, AWholeDevicePresetSavedAndLoadedInTheHeaderBringsThePageAndTheInterfaceBack)
    {
        EmulatedKordan6 k6;
        Kordan6Component page (k6.device.get(), k6.usable());
        page.StopProcessing();
        const auto cycle = [&] { runPeriods (page, k6); };
        auto& phase = propertyAt (page, "Input1/PhaseFlip")->getValueObject();
        auto& fader = propertyAt (page, "Out34/FaderMixB")->getValueObject();
        phase = true;
        fader = -20.0;
        cycle();
        // Snapshots of the interface once the first values reached it. The loaded preset must
        // reproduce these byte for byte.
        const auto settings = k6.iface->settings();
        const auto mixer = k6.iface->mixer();

        auto* presets = findComponent<component::PresetComboBox> (page);
        ASSERT_NE (presets, nullptr);
        NoDialogs dialogs;
        presets->setDialogs (dialogs);
        presets->savePreset ("Evening show");

        phase = false;
        fader = -3.0;
        cycle();
        const auto mixerChanged = k6.iface->mixer();
        // Confirms that the second values really changed the mixer, so an equal result after the
        // load proves the load restored it.
        ASSERT_NE (std::memcmp (&mixer, &mixerChanged, sizeof (mixer)), 0);

        // Loading sets the tree at once. The properties and the combo's text are checked before
        // any cycle, and the interface only after one.
        presets->loadPreset ("Evening show");
        EXPECT_TRUE (static_cast<bool> (phase.getValue()));
        EXPECT_DOUBLE_EQ (static_cast<double> (fader.getValue()), -20.0);
        EXPECT_EQ (presets->getText(), "Evening show");
        cycle();
        const auto settingsAfter = k6.iface->settings();
        const auto mixerAfter = k6.iface->mixer();
        EXPECT_EQ (std::memcmp (&settings, &settingsAfter, sizeof (settings)), 0) << "the interface's settings";
        EXPECT_EQ (std::memcmp (&mixer, &mixerAfter, sizeof (mixer)), 0) << "the interface's mixer";
    }

    /** A mix bus as a whole-device preset holds it, and as it is when the preset is loaded again. */
    struct MixBusPreset
    {
        const char* what;
        const char* bus;
        double volume;
        bool maximizer;
        double volumeMeanwhile;
        bool maximizerMeanwhile;
    };

    TEST (Kordan6Page, AWholeDevicePresetBringsEachMaximizerBackAsSavedWhateverTheVolumeItHoldsDoesToIt)
    {
        // A bus's Volume switches its maximizer; the Enabled the preset holds after it is what the switch showed
        // before the load, which the tree hands to no setter on its own.
        const MixBusPreset cases[] = {
            {"saved at 5 with the maximizer off, loaded over 3.5 with it off", "MixerA", 5.0, false, 3.5, false},
            {"saved at 0 with the maximizer on, loaded over 3.5 with it on", "MixerB", 0.0, true, 3.5, true},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // Each case gets its own documents folder and its own emulated interface, so the
            // presets of one case never meet the other.
            TemporaryDocuments documents;
            EmulatedKordan6 k6;
            Kordan6Component page (k6.device.get(), k6.usable());
            page.StopProcessing();
            const auto cycle = [&] { runPeriods (page, k6); };
            const juce::String bus (c.bus);
            auto& volume = propertyAt (page, bus + "/Volume")->getValueObject();
            auto& maximizer = propertyAt (page, bus + "/Enabled")->getValueObject();
            auto& maximizerSwitch = controlAt<component::Button> (page, bus + "/Enabled");
            const auto interfaceMaximizer = [&]
            {
                const auto s = k6.iface->settings();
                return static_cast<int> (bus == "MixerA" ? s.dsp.mixA_maximizer : s.dsp.mixB_maximizer);
            };
            // The knob first, as the user turns it: it switches the maximizer, which the switch then sets.
            const auto hold = [&] (double v, bool on)
            {
                volume = v;
                cycle();
                maximizer = on;
                cycle();
            };

            // The interface must show the chosen maximizer before saving, so the snapshots
            // describe the state under test.
            hold (c.volume, c.maximizer);
            ASSERT_EQ (interfaceMaximizer(), c.maximizer ? 1 : 0);
            const auto settings = k6.iface->settings();
            const auto processor = k6.iface->processor();
            auto* presets = findComponent<component::PresetComboBox> (page);
            ASSERT_NE (presets, nullptr);
            NoDialogs dialogs;
            presets->setDialogs (dialogs);
            presets->savePreset ("Mix");
            // The preset is written under the temporary documents folder, so its text can be read
            // back and compared.
            const auto file = documents.folder().getChildFile ("SORVIK/KORDAN6/Presets/Mix.main.preset");
            const auto saved = file.loadFileAsString();
            ASSERT_TRUE (saved.contains (c.maximizer ? "\"Enabled\": true" : "\"Enabled\": false"));

            hold (c.volumeMeanwhile, c.maximizerMeanwhile);
            // Ensures the meanwhile volume differs from the saved one, so the load has a change to
            // undo.
            ASSERT_NE (static_cast<double> (volume.getValue()), c.volume);

            presets->loadPreset ("Mix");
            cycle();
            EXPECT_EQ (interfaceMaximizer(), c.maximizer ? 1 : 0) << "the interface's maximizer";
            const auto settingsAfter = k6.iface->settings();
            const auto processorAfter = k6.iface->processor();
            EXPECT_EQ (std::memcmp (&settings, &settingsAfter, sizeof (settings)), 0) << "the interface's settings";
            EXPECT_EQ (std::memcmp (&processor, &processorAfter, sizeof (processor)), 0) << "the interface's processor";
            EXPECT_EQ (static_cast<bool> (maximizer.getValue()), c.maximizer) << "the property";
            EXPECT_EQ (maximizerSwitch.getToggleState(), c.maximizer) << "the switch";
            EXPECT_DOUBLE_EQ (static_cast<double> (volume.getValue()), c.volume);

            ASSERT_EQ (presets->currentName(), "Mix");
            // Choosing the Save entry saves under the current name. The file must come out
            // identical, so a load followed by a save changes nothing.
            presets->setSelectedId (component::PresetComboBox::saveId, juce::sendNotificationSync); // "Save"
            EXPECT_EQ (file.loadFileAsString(), saved) << "saved again as it was";
        }
    }

    class AutomaticUpdateCheck : public SettingsTest
    {
    protected:
        /** Timer calls until the page asks the update service, or 0 when it did not within 2000 calls. */
        int ticksUntilCheck (Kordan6Component& page)
        {
            // 2000 calls lie beyond the 1500th call at which the check is expected. A result of 0
            // therefore means no check within that range, not a late one.
            for (int tick = 1; tick <= 2000; ++tick)
            {
                page.timerCallback();
                if (updates.record->checks > 0)
                    return tick;
            }
            return 0;
        }

        // A fake service that counts checks and records the firmware each check was made for, the
        // offers it showed and the messages it told.
        FakeUpdateServices updates;
    };

    TEST_F (AutomaticUpdateCheck, StartsOnce30SecondsAfterThePageWasBuiltAndHoldsTheFlagUntilAnswered)
    {
        EmulatedKordan6 k6;
        Kordan6Component page (k6.device.get(), k6.usable());
        page.StopProcessing();

        // The check falls on the 1500th call. The next 3000 calls must not start a second one
        // while the first is unanswered.
        EXPECT_EQ (ticksUntilCheck (page), 1500);
        EXPECT_EQ (updates.record->madeFor.back(), page.firmwareVersion) << "asked for the interface's own firmware";
        EXPECT_TRUE (page.updateBusy->isBusy()) << "held until the check's answer comes";
        for (int i = 0; i < 3000; ++i)
            page.timerCallback();
        EXPECT_EQ (updates.record->checks, 1);

        // An answer with no target opens no offer and releases the busy flag.
        updates.answerCheck (update::eUpdateTarget::none);
        EXPECT_TRUE (updates.record->offers.empty()) << "nothing newer: no window";
        EXPECT_FALSE (page.updateBusy->isBusy());
    }

    TEST_F (AutomaticUpdateCheck, NeverStartsWhenTheUserTurnedItOffOrAnotherUpdateRuns)
    {
        EmulatedKordan6 k6;
        settings::UserKey{settings::k_general}.setValue (settings::k_automaticUpdates, false);
        {
            Kordan6Component page (k6.device.get(), k6.usable());
            page.StopProcessing();
            EXPECT_EQ (ticksUntilCheck (page), 0);
        }

        settings::UserKey{settings::k_general}.setValue (settings::k_automaticUpdates, true);
        Kordan6Component page (k6.device.get(), k6.usable());
        page.StopProcessing();
        // Holding the claim stands in for another update action. While it is held the check never
        // starts, and the page must leave the claim alone.
        auto other = page.updateBusy->tryClaim();
        EXPECT_EQ (ticksUntilCheck (page), 0);
        EXPECT_TRUE (page.updateBusy->isBusy()) << "the other update action still holds it";
    }

    // The setting is read when the page is built, not when the check falls due.
    TEST_F (AutomaticUpdateCheck, FollowsTheSettingAsThePageWasBuiltAndASwitchInTheSettingsCountsForTheNextPage)
    {
        const settings::UserKey general{settings::k_general};
        general.setValue (settings::k_onboardingDidNotRunYet, false);
        EmulatedKordan6 k6;
        const struct
        {
            const char* what;
            std::optional<bool> atBuild; // none: the key is missing
            int checkedAt;               // the timer call of the check; 0: none
        } cases[] = {
            {"missing, then switched off", std::nullopt, 1500},
            {"on, then switched off", true, 1500},
            {"off, then switched on", false, 0},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            if (c.atBuild)
                general.setValue (settings::k_automaticUpdates, *c.atBuild);
            else
                general.removeValue (settings::k_automaticUpdates);
            updates.record->checks = 0;
            auto page = std::make_unique<Kordan6Component> (k6.device.get(), k6.usable());
            page->setVisible (true);
            page->StopProcessing();

            // The settings' switch shows the setting as the page read it, and a click turns it round.
            page->getMainHeader().getSettingsButton().onClick();
            auto& settingsPage = *dynamic_cast<component::kordan6::SettingsComponent_Kordan6*> (
                page->getSettingsWindow()->getContentComponent());
            // The checkbox shows the value read at build, with a missing key read as on, so one
            // click stores the opposite: on becomes off, missing becomes off, and off becomes on.
            const bool switchedTo = ! c.atBuild.value_or (true);
            settingsPage.autoCheckForUpdatesCheckBox.triggerClick();
            // The default passed is the opposite of the expected value, so a missing key cannot
            // satisfy the wait early.
            ASSERT_TRUE (pumpUntil (
                [&] { return general.getBoolValue (settings::k_automaticUpdates, ! switchedTo) == switchedTo; }));

            // The running page keeps the value it read when built: a check at call 1500 for on or
            // missing, and none for off.
            EXPECT_EQ (ticksUntilCheck (*page), c.checkedAt) << "the page that was running";
            page.reset();
            updates.record->checks = 0;
            Kordan6Component next (k6.device.get(), k6.usable());
            next.StopProcessing();
            // A page built after the click reads the new value, so only the off-to-on case checks.
            EXPECT_EQ (ticksUntilCheck (next), switchedTo ? 1500 : 0) << "the next page";
        }
    }

    TEST_F (AutomaticUpdateCheck, WithoutAnUpdateServiceSaysNothingAndReleasesTheFlagAtOnce)
    {
        updates.record->present = false;
        EmulatedKordan6 k6;
        Kordan6Component page (k6.device.get(), k6.usable());
        page.StopProcessing();
        // 1500 calls reach the due check. The absent service is still asked once, the flag is
        // released, and nothing is told to the user.
        for (int i = 0; i < 1500; ++i)
            page.timerCallback();
        EXPECT_EQ (updates.record->madeFor.size(), 1u) << "the check went as far as the update service";
        EXPECT_FALSE (page.updateBusy->isBusy());
        EXPECT_TRUE (updates.told.empty()) << "a check the user did not ask for stays quiet";
    }
} // namespace
} // namespace sorvik::test
