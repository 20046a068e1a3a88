// The firmware prompt, the tour and the settings window on the real Kordan 6 page over an emulated interface.

#include "Kordan6SettingsRig.h"
#include "PageRig.h"

#include "helpers/Brightness.h"
#include "helpers/ThreadsRefused.h"
#include "surface/kordan6/GeneralSettings.h"
#include "surface/kordan6/Kordan6Component.h"
#include "surface/kordan6/SettingsPage.h"
#include "ui/widgets/Overlay.h"
#include "update/FirmwareFile.h"

namespace sorvik::test
{
namespace
{
    using component::kordan6::Kordan6Component;
    using component::kordan6::OnboardingTour;
    using component::kordan6::SettingsComponent_Kordan6;
    using update::eUpdateTarget;

    // Fixture for tests that build a real Kordan 6 page over an emulated interface. It derives
    // from SettingsTest and adds `fakes`, which the tests drive to answer update checks, file
    // choosers and installs, plus a scratch folder unique to each test.
    class PageUpdatesAndTourTest : public SettingsTest
    {
    protected:
        // The folder must exist before `firmwareFile` or a test writes into it. The destructor
        // removes it with everything inside, so no test sees another's files.
        PageUpdatesAndTourTest() { folder.createDirectory(); }
        ~PageUpdatesAndTourTest() override { folder.deleteRecursively(); }

        // The page gets the emulated device's pointer and its `usable()` flag. It is made visible
        // because JUCE's `getComponentAt` and snapshots skip hidden components, and the tour and
        // overlay checks depend on both.
        static std::unique_ptr<Kordan6Component> pageOver (EmulatedKordan6Device& k6)
        {
            auto page = std::make_unique<Kordan6Component> (k6.device.get(), k6.usable());
            page->setVisible (true);
            return page;
        }

        // Counts only the page's direct children that are `DarkOverlay`s and visible; overlays
        // nested deeper are not counted. The tests expect 26 while the whole page is dimmed and 0
        // when neither the tour nor the prompt is up.
        static int visibleOverlays (Kordan6Component& page)
        {
            int n = 0;
            for (auto* child : page.getChildren())
                n += dynamic_cast<component::DarkOverlay*> (child) != nullptr && child->isVisible() ? 1 : 0;
            return n;
        }

        /** Opens the settings window with the header's button. */
        static SettingsComponent_Kordan6& openSettings (Kordan6Component& page)
        {
            // `onClick` is called directly rather than through `triggerClick`, so the window
            // exists as soon as it returns. Its content is then taken as the Kordan 6 settings
            // component.
            page.getMainHeader().getSettingsButton().onClick();
            auto* window = page.getSettingsWindow();
            EXPECT_NE (window, nullptr);
            return *dynamic_cast<SettingsComponent_Kordan6*> (window->getContentComponent());
        }

        // Wraps an emulated 4000-byte image of version `v` into a firmware file with the vendor
        // id, version and the shown arguments. It writes the file as `kordan6.dfu` in the scratch
        // folder, so each call replaces the previous file.
        juce::File firmwareFile (SRK::usb::FirmwareVersion v)
        {
            const auto bytes =
                update::firmware_file::make (SRK::Emulated::firmwareImage (v, 4000), SRK::sorvikVendorId, 5, v);
            auto file = folder.getChildFile ("kordan6.dfu");
            file.replaceWithData (bytes.data(), bytes.size());
            return file;
        }

        FakeUpdateServices fakes;
        // A fresh UUID in the name gives each fixture its own directory under the system temp
        // folder.
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("tonvane-k6page-" + juce::Uuid().toString());
    };

    // One page per case. Per the table, 2.2.4 and an interface in update mode get the firmware
    // prompt, while 2.2.5 outside update mode does not. While the prompt is up, the tour must stay
    // hidden.
    TEST_F (PageUpdatesAndTourTest, thePromptCoversAPageThatCannotBeOperatedAndTheTourOnlyAPageThatCan)
    {
        // Each row gives the firmware the emulated interface reports, whether it starts in update
        // mode, and whether the page should show the prompt.
        const struct
        {
            SRK::usb::FirmwareVersion firmware;
            bool updateMode;
            bool prompt;
        } cases[] = {
            {{2, 2, 4}, false, true},
            {{2, 2, 5}, false, false},
            {{2, 3, 0}, true, true},
        };
        for (const auto& c : cases)
        {
            EmulatedKordan6Device k6 (c.firmware, c.updateMode);
            auto page = pageOver (k6);
            // Labels every failure with the version the page read, plus the mode, so a failing row
            // can be told apart.
            const auto what = page->firmwareVersion + (c.updateMode ? " in update mode" : "");
            auto& tour = page->getOnboarding();
            if (c.prompt)
            {
                auto* prompt = page->getFirmwarePrompt();
                ASSERT_NE (prompt, nullptr) << what;
                // Being the last child puts the prompt on top of the z-order, so it takes clicks
                // before any page control.
                EXPECT_EQ (page->getChildren().getLast(), prompt) << "above everything";
                EXPECT_EQ (prompt->getBounds(), page->getLocalBounds());
                // 26 visible overlays means every section of the page is dimmed behind the prompt.
                EXPECT_EQ (visibleOverlays (*page), 26) << "the whole page is dimmed";
                EXPECT_FALSE (tour.onboardingTitleLabel.isVisible()) << what;
                EXPECT_FALSE (tour.onboardingNextButton.isVisible()) << what;
            }
            else
            {
                // With no prompt, the onboarding flag has not yet been set false in this test, so
                // the page opens straight into the tour's welcome stage.
                EXPECT_EQ (page->getFirmwarePrompt(), nullptr) << what;
                EXPECT_TRUE (tour.onboardingTitleLabel.isVisible()) << "the first run starts the tour";
                EXPECT_EQ (tour.onboardingTitleLabel.getText(), "Welcome to KORDAN 6");
            }
        }

        // Once the flag records that the tour has run, a new page shows neither the tour nor any
        // overlay.
        general().setValue (settings::k_onboardingDidNotRunYet, false);
        EmulatedKordan6Device k6 ({2, 3, 0});
        auto page = pageOver (k6);
        EXPECT_FALSE (page->getOnboarding().onboardingTitleLabel.isVisible()) << "the tour has run once";
        EXPECT_EQ (visibleOverlays (*page), 0);
    }

    // An interface in update mode gets the prompt but no polling. Its update check is made for
    // version "0.0.0", as if no firmware were running.
    TEST_F (PageUpdatesAndTourTest, thePromptOfAnInterfaceInUpdateModeAsksTheServerAsIfNoFirmwareRan)
    {
        EmulatedKordan6Device k6 ({2, 3, 0}, true);
        auto page = pageOver (k6);
        ASSERT_NE (page->getFirmwarePrompt(), nullptr);
        EXPECT_FALSE (page->isPolling()) << "an interface in update mode is never polled";

        // The click starts a check with the fake services: the record shows the version the check
        // was made for, and the page shows busy until the offer is closed.
        page->getFirmwarePrompt()->updateFirmwareButton.onClick();
        EXPECT_EQ (fakes.record->madeFor.back(), "0.0.0");
        EXPECT_TRUE (page->updateBusy->isBusy());
        // Answering with a firmware update must produce exactly one offer, for the firmware
        // target. Closing that offer clears the busy state.
        fakes.answerCheck (eUpdateTarget::firmware);
        EXPECT_EQ (fakes.record->offers, std::vector<eUpdateTarget>{eUpdateTarget::firmware});
        fakes.closeOffer();
        EXPECT_FALSE (page->updateBusy->isBusy());
    }

    // Walks the tour stages from hardware inputs through hardware outputs. At each stage it
    // compares the highlight's outline with fixed page coordinates, then checks that only the lit
    // section is free of a dark overlay.
    TEST_F (PageUpdatesAndTourTest, theTourOutlinesTheSectionsOfThePageAndOnlyTheLitOneTakesClicks)
    {
        EmulatedKordan6Device k6 ({2, 3, 0});
        auto page = pageOver (k6);
        // Stopped so the device thread changes nothing while geometry and hit-tests are compared.
        page->StopProcessing();
        auto& tour = page->getOnboarding();

        // One outline per stage, in stage order. The first is an L-shaped six-corner polygon
        // around the inputs; the other four are rectangles.
        const std::vector<juce::Point<float>> outlines[] = {
            {{1.5f, 69}, {588.5f, 69}, {588.5f, 387}, {274.5f, 387}, {274.5f, 705}, {1.5f, 705}},
            {{591.5f, 69}, {1268.5f, 69}, {1268.5f, 386}, {591.5f, 386}},
            {{277.5f, 388}, {588.5f, 388}, {588.5f, 705}, {277.5f, 705}},
            {{591.5f, 388}, {894.5f, 388}, {894.5f, 705}, {591.5f, 705}},
            {{897.5f, 388}, {1302.5f, 388}, {1302.5f, 705}, {897.5f, 705}},
        };
        // The loop relies on the stage values from `hardwareInputs` to `hardwareOutputs` being
        // consecutive, since `stage - hardwareInputs` indexes `outlines`.
        for (int stage = OnboardingTour::hardwareInputs; stage <= OnboardingTour::hardwareOutputs; ++stage)
        {
            tour.switchToOnboardingDisplay (stage);
            std::vector<juce::Point<float>> points;
            // Only each element's first point is kept and close-path elements are skipped. A
            // highlight built from move-to and line-to elements therefore yields exactly its
            // corners.
            for (juce::Path::Iterator i (tour.onboardingHighlight.getPath()); i.next();)
                if (i.elementType != juce::Path::Iterator::closePath)
                    points.emplace_back (i.x1, i.y1);
            // For example, the hardware-inputs stage must give the six corners starting at (1.5,
            // 69).
            EXPECT_EQ (points, outlines[stage - OnboardingTour::hardwareInputs]) << "stage " << stage;
            // The stage dots sit at y 706 across the full 1304-pixel width.
            EXPECT_EQ (tour.onboardingDots.getBounds(), juce::Rectangle<int> (0, 706, 1304, 24))
                << "over the status bar";
        }

        // Input 1 lies under the hardware inputs' stage and under a dark overlay at the next.
        const juce::Point<int> inInput1 (60, 300);
        tour.switchToOnboardingDisplay (OnboardingTour::hardwareInputs);
        // (60, 300) falls inside the first outline (x 1.5–588.5, y 69–387). At that stage the hit
        // lands on a page control, not on an overlay.
        EXPECT_EQ (dynamic_cast<component::DarkOverlay*> (page->getComponentAt (inInput1)), nullptr);
        // The software-channels stage lights x from 591.5 on, so the same point is now covered by
        // a dark overlay.
        tour.switchToOnboardingDisplay (OnboardingTour::softwareChannels);
        EXPECT_NE (dynamic_cast<component::DarkOverlay*> (page->getComponentAt (inInput1)), nullptr);
    }

    // Checks that the page's dimmed controls do not show through the gap between the welcome
    // heading and the body text.
    TEST_F (PageUpdatesAndTourTest, noPageControlShowsThroughTheWelcomeTexts)
    {
        EmulatedKordan6Device k6 ({2, 3, 0});
        auto page = pageOver (k6);
        // Stopped so the snapshot is not affected by values the device thread would write.
        page->StopProcessing();
        auto& tour = page->getOnboarding();
        ASSERT_TRUE (tour.onboardingHeadingLabel.isVisible()) << "the first run's welcome";

        // The heading lay over the inputs' buttons, the text under it over their switches: between the two the
        // dimmed controls no longer show.
        const auto& heading = tour.onboardingHeadingLabel;
        // The rectangle spans from the heading's bottom to the body's top, starting at the body's
        // left edge and as wide as the heading's text. For example, a heading ending at y 200 over
        // a body starting at 230 gives a band 30 pixels tall.
        const auto& body = tour.onboardingBodyLabel;
        const juce::Rectangle<int> between (body.getX(), heading.getBottom(),
                                            heading.getFont().getStringWidth (heading.getText()),
                                            body.getY() - heading.getBottom());
        // A zero or negative gap would leave nothing to sample, so the check below would pass
        // without testing anything.
        ASSERT_FALSE (between.isEmpty());
        // A snapshot of only that band, at scale 1, must stay below 40 by `brightestChannel`.
        EXPECT_LT (brightestChannel (page->createComponentSnapshot (between, true, 1.0f)), 40)
            << "the page's own controls show through the tour's texts";
    }

    // The settings window shows the page's own values, opens only once, and is destroyed together
    // with the page.
    TEST_F (PageUpdatesAndTourTest, theSettingsButtonOpensOneWindowBoundToThePageThatGoesWithThePage)
    {
        general().setValue (settings::k_onboardingDidNotRunYet, false);
        EmulatedKordan6Device k6 ({2, 3, 0});
        auto page = pageOver (k6);
        page->StopProcessing(); // nothing but this test changes the tree
        // Source 6 is written into the page's tree before the window opens, so the combo box's
        // "Loopback2" can only come from that tree.
        propertyAt (*page, "HardwareBox/Input12Source")->getValueObject() = 6;

        auto& settings = openSettings (*page);
        auto* window = page->getSettingsWindow();
        EXPECT_EQ (window->getName(), "Settings");
        EXPECT_TRUE (settings.firmwareVersionLabel.getText().endsWith ("2.3.0"));
        // Section 0 of the settings window is expected to be the general settings.
        auto* general = dynamic_cast<component::kordan6::GeneralSettingsComponent*> (settings.getSection (0));
        ASSERT_NE (general, nullptr);
        EXPECT_EQ (general->input12SourceComboBox->getText(), "Loopback2") << "bound to the page's tree";

        // Clicking the settings button again must return the same window rather than create a
        // second one.
        openSettings (*page);
        EXPECT_EQ (page->getSettingsWindow(), window) << "a second click brings the same window to the front";

        // The interface leaves: its page goes, and the window with it.
        juce::Component::SafePointer<component::kordan6::SettingsWindow> watch (window);
        page.reset();
        EXPECT_EQ (watch, nullptr);
    }

    // Each switch must show the user's choice from the click onward, without flickering back while
    // the interface is slow. The cases run in order, each starting from the state the previous one
    // left.
    TEST_F (PageUpdatesAndTourTest, everySwitchShowsTheUsersChoiceFromTheClickUntilTheInterfaceHasIt)
    {
        general().setValue (settings::k_onboardingDidNotRunYet, false);
        EmulatedKordan6Device k6 ({2, 3, 0});
        auto page = pageOver (k6);
        auto* section =
            dynamic_cast<component::kordan6::GeneralSettingsComponent*> (openSettings (*page).getSection (0));
        ASSERT_NE (section, nullptr);
        auto& box = *section->input12SourceComboBox;
        // A selected id of 0 means no item is chosen, so the box's placeholder text is reported
        // instead; before the first override this gives " - - - ".
        const auto shown = [&] { return box.getSelectedId() != 0 ? box.getText() : box.getTextWhenNothingSelected(); };
        /** Until the interface holds the value and the page has read it back. */
        const auto settles = [&] (int source, const juce::String& text)
        { return pumpUntil ([&] { return (int)k6.iface->mixer().in12_mapping == source && shown() == text; }); };
        ASSERT_EQ (shown(), " - - - ");
        // Turning the override on makes the interface use source 4, shown as "Mix A".
        section->overwriteInput12Button.triggerClick();
        ASSERT_TRUE (settles (4, "Mix A"));
        // Item ids are the source plus one, so id 4 selects source 3.
        box.setSelectedId (3 + 1, juce::sendNotificationSync); // "Loopback1"
        ASSERT_TRUE (settles (3, "Loopback1"));

        auto& phantom = controlAt<component::Button> (*page, "Input1/PhantomPower");
        auto& sendA = controlAt<component::Button> (*page, "Input2/MixAMute");
        const struct
        {
            const char* what;
            juce::Button& button;
            // For example, after "Overwrite input 1/2, off" the mapping must be 0. The next row
            // expects it back at 3, the Loopback1 chosen above.
            std::function<bool()> interfaceOn; // what the interface holds, as the switch shows it
        } cases[] = {
            {"Overwrite input 1/2, off", section->overwriteInput12Button,
             [&] { return k6.iface->mixer().in12_mapping != 0; }},
            {"Overwrite input 1/2, on again", section->overwriteInput12Button,
             [&] { return k6.iface->mixer().in12_mapping == 3; }},
            {"Mobile streaming mode", section->mobileStreamingModeButton,
             [&] { return k6.iface->mixer().in12_monomix_enabled > 0; }},
            {"Input 2 to Mix A", sendA, [&] { return k6.iface->mixer().MIXA_mutes[1] == 0; }},
            {"48V of input 1", phantom, [&] { return k6.iface->settings().gen.phantom_power[0] > 0; }},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // Each click flips the switch, so the choice is the opposite of its current state. The
            // assertion below makes sure the interface does not already hold it.
            const bool chosen = ! c.button.getToggleState();
            ASSERT_NE (c.interfaceOn(), chosen);

            // The interface answers slowly meanwhile, so that the page surely reads what it held before the click,
            // and pulls it again and again before the write has gone out. The switch shows the choice throughout,
            // and the source box the source in use.
            k6.iface->faults.setLatency (std::chrono::milliseconds (30));
            // `seen` gathers each distinct toggle state and `sources` each distinct box text, in
            // order, while the message loop runs.
            std::vector<bool> seen;
            std::vector<juce::String> sources{shown()};
            const auto watched = [&] (const std::function<bool()>& done)
            {
                return pumpUntil (
                    [&]
                    {
                        if (seen.back() != c.button.getToggleState())
                            seen.push_back (c.button.getToggleState());
                        if (sources.back() != shown())
                            sources.push_back (shown());
                        return done();
                    });
            };
            // The target count is fixed when `periodsLater` is called, here after the faults are
            // cleared, and is captured by value.
            const auto periodsLater = [&] (std::uint64_t requests)
            {
                const auto until = k6.iface->requestCount() + requests;
                return [&k6, until] { return k6.iface->requestCount() > until; };
            };
            click (c.button); // it may run the message loop itself (the window is brought to the front)
            // Seeds `seen` with the state right after the click, since the watcher compares
            // against `seen.back()`.
            seen.push_back (c.button.getToggleState());
            ASSERT_TRUE (watched ([&] { return c.interfaceOn() == chosen; }));
            k6.iface->faults.clear();
            // Keeps watching for 50 more requests after the interface answers quickly again, so a
            // late stale read would still be recorded.
            ASSERT_TRUE (watched (periodsLater (50)));

            // Exactly one entry means the switch never showed anything but the choice.
            EXPECT_EQ (seen, std::vector<bool>{chosen});
            // The box shows "Loopback1" in every case, including while the override is off.
            EXPECT_EQ (sources, std::vector<juce::String>{"Loopback1"});
            // The overlay over the source box is visible exactly when the override is off.
            EXPECT_EQ (section->input12SourceOverlay.isVisible(), ! section->overwriteInput12Button.getToggleState());
        }
    }

    // When the interface refuses a write, the switch falls back to what the interface holds, and
    // the refused value is not sent later on its own.
    TEST_F (PageUpdatesAndTourTest,
            aSwitchWhoseWriteTheInterfaceRefusesShowsWhatTheInterfaceHoldsAndNothingFollowsLater)
    {
        general().setValue (settings::k_onboardingDidNotRunYet, false);
        using namespace SRK::Kordan6::APIv1;
        const struct
        {
            const char* what;
            SRK::Emulated::RequestMatch stalled;
            // Only the settings-writes fault lets cycles reach the mixer write, so only there does
            // the mix send get through.
            bool mixerWritten; // the cycles get past the settings to the mixer
        } faults[] = {
            // Each cycle with an edit of the settings stops at their write.
            {"settings writes",
             SRK::Emulated::messageWrite (SRK::requestValue (iface_settings_t::apiMajor, iface_settings_t::messageId)),
             true},
            // Each cycle of the page fails before its tick.
            {"levels reads",
             SRK::Emulated::messageRequest (SRK::requestValue (iface_levels_t::apiMajor, iface_levels_t::messageId)),
             false},
            // An interface that stays attached and answers nothing.
            {"every request", SRK::Emulated::anyRequest(), false},
        };
        for (const auto& fault : faults)
        {
            SCOPED_TRACE (fault.what);
            EmulatedKordan6Device k6 ({2, 3, 0});
            auto page = pageOver (k6);

            /** Every value a switch's property takes, from the moment it is made. */
            struct Shown : juce::Value::Listener
            {
                explicit Shown (juce::Value& property)
                    : value (property)
                {
                    value.addListener (this);
                }
                ~Shown() override { value.removeListener (this); }
                void valueChanged (juce::Value& v) override { seen.push_back (static_cast<bool> (v.getValue())); }

                // A copied `juce::Value` refers to the same underlying value, so this listens to
                // the switch's own property.
                juce::Value value;
                std::vector<bool> seen;
            };
            auto& phantom = controlAt<component::Button> (*page, "Input1/PhantomPower");
            auto& sendA = controlAt<component::Button> (*page, "Input2/MixAMute");
            const auto phantomOn = [&] { return k6.iface->settings().gen.phantom_power[0] > 0; };
            const auto sendsToA = [&] { return k6.iface->mixer().MIXA_mutes[1] == 0; };
            // Waits until both switches show what the interface holds, so `held` is a settled
            // starting point.
            ASSERT_TRUE (pumpUntil (
                [&] { return phantom.getToggleState() == phantomOn() && sendA.getToggleState() == sendsToA(); }));
            const auto interfaceHolds = [&] { return std::tuple{phantomOn(), sendsToA()}; };
            const auto switchesShow = [&] { return std::tuple{phantom.getToggleState(), sendA.getToggleState()}; };
            const auto held = interfaceHolds();
            // Waits until the page has made many more requests of the interface.
            const auto manyRequestsLater = [&]
            {
                const auto until = k6.iface->requestCount() + 50;
                return pumpUntil ([&] { return k6.iface->requestCount() > until; });
            };

            // From here, requests matching the fault are stalled for both switches.
            k6.iface->faults.stall (fault.stalled);
            const struct
            {
                const char* what;
                component::Button& button;
                juce::String property;
                bool written;
            } switches[] = {
                {"48V of input 1", phantom, "Input1/PhantomPower", false},
                {"Input 2 to Mix A", sendA, "Input2/MixAMute", fault.mixerWritten},
            };
            // Each recorder is held by `unique_ptr` because it registered its own address as a
            // listener, and the vector may move its elements. The recorders stay alive until the
            // end so the later count check can see any late change.
            std::vector<std::unique_ptr<Shown>> shown;
            for (const auto& s : switches)
            {
                SCOPED_TRACE (s.what);
                const bool before = s.button.getToggleState();
                const auto interfaceBefore = interfaceHolds();
                auto& values =
                    *shown.emplace_back (std::make_unique<Shown> (propertyAt (*page, s.property)->getValueObject()))
                         .get();
                click (s.button);
                ASSERT_FALSE (values.seen.empty()) << "the click";
                // The first recorded value is the choice the click made.
                const bool chosenValue = values.seen.front();

                if (s.written)
                {
                    ASSERT_TRUE (pumpUntil ([&] { return interfaceHolds() != interfaceBefore; }));
                }
                else
                {
                    // With a refused write, the property must take a second value: the one the
                    // interface holds.
                    ASSERT_TRUE (pumpUntil ([&] { return values.seen.size() > 1; }));
                }
                ASSERT_TRUE (manyRequestsLater());
                // For example, with 48V off: a written switch records {true}, while a refused one
                // records {true, false}.
                const auto expected =
                    s.written ? std::vector<bool>{chosenValue} : std::vector<bool>{chosenValue, ! chosenValue};
                EXPECT_EQ (values.seen, expected)
                    << "the choice, and where the cycle that should have carried it failed, what the interface holds";
                EXPECT_EQ (s.button.getToggleState(), s.written ? ! before : before);
                EXPECT_EQ (switchesShow(), interfaceHolds());
            }
            // Kept to show the state does not change once the faults are gone.
            const auto afterTheFault = interfaceHolds();
            EXPECT_EQ (std::get<0> (afterTheFault), std::get<0> (held)) << "48V never reached the interface";

            // The interface answers again: what the switches showed as refused never reaches it by itself.
            k6.iface->faults.clear();
            // After the faults clear and 50 more requests, neither the interface nor the switches
            // have changed, so the refused choice was dropped.
            ASSERT_TRUE (manyRequestsLater());
            EXPECT_EQ (interfaceHolds(), afterTheFault);
            EXPECT_EQ (switchesShow(), afterTheFault);
            // One value per written switch and two per refused one, meaning no value arrived after
            // the revert.
            for (std::size_t i = 0; i < shown.size(); ++i)
                EXPECT_EQ (shown[i]->seen.size(), switches[i].written ? 1u : 2u)
                    << "nothing after what the interface holds";

            // A click made again goes through, and the switch shows what the interface then holds.
            click (phantom);
            // Once the interface answers again, the 48V write reaches it, and the switch then
            // follows what the interface holds.
            ASSERT_TRUE (pumpUntil ([&] { return phantomOn() != std::get<0> (held); }));
            ASSERT_TRUE (pumpUntil ([&] { return phantom.getToggleState() == phantomOn(); }));
            ASSERT_TRUE (manyRequestsLater());
            EXPECT_EQ (phantom.getToggleState(), phantomOn());
        }
    }

    // Checking the onboarding box in settings sets the flag back, closes the window and restarts
    // the tour on the page.
    TEST_F (PageUpdatesAndTourTest, retriggerOnboardingRestartsThePagesTourAndClosesTheWindowAfterTheClick)
    {
        general().setValue (settings::k_onboardingDidNotRunYet, false);
        EmulatedKordan6Device k6 ({2, 3, 0});
        auto page = pageOver (k6);
        auto& settings = openSettings (*page);
        ASSERT_FALSE (settings.onboardingCheckBox.getToggleState());

        settings.onboardingCheckBox.triggerClick();
        // The window closes through the message loop, so the loop is pumped first; the result is
        // checked on the next line.
        pumpUntil ([&] { return page->getSettingsWindow() == nullptr; });
        EXPECT_EQ (page->getSettingsWindow(), nullptr);
        EXPECT_TRUE (general().getBoolValue (settings::k_onboardingDidNotRunYet, false));
        EXPECT_TRUE (page->getOnboarding().onboardingTitleLabel.isVisible()) << "the welcome stage";
        // The welcome stage dims every section, as on a first run.
        EXPECT_EQ (visibleOverlays (*page), 26);
    }

    // A manual update from settings stops polling only for a usable file. An install that ends
    // without installing lets polling resume.
    TEST_F (PageUpdatesAndTourTest, aManualUpdateFromTheSettingsStopsThePageAndOneThatInstallsNothingLetsItRun)
    {
        general().setValue (settings::k_onboardingDidNotRunYet, false);
        EmulatedKordan6Device k6 ({2, 3, 0});
        auto page = pageOver (k6);
        auto& settings = openSettings (*page);

        // An empty file is ignored and stops nothing.
        auto empty = folder.getChildFile ("empty.dfu");
        empty.create();
        // The chooser is answered with a zero-length file. No message, no refusal and no busy
        // state follow, and polling goes on.
        settings.manualUpdateButton.onClick();
        fakes.chooser->answer (empty);
        EXPECT_TRUE (fakes.told.empty());
        EXPECT_TRUE (fakes.record->refusals.empty());
        EXPECT_TRUE (page->isPolling());
        EXPECT_FALSE (page->updateBusy->isBusy());

        settings.manualUpdateButton.onClick();
        // A valid 2.4.0 file stops the page's polling and hands its device to the install.
        fakes.chooser->answer (firmwareFile ({2, 4, 0}));
        EXPECT_FALSE (page->isPolling()) << "the device thread ended before anything is written";
        EXPECT_EQ (fakes.record->installDevice, k6.device.get());
        EXPECT_TRUE (page->updateBusy->isBusy());

        // Ending the install with `false` restores polling and clears the busy state.
        fakes.endInstall (false); // cancelled in the installation window
        EXPECT_TRUE (page->isPolling());
        EXPECT_FALSE (page->updateBusy->isBusy());
        const auto before = k6.iface->requestCount();
        // Polling must show up as new requests to the interface, not only as the page's flag.
        EXPECT_TRUE (pumpUntil ([&] { return k6.iface->requestCount() > before; })) << "the interface is polled again";
    }

    // Skipped when `ThreadsRefused` is unavailable in the build.
    TEST_F (PageUpdatesAndTourTest, aPageWhoseDeviceThreadCannotStartAgainAfterAnInstallOfNothingPollsOnceItCan)
    {
        if (! ThreadsRefused::available())
            GTEST_SKIP() << "threads cannot be refused in this build";
        general().setValue (settings::k_onboardingDidNotRunYet, false);
        EmulatedKordan6Device k6 ({2, 3, 0});
        auto page = pageOver (k6);
        auto& settings = openSettings (*page);
        settings.manualUpdateButton.onClick();
        fakes.chooser->answer (firmwareFile ({2, 4, 0}));
        ASSERT_FALSE (page->isPolling());

        {
            // While this object lives, new threads cannot be made, so the page cannot restart its
            // device thread when the install ends.
            ThreadsRefused refused;
            fakes.endInstall (false); // cancelled in the installation window, where no thread can be made
            // The page stays not polling, yet is no longer busy, so the user is not left with a
            // busy indicator.
            pumpFor (100);
            EXPECT_FALSE (page->isPolling());
            EXPECT_FALSE (page->updateBusy->isBusy());
        }
        // Once the scope ends, threads can be made again. The page must start its thread by
        // itself, with no new user action.
        EXPECT_TRUE (pumpUntil ([&] { return page->isPolling(); })) << "the page's tick makes its thread once it can";
        const auto before = k6.iface->requestCount();
        EXPECT_TRUE (pumpUntil ([&] { return k6.iface->requestCount() > before; })) << "the interface is polled again";
    }

    // Restoring the previous factory makes the update use the program's own installation window
    // rather than the fakes.
    TEST_F (PageUpdatesAndTourTest, aFirmwareFileChosenInThePromptFlashesTheInterface)
    {
        update::updateServiceFactory() = fakes.previousFactory; // the program's own installation window
        // 2.2.4 is one of the versions that gets the firmware prompt, as the first test shows.
        EmulatedKordan6Device k6 ({2, 2, 4});
        auto page = pageOver (k6);
        auto* prompt = page->getFirmwarePrompt();
        ASSERT_NE (prompt, nullptr);

        prompt->manualUpdateButton.onClick();
        fakes.chooser->answer (firmwareFile ({2, 4, 0}));
        // Choosing the file stops polling before any install window opens.
        ASSERT_FALSE (page->isPolling());

        update::LocalUpdateWindow* window = nullptr;
        // `window` is set inside the condition, so it holds the open installation window once the
        // wait succeeds.
        ASSERT_TRUE (pumpUntil ([&] { return (window = openInstallWindow()) != nullptr; }))
            << "the installation window is open";
        // Newer than the interface's firmware: the transfer starts at once and ends asking for a relaunch.
        auto& content = window->getContent();
        ASSERT_TRUE (pumpUntil ([&] { return content.standardButton.isVisible(); }));
        EXPECT_EQ (content.standardButton.getButtonText(), "Relaunch app");
        // The page stays stopped even after the transfer, since the window asks for a relaunch.
        EXPECT_FALSE (page->isPolling()) << "the page stays stopped until the program starts again";
        // The emulated interface must leave update mode and attach again within five seconds, now
        // running 2.4.0.
        ASSERT_TRUE (testing_support::waitFor ([&] { return k6.iface->attached() && ! k6.iface->inUpdateMode(); },
                                               std::chrono::seconds (5)));
        EXPECT_EQ (k6.iface->firmware(), (SRK::usb::FirmwareVersion{2, 4, 0}));
    }
} // namespace
} // namespace sorvik::test
