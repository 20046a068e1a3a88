/*
 * Tests how the Kordan2 page launches its measurements: the autosetup wizard from the inputs
 * caption, and the auto-gain and Denoise popups from the input strips. It also tests the order in
 * which a MeasurementSession shows its overlay and sends its commands. The fixture extends
 * Kordan2Rig, which provides the page, the emulated interface, the command log and a clock. It
 * skips every test when no display is available. Helpers open a window, then move the popup's run
 * and countdown onto the rig clock, so that advance counts from their start. A follow function
 * lets advance see the live measurement for as long as its window has not been dismissed. The
 * tests check, for each kind of launch, close and teardown: the commands sent and how often, the
 * overlay text, time-outs, and what is put back for gain, denoise and mute.
 */
#include "Kordan2Rig.h"

#include "helpers/TwoMonitors.h"
#include "surface/kordan2/wizard/AutoSetupConfirmationPanel.h"
#include "surface/kordan2/wizard/MeasurementSession.h"

#include <string>

namespace
{
using namespace wizard_testing;
using P = AutoSetupPanel;
namespace C = K2::Command;

/** The launches of the page's caption and strips, with windows on a display. */
struct MeasurementLaunches : Kordan2Rig
{
    // Every test here opens real desktop windows, so without a display the whole fixture is
    // skipped.
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
    }

    template <typename Window>
    MeasurementPopupContent* contentOf (Window* window) const
    {
        // Yields null when the slot holds no window, and also when the window's content is not a
        // MeasurementPopupRoot.
        if (window == nullptr)
            return nullptr;
        auto* root = dynamic_cast<MeasurementPopupRoot*> (window->getContentComponent());
        return root != nullptr ? &root->getContent() : nullptr;
    }

    /**
        The popup content of a slot, its clocks the rig's. A popup starts its measurement
        on the real clock when it is bound, however long before this a loaded machine made
        that; a started run and its countdown start again on the rig's clock, so that the
        rig's time counts from their start.
    */
    template <typename Window>
    MeasurementPopupContent* popup (OwnerSafePointer<Window>& slot)
    {
        auto* content = contentOf (slot.get());
        if (content != nullptr)
        {
            // The rig clock is brought to now before the run and countdown are moved onto it.
            syncNow();
            takeTime (content->run, content->getCountdown());
            // Only a run that is actually measuring starts again. A popup that failed at launch
            // keeps its state, as the lost-interface test relies on.
            if (content->run.isMeasuring())
            {
                content->run.start();
                content->getCountdown().start();
            }
        }
        return content;
    }

    template <typename Window>
    std::function<Measuring()> follow (OwnerSafePointer<Window>& slot) const
    {
        // The slot is captured by reference, so each call sees whatever window the slot holds at
        // that moment. An empty Measuring is returned once the window is gone or has been
        // dismissed.
        return [this, &slot]() -> Measuring
        {
            if (auto* c = contentOf (slot.get()); c != nullptr && ! slot->isDismissed())
                return {c, &c->getCountdown()};
            return {};
        };
    }

    /** The "Autosetup" button of the inputs caption, clicked. */
    AutoSetupWindow* openWizard()
    {
        page->inputsCaption.onAutoSetupButtonClicked();
        return windows().autoSetupWindow.get();
    }

    /** A strip's auto-gain button, clicked. */
    MeasurementPopupContent* autoGain (InputChannelPanel& strip)
    {
        strip.onAutoGainButtonClicked();
        return popup (windows().autoGainWindow);
    }

    /** A strip's Denoise switch, clicked (it writes Denoise, then launches). */
    MeasurementPopupContent* clickDenoise (InputChannelPanel& strip)
    {
        // The click writes Denoise first. Messages are pumped so that the launch which follows has
        // happened before the denoise slot is read.
        strip.denoiseButton.triggerClick();
        pumpMessages();
        return popup (windows().denoiseWindow);
    }

    /** The wizard opened on its sound test, started. */
    void startWizardSoundTest()
    {
        auto* frame = openWizard()->getFrame();
        // Sets the microphone type and jumps straight to the sound-test view, without going
        // through the wizard's earlier pages.
        frame->wizardType = AutoSetupType::microphone;
        frame->switchToView (P::SoundTest);
        // Assumes the current panel is the measurement panel, which holds after switching to
        // SoundTest.
        dynamic_cast<AutoSetupMeasurementPanel*> (frame->getCurrentPanel())->onStartMeasureButtonClicked();
    }

    static juce::String barText (MeasurementPopupContent& content)
    {
        return content.root->informationBar.messageLabel.getText();
    }

    /**
        Lets the running page work, the interface's time passing with the real time, until
        the condition holds or the patience is spent; the condition's last answer.
    */
    bool runUntil (const std::function<bool()>& done)
    {
        // Each turn advances the rig clock by the real milliseconds since the last turn. If 37 ms
        // passed, the interface's time moves 37 ms, so its measurement durations match wall time
        // however slowly the loop turns.
        auto last = juce::Time::getMillisecondCounter();
        const auto end = last + static_cast<juce::uint32> (sorvik::test::patience.count());
        while (! done())
        {
            const auto present = juce::Time::getMillisecondCounter();
            // The wait ends with false once the shared patience, measured from the first check,
            // has passed.
            if (present > end)
                return false;
            clock.advance (std::chrono::milliseconds (present - last));
            last = present;
            pumpMessages();
            // The short sleep leaves time to the device thread and the page's timer between turns.
            juce::Thread::sleep (10);
        }
        return true;
    }

    std::vector<std::uint16_t> commandsSince (std::size_t before) const
    {
        const auto all = commands();
        // before must be a size taken from commands() earlier; the result is every command logged
        // after it.
        return {all.begin() + static_cast<long> (before), all.end()};
    }
};

// The Host records overlay changes and commands as strings in the order they arrive. Each case
// builds a session for one overlay type and ends it at once. For popups the first command precedes
// the overlay; for the wizard it follows. In every case ending hides the overlay before the last
// command.
TEST (MeasurementSession, thePopupsEnterMeasurementModeBeforeTheirOverlayShowsAndTheWizardAfter)
{
    struct Host : MeasurementHost
    {
        bool sendCommandNow (std::uint16_t command, IfNotTaken) override
        {
            trace.push_back ("command " + std::to_string (command));
            return true;
        }
        void SetInputChannelsOverlay (bool show, InputChannelOverlayType type) override
        {
            trace.push_back (show ? "overlay " + std::to_string (type) : "overlay off");
        }
        MeasurementWindows& getMeasurementWindows() override { return windows; }

        MeasurementWindows windows;
        std::vector<std::string> trace;
    };
    const struct
    {
        InputChannelOverlayType type;
        std::vector<std::string> trace;
    } cases[] = {
        {kAutoSetupOverlay, {"overlay 2", "command 4", "overlay off", "command 5"}},
        {kAutoGainOverlay, {"command 4", "overlay 0", "overlay off", "command 5"}},
        {kDenoiseOverlay, {"command 4", "overlay 1", "overlay off", "command 5"}},
    };
    for (const auto& c : cases)
    {
        Host host;
        MeasurementSession (host, c.type).end();
        EXPECT_EQ (host.trace, c.trace) << "overlay type " << c.type;
    }
}

TEST_F (MeasurementLaunches, theWizardOpensInMeasurementModeAndLeavesItWhenClosed)
{
    auto& button = page->inputsCaption.autoSetupButton;
    // The toggle is set without notification, so the test can see the launch turn it off again and
    // disable the button.
    button.setToggleState (true, juce::dontSendNotification);
    auto* window = openWizard();
    ASSERT_NE (window, nullptr);

    // The log holds exactly one command once the window exists, meaning the command was sent
    // before the window was shown.
    EXPECT_EQ (commands(), std::vector<std::uint16_t>{C::enterMeasurementMode}) << "sent before anything is shown";
    EXPECT_EQ (window->getName(), "Autosetup wizard");
    EXPECT_EQ (window->getContentComponent()->getWidth(), 945);
    EXPECT_EQ (window->getContentComponent()->getHeight(), 593);
    EXPECT_FALSE (window->isResizable());
    EXPECT_NE (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton, 0);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getFrame()->getCurrentPage(), P::TypeChoice);
    EXPECT_FALSE (window->getFrame()->backButton.isVisible());
    EXPECT_TRUE (overlayShown());
    EXPECT_EQ (overlayText(), "Autosetup measurement active");
    EXPECT_FALSE (button.isEnabled());
    EXPECT_FALSE (button.getToggleState());

    // Closing hides the overlay, re-enables the caption's button and adds the leave command, after
    // messages are pumped.
    window->closeButtonPressed();
    pumpMessages();
    EXPECT_EQ (windows().autoSetupWindow.get(), nullptr);
    EXPECT_EQ (commands(), (std::vector<std::uint16_t>{C::enterMeasurementMode, C::leaveMeasurementMode}));
    EXPECT_FALSE (overlayShown());
    EXPECT_TRUE (button.isEnabled());
}

TEST_F (MeasurementLaunches, theStripsMeasureTheirOwnChannel)
{
    // Each combination of strip and kind must produce its own start command, overlay text and
    // window title.
    const struct
    {
        bool denoise;
        bool instrument;
        std::uint16_t command;
        const char* overlay;
        const char* title;
    } rows[] = {
        {false, false, C::autoGainMic, "Autogain measurement active", "Autogain"},
        {false, true, C::autoGainInst, "Autogain measurement active", "Autogain"},
        {true, false, C::denoiseMic, "Denoise measurement active", "Denoise"},
        {true, true, C::denoiseInst, "Denoise measurement active", "Denoise"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.command);
        auto& strip = r.instrument ? page->instrumentPanel : page->microphonePanel;
        ASSERT_NE (r.denoise ? clickDenoise (strip) : autoGain (strip), nullptr);
        EXPECT_TRUE (overlayShown());
        EXPECT_EQ (overlayText(), r.overlay);
        juce::DocumentWindow* window = r.denoise ? static_cast<juce::DocumentWindow*> (windows().denoiseWindow.get())
                                                 : windows().autoGainWindow.get();
        // The start command leaves only after some rig time has passed, which is why the last
        // command is checked only after 100 ms.
        advance (100);
        EXPECT_EQ (commands().back(), r.command);
        EXPECT_EQ (window->getName(), r.title);
        // The popup's desktop style has no close button while it measures.
        EXPECT_EQ (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton, 0)
            << "a popup cannot be closed while it measures";
        // Every window is closed between rows, so the next row opens a fresh popup.
        windows().closeAll();
    }
}

TEST_F (MeasurementLaunches, theWizardThePopupsAndTheSettingsOpenCentredOnTheScreenOfThePage)
{
    // Two monitors; the page's window on the right one, off its centre.
    sorvik::test::TwoMonitors monitors (600);
    // The page's host window is placed 20 pixels in from the top-left corner of the other monitor,
    // so it is off-centre. Each window must still centre on that screen, within one pixel.
    const auto screen = monitors.other().userArea;
    host.setTopLeftPosition (screen.getTopLeft() + juce::Point<int> (20, 20));
    host.addToDesktop (0);
    const struct
    {
        const char* title;
        std::function<juce::Component*()> open;
    } windowsOpened[] = {
        {"Autosetup wizard", [this] { return openWizard(); }},
        {"Autogain",
         [this]
         {
             autoGain (page->microphonePanel);
             return windows().autoGainWindow.get();
         }},
        {"Denoise",
         [this]
         {
             clickDenoise (page->instrumentPanel);
             return windows().denoiseWindow.get();
         }},
        {"Settings",
         [this]
         {
             page->mainHeader.onSettingsButtonClicked();
             return page->mainHeader.getSettingsWindow();
         }},
    };
    for (const auto& w : windowsOpened)
    {
        SCOPED_TRACE (w.title);
        auto* window = w.open();
        ASSERT_NE (window, nullptr);
        EXPECT_NEAR (window->getScreenBounds().getCentreX(), screen.getCentreX(), 1);
        EXPECT_NEAR (window->getScreenBounds().getCentreY(), screen.getCentreY(), 1);
        windows().closeAll();
        // The settings window belongs to the main header rather than to the measurement windows,
        // so it is closed separately.
        page->mainHeader.closeSettingsWindow();
        pumpMessages();
    }
}

TEST_F (MeasurementLaunches, aSuccessfulPopupClosesItselfReportsOnceAndLeavesMeasurementMode)
{
    // The denoise popup runs with a 5-second countdown and the auto-gain popup with a 12-second
    // one. The 8000 and 13000 ms runs give each time to succeed, and the extra 60 ms lets the
    // leave command go out after the popup has closed itself.
    for (bool denoise : {false, true})
    {
        SCOPED_TRACE (denoise ? "denoise" : "automatic gain");
        const auto before = commands().size();
        if (denoise)
        {
            clickDenoise (page->microphonePanel);
            advance (8000, follow (windows().denoiseWindow));
        }
        else
        {
            autoGain (page->microphonePanel);
            advance (13000, follow (windows().autoGainWindow));
        }
        pumpMessages();
        advance (60);

        EXPECT_EQ (windows().autoGainWindow.get(), nullptr);
        EXPECT_EQ (windows().denoiseWindow.get(), nullptr);
        // Only the commands sent during this pass are compared, so the first pass's commands do
        // not count in the second.
        EXPECT_EQ (commandsSince (before),
                   (std::vector<std::uint16_t>{C::enterMeasurementMode, denoise ? C::denoiseMic : C::autoGainMic,
                                               C::leaveMeasurementMode}));
        EXPECT_FALSE (overlayShown());
        if (denoise)
        {
            EXPECT_TRUE (page->microphonePanel.denoiseButton.getToggleState());
            EXPECT_EQ (setting<std::uint8_t> ("mic/expander_enabled"), 1);
        }
        else
        {
            EXPECT_NEAR (gain ("mic/gain"), 26.0, 0.01);
        }
    }
}

// The interface reports the measurement mode a strip's launch entered: the running page's
// timer takes the overlay over under the setup's name, and lifts it once the mode is left.
TEST_F (MeasurementLaunches, theInterfacesReportRenamesAStripsOverlayUntilItsMeasurementEnds)
{
    iface->gainMeasurementDuration = std::chrono::milliseconds (2500); // outlasts the popup's skipped polls
    // Processing runs for real here, so the overlay is taken over by the page's timer. The test
    // therefore waits with runUntil instead of stepping the rig clock.
    page->resumeProcessing();
    auto& button = page->inputsCaption.autoSetupButton;
    const auto& timer = page->getTimerDecisions();
    for (auto* strip : {&page->microphonePanel, &page->instrumentPanel})
    {
        SCOPED_TRACE (strip == &page->microphonePanel ? "microphone" : "instrument");
        strip->onAutoGainButtonClicked();
        ASSERT_NE (windows().autoGainWindow.get(), nullptr);
        EXPECT_EQ (overlayText(), "Autogain measurement active") << "until the timer reads the interface";

        // Once the timer has read the interface's measurement mode, it shows the overlay under the
        // autosetup name and disables the caption's button.
        EXPECT_TRUE (runUntil ([&] { return timer.overlayShownByTimer(); }));
        EXPECT_TRUE (overlayShown());
        EXPECT_EQ (overlayText(), "Autosetup measurement active");
        EXPECT_FALSE (button.isEnabled());

        EXPECT_TRUE (runUntil ([&] { return windows().autoGainWindow.get() == nullptr; })) << "the measurement ended";
        EXPECT_TRUE (runUntil ([&] { return ! timer.overlayShownByTimer(); }));
        EXPECT_FALSE (overlayShown());
        EXPECT_TRUE (button.isEnabled());
    }
}

TEST_F (MeasurementLaunches, switchingDenoiseOffOpensNothing)
{
    // Denoise is already on, so the click switches it off. The 60 ms let the on state reach the
    // interface first.
    value (id::Microphone, id::Denoise) = true;
    advance (60);
    ASSERT_TRUE (page->microphonePanel.denoiseButton.getToggleState());
    EXPECT_EQ (clickDenoise (page->microphonePanel), nullptr);
    advance (60);
    EXPECT_TRUE (commands().empty());
    EXPECT_FALSE (overlayShown());
    EXPECT_EQ (setting<std::uint8_t> ("mic/expander_enabled"), 0);
}

// Fault: commands reach the interface exactly once, and no tick runs beside the device thread's.
TEST_F (MeasurementLaunches, commandsReachTheInterfaceOnceAndNoTickRacesTheDeviceThread)
{
    iface->gainMeasurementDuration = std::chrono::milliseconds (2500);
    page->resumeProcessing();
    ASSERT_TRUE (page->deviceThread.isThreadRunning());
    // The running device thread is given some time before the click.
    juce::Thread::sleep (60);

    page->microphonePanel.onAutoGainButtonClicked(); // real clocks: polls every 200 ms
    ASSERT_NE (windows().autoGainWindow.get(), nullptr);
    // The interface's time runs with the real time, however slowly the loop turns: its
    // measurement of two and a half seconds outlasts the popup's first polls, which it skips.
    EXPECT_TRUE (runUntil ([this] { return windows().autoGainWindow.get() == nullptr; })) << "the measurement ended";
    juce::Thread::sleep (100); // a stray command would arrive now
    EXPECT_EQ (commands(),
               (std::vector<std::uint16_t>{C::enterMeasurementMode, C::autoGainMic, C::leaveMeasurementMode}));
    // overlaps stays 0 only if no page tick ran while the device thread was working.
    EXPECT_EQ (checkedDevice->overlaps, 0);
    EXPECT_TRUE (page->deviceThread.isThreadRunning());
    EXPECT_TRUE (page->isTimerRunning());
}

TEST_F (MeasurementLaunches, thePopupsShowTheirTitlesAndSubtitles)
{
    const struct
    {
        bool denoise;
        const char* title;
        const char* subtitle;
    } rows[] = {
        {false, "", "Perform for 10 seconds"},
        {true, "Now test your ambient sound!", "Stay quiet and record your environment for 5 seconds"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.denoise ? "denoise" : "automatic gain");
        auto* content = r.denoise ? clickDenoise (page->microphonePanel) : autoGain (page->microphonePanel);
        ASSERT_NE (content, nullptr);
        EXPECT_EQ (content->getTitleLabel().getText(), r.title);
        EXPECT_EQ (content->getSubtitleLabel().getText(), r.subtitle);
        windows().closeAll();
        advance (60);
    }
}

TEST_F (MeasurementLaunches, anAutoGainPopupHoldsTenThenCountsTwelveSecondsWhateverItShowsMeanwhile)
{
    // The emulated interface reports clipping for this measurement.
    iface->setMeasurementOutcome (Outcome::tooLoud);
    auto* content = autoGain (page->microphonePanel);
    ASSERT_NE (content, nullptr);
    auto& countdown = content->getCountdown();
    const auto followed = follow (windows().autoGainWindow);
    // After 2500 ms the countdown still holds at 10 with an empty ring. After 3500 ms it shows 9
    // along with the clip warning. After 2500 + 1000 + 9000 = 12500 ms it has stopped at 0 with a
    // full ring.
    advance (2500, followed);
    EXPECT_EQ (countdown.getShownText(), "10") << "held";
    EXPECT_FLOAT_EQ (countdown.getRingProportion(), 0.0f);
    advance (1000, followed);
    EXPECT_EQ (countdown.getShownText(), "9");
    ASSERT_EQ (barText (*content), "Clipping detected! Please repeat measurement.");
    EXPECT_TRUE (countdown.isRunning()) << "the ring goes on through the warning";
    advance (9000, followed);
    EXPECT_FALSE (countdown.isRunning());
    EXPECT_EQ (countdown.getShownText(), "0");
    EXPECT_FLOAT_EQ (countdown.getRingProportion(), 1.0f);
    EXPECT_TRUE (content->getCloseButton().isVisible()) << "the interface has ended it meanwhile";
    EXPECT_EQ (barText (*content), "Clipping detected! Please repeat measurement.");
    // Quit closes the popup before the fixture tears down.
    content->onQuitButtonClicked();
    pumpMessages();
}

TEST_F (MeasurementLaunches, anAutoGainPopupTakesNoClipAfterItsCountdownHasEnded)
{
    // The interface's measurement of 15 s outlasts the 12-second countdown, which has stopped by
    // 12600 ms.
    iface->gainMeasurementDuration = std::chrono::milliseconds (15000);
    auto* content = dynamic_cast<AutoGainComponent*> (autoGain (page->microphonePanel));
    ASSERT_NE (content, nullptr);
    const auto followed = follow (windows().autoGainWindow);
    advance (12600, followed);
    ASSERT_FALSE (content->getCountdown().isRunning());
    // A clip that arrives after the countdown has ended is ignored. The bar shows the waiting text
    // instead of a warning.
    value (id::Microphone, id::Clipping) = true; // as read at the tick after a clip
    advance (700, followed);
    EXPECT_FALSE (content->hasSeenClipping());
    EXPECT_EQ (barText (*content), sorvik::component::wizard::waitingText());
    // At 12600 + 700 + 3000 = 16300 ms the 15-second measurement has ended, and the popup closes
    // itself as a success.
    advance (3000, followed);
    pumpMessages();
    EXPECT_EQ (windows().autoGainWindow.get(), nullptr) << "a success";
}

TEST_F (MeasurementLaunches, aPopupWhoseAnswerComesWithItsCountdownNeverSaysItWaits)
{
    for (bool denoise : {false, true})
    {
        SCOPED_TRACE (denoise ? "denoise" : "automatic gain");
        auto* content = denoise ? clickDenoise (page->microphonePanel) : autoGain (page->microphonePanel);
        ASSERT_NE (content, nullptr);
        const auto followed = denoise ? follow (windows().denoiseWindow) : follow (windows().autoGainWindow);
        bool shown = false;
        // The loop steps 20 ms at a time for up to 20 s, stopping once the followed measurement no
        // longer has a poller. It records whether the waiting text ever appeared.
        for (int t = 0; t < 20000 && followed().poller != nullptr; t += 20)
        {
            advance (20, followed);
            shown = shown || barText (*content) == sorvik::component::wizard::waitingText();
        }
        EXPECT_FALSE (shown);
        pumpMessages();
        EXPECT_EQ (windows().autoGainWindow.get(), nullptr) << "a success";
        EXPECT_EQ (windows().denoiseWindow.get(), nullptr);
    }
}

// Fault: every measurement has a time-out that ends as a failure with a Close button.
TEST_F (MeasurementLaunches, aPopupThatNeverEndsTimesOutIntoAFailureWithClose)
{
    iface->setMeasurementOutcome (Outcome::neverEnds);
    for (bool denoise : {false, true})
    {
        SCOPED_TRACE (denoise ? "denoise" : "automatic gain");
        // Time-outs are 12500 ms for denoise and 30000 ms for auto-gain, against countdowns of
        // 5000 and 12000 ms.
        const int timeout = denoise ? 12500 : 30000;
        auto* content = denoise ? clickDenoise (page->instrumentPanel) : autoGain (page->instrumentPanel);
        ASSERT_NE (content, nullptr);
        const auto followed = denoise ? follow (windows().denoiseWindow) : follow (windows().autoGainWindow);
        const int countdown = denoise ? 5000 : 12000;
        // Auto-gain: 13400 ms shows 0 and waits. Adding 30000 − 12000 − 1800 = 16200 ms reaches
        // 29600 ms, still without Close. A further 800 ms reaches 30400 ms, past the time-out.
        // Denoise follows the same steps: 6400, 12100 and 12900 against 12500.
        advance (countdown + 1400, followed);
        EXPECT_EQ (content->getCountdown().getShownText(), "0");
        EXPECT_EQ (barText (*content), sorvik::component::wizard::waitingText()) << "the count has run out: it waits";
        EXPECT_TRUE (content->root->informationBar.infoIcon.isVisible());
        advance (timeout - countdown - 1800, followed);
        EXPECT_FALSE (content->getCloseButton().isVisible()) << "not before its time";
        EXPECT_EQ (barText (*content), sorvik::component::wizard::waitingText());
        advance (800, followed);
        EXPECT_TRUE (content->getCloseButton().isVisible());
        EXPECT_EQ (barText (*content), "The measurement did not finish. Please repeat measurement.");
        EXPECT_TRUE (overlayShown()) << "until Close";

        // Close must add exactly one leave command to those already sent.
        const auto leaves = count (C::leaveMeasurementMode);
        content->onQuitButtonClicked();
        pumpMessages();
        EXPECT_EQ (windows().autoGainWindow.get(), nullptr);
        EXPECT_EQ (windows().denoiseWindow.get(), nullptr);
        EXPECT_FALSE (overlayShown());
        EXPECT_EQ (count (C::leaveMeasurementMode), leaves + 1);
        if (denoise)
        {
            // After a denoise time-out the instrument strip's switch is off again.
            EXPECT_FALSE (page->instrumentPanel.denoiseButton.getToggleState());
        }
    }
}

TEST_F (MeasurementLaunches, aStartTheInterfaceNeverGotBeforeThePopupTimedOutNeverGoesLater)
{
    for (bool denoise : {false, true})
    {
        SCOPED_TRACE (denoise ? "denoise" : "automatic gain");
        auto* content = denoise ? clickDenoise (page->instrumentPanel) : autoGain (page->instrumentPanel);
        ASSERT_NE (content, nullptr);
        const auto followed = denoise ? follow (windows().denoiseWindow) : follow (windows().autoGainWindow);
        const auto start = denoise ? C::denoiseInst : C::autoGainInst;
        // The number of start commands is taken before the stall, so the check below sees whether
        // any start got through later.
        const auto before = count (start);
        // In measurement mode, the interface takes no further command.
        iface->faults.stall (SRK::Emulated::messageWrite (kordan2_testing::triggersRequest));
        // Rig time runs 400 ms past each kind's time-out, with trigger writes stalled the whole
        // time.
        advance (denoise ? 12500 + 400 : 30000 + 400, followed);
        ASSERT_TRUE (content->getCloseButton().isVisible());
        EXPECT_EQ (barText (*content), "The measurement did not finish. Please repeat measurement.");

        // Writes get through again, but the popup has already reported a failure, so its start
        // must not follow.
        iface->faults.clear();
        advance (1000, followed);
        content->onQuitButtonClicked();
        pumpMessages();
        advance (100);
        EXPECT_EQ (count (start), before) << "the popup said that it failed: the measurement never starts";
        EXPECT_EQ (commands().back(), C::leaveMeasurementMode);
    }
}

// Fault: any teardown of an active measurement sends the stop command once; a replaced
// wizard goes before the new one sends its start.
TEST_F (MeasurementLaunches, everyTeardownLeavesMeasurementModeOnce)
{
    // Each case opens a measurement, lets 1000 ms run and then tears it down. It rebuilds the page
    // if the teardown destroyed it. Every command sent since the case began is then compared with
    // the expected list.
    const struct
    {
        const char* what;
        std::function<void (MeasurementLaunches&)> open;
        std::function<void (MeasurementLaunches&)> tearDown;
        std::vector<std::uint16_t> commands;
    } cases[] = {
        {"the wizard closed by its button while it measures",
         [] (auto& t) { t.startWizardSoundTest(); },
         [] (auto& t) { t.windows().autoSetupWindow->closeButtonPressed(); },
         {C::enterMeasurementMode, C::autoGainMic, C::leaveMeasurementMode}},
        {"the wizard replaced by a new one",
         [] (auto& t) { t.openWizard(); },
         [] (auto& t) { t.openWizard(); },
         {C::enterMeasurementMode, C::leaveMeasurementMode, C::enterMeasurementMode}},
        {"the wizard's page rebuilt after its processing stopped",
         [] (auto& t) { t.openWizard(); },
         [] (auto& t)
         {
             // Processing is stopped before the page is destroyed, so the leave command has to
             // come from the wizard's teardown itself.
             t.page->StopProcessing();
             t.page.reset();
         },
         {C::enterMeasurementMode, C::leaveMeasurementMode}},
        {"a popup's page rebuilt while it measures",
         [] (auto& t) { t.autoGain (t.page->microphonePanel); },
         [] (auto& t) { t.page.reset(); },
         {C::enterMeasurementMode, C::autoGainMic, C::leaveMeasurementMode}},
        {"a popup replaced by another of its kind",
         [] (auto& t) { t.autoGain (t.page->microphonePanel); },
         [] (auto& t) { t.autoGain (t.page->instrumentPanel); },
         {C::enterMeasurementMode, C::autoGainMic, C::leaveMeasurementMode, C::enterMeasurementMode, C::autoGainInst}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A page destroyed by an earlier case is built again before the command count is taken.
        if (page == nullptr)
            buildPage();
        const auto before = commands().size();
        c.open (*this);
        advance (1000);
        c.tearDown (*this);
        pumpMessages();
        if (page == nullptr)
            buildPage();
        advance (100); // a stray command would go out now
        EXPECT_EQ (commandsSince (before), c.commands);
        windows().closeAll();
        advance (60);
    }
}

// Fault: after a denoise measurement that does not succeed the switch, the property and the
// interface agree (noise reduction off). The channel stays unmuted, as after a success.
TEST_F (MeasurementLaunches, aDenoisePopupThatDoesNotSucceedSwitchesNoiseReductionOffAndLeavesTheChannelUnmuted)
{
    const struct
    {
        const char* what;
        Outcome outcome;
        int ms;
        const char* warning;
    } cases[] = {
        {"a failure", Outcome::tooQuiet, 6000, "Background noise too loud! Please repeat measurement."},
        {"the time-out", Outcome::neverEnds, 13000, "The measurement did not finish. Please repeat measurement."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The channel starts muted, so the test can see the measurement unmute it.
        value (id::Microphone, id::Mute) = true;
        advance (60);
        iface->setMeasurementOutcome (c.outcome);
        auto* content = clickDenoise (page->microphonePanel);
        ASSERT_NE (content, nullptr);
        advance (1000, follow (windows().denoiseWindow));
        EXPECT_EQ (setting<std::uint8_t> ("mic/mute"), 0) << "unmuted to measure";
        EXPECT_EQ (setting<std::uint8_t> ("mic/expander_enabled"), 1) << "switched on by the click";
        // The run time is long enough for the failure or the time-out to happen for its case.
        advance (c.ms, follow (windows().denoiseWindow));

        EXPECT_EQ (barText (*content), c.warning);
        EXPECT_EQ (setting<std::uint8_t> ("mic/expander_enabled"), 0) << "noise reduction off again";
        EXPECT_FALSE (static_cast<bool> (value (id::Microphone, id::Denoise).getValue()));
        EXPECT_FALSE (page->microphonePanel.denoiseButton.getToggleState()) << "the switch follows";
        EXPECT_EQ (setting<std::uint8_t> ("mic/mute"), 0) << "still unmuted";
        EXPECT_FALSE (static_cast<bool> (value (id::Microphone, id::Mute).getValue()));
        content->onQuitButtonClicked();
        pumpMessages();
        advance (100);
        EXPECT_FALSE (page->microphonePanel.denoiseButton.getToggleState());
        // Close leaves the mute setting as the measurement had it.
        EXPECT_EQ (setting<std::uint8_t> ("mic/mute"), 0) << "Close writes nothing either";
    }
}

// Fault: an automatic gain abandoned half-way (its page rebuilt), and the wizard closed while
// its sound test measures (the leave command stops the measurement where it stands), put back
// the gain the measurement had moved.
TEST_F (MeasurementLaunches, anAbandonedAutomaticGainOrAWizardClosedWhileItMeasuresPutsTheGainBack)
{
    // A volume of 10 is the gain that must come back after the interface has moved it above 11.
    value (id::Instrument, id::Volume) = 10.0;
    advance (60);
    autoGain (page->instrumentPanel);
    advance (2600, follow (windows().autoGainWindow));
    EXPECT_GT (gain ("inst/gain"), 11.0) << "the interface is moving the gain";
    // Destroying the page mid-measurement restores the gain synchronously, by the time reset
    // returns.
    page.reset();
    EXPECT_NEAR (gain ("inst/gain"), 10.0, 0.01);

    // So does the wizard's sound test when the wizard is closed while it runs.
    buildPage();
    value (id::Microphone, id::Volume) = 20.0;
    advance (60);
    startWizardSoundTest();
    advance (2600);
    EXPECT_GT (gain ("mic/gain"), 21.0);
    windows().autoSetupWindow->closeButtonPressed();
    pumpMessages();
    // After the wizard closes, the leave command and the put-back are given time to reach the
    // interface.
    advance (1000);
    EXPECT_NEAR (gain ("mic/gain"), 20.0, 0.01);
}

// Fault: the values a popup puts back after a failed or timed-out measurement reached the
// interface only where the period after the failure got through; nobody can make them again.
TEST_F (MeasurementLaunches, whatAPopupPutsBackReachesTheInterfaceOnceItAnswersAfterPeriodsThatFailed)
{
    const struct
    {
        const char* what;
        bool denoise;
        Outcome outcome;
    } cases[] = {
        {"a denoise measurement that failed", true, Outcome::tooQuiet},
        {"a denoise measurement that timed out", true, Outcome::neverEnds},
        {"an automatic gain that timed out", false, Outcome::neverEnds},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        value (id::Microphone, id::Volume) = 10.0;
        advance (60);
        iface->setMeasurementOutcome (c.outcome);
        auto* content = c.denoise ? clickDenoise (page->microphonePanel) : autoGain (page->microphonePanel);
        ASSERT_NE (content, nullptr);
        const auto followed = c.denoise ? follow (windows().denoiseWindow) : follow (windows().autoGainWindow);
        // After 3000 ms denoise is on, or the gain has moved, before settings writes are stalled.
        advance (3000, followed);
        if (c.denoise)
        {
            ASSERT_EQ (setting<std::uint8_t> ("mic/expander_enabled"), 1) << "switched on by the click";
        }
        else
        {
            ASSERT_GT (gain ("mic/gain"), 11.0) << "the interface is moving the gain";
        }

        // From here on the interface takes no settings write, until the test says so.
        iface->faults.stall (SRK::Emulated::messageWrite (kordan2_testing::settingsRequest));
        // The loop advances 20 ms at a time, for at most 40 s, until the popup shows Close.
        for (int t = 0; t < 40000 && ! content->getCloseButton().isVisible(); t += 20)
            advance (20, followed);
        ASSERT_TRUE (content->getCloseButton().isVisible());
        advance (400, followed);
        content->onQuitButtonClicked();
        pumpMessages();
        advance (200);
        // While writes are stalled, the interface still has noise reduction on and the switch
        // shows that.
        if (c.denoise)
        {
            EXPECT_EQ (setting<std::uint8_t> ("mic/expander_enabled"), 1) << "the put-back has not got through";
            EXPECT_TRUE (page->microphonePanel.denoiseButton.getToggleState()) << "the switch shows what it holds";
        }

        // Once writes get through, 200 ms are enough for the put-back values to arrive.
        iface->faults.clear();
        advance (200);
        if (c.denoise)
        {
            EXPECT_EQ (setting<std::uint8_t> ("mic/expander_enabled"), 0) << "noise reduction off again";
            EXPECT_FALSE (static_cast<bool> (value (id::Microphone, id::Denoise).getValue()));
            EXPECT_FALSE (page->microphonePanel.denoiseButton.getToggleState());
            EXPECT_EQ (setting<std::uint8_t> ("mic/mute"), 0) << "still unmuted";
        }
        else
        {
            EXPECT_NEAR (gain ("mic/gain"), 10.0, 0.01) << "the gain the user had";
            EXPECT_NEAR (static_cast<double> (value (id::Microphone, id::Volume).getValue()), 10.0, 0.01);
        }
        EXPECT_EQ (commands().back(), C::leaveMeasurementMode);
    }
}

TEST_F (MeasurementLaunches, aDenoiseMeasurementReachesTheInterfaceOnlyWithTheChannelUnmutedAlsoAfterACycleThatFailed)
{
    // The channel starts muted, and one status request is stalled afterwards. The start command
    // must still reach the interface only once the channel is unmuted.
    value (id::Microphone, id::Mute) = true;
    advance (60);
    ASSERT_NE (clickDenoise (page->microphonePanel), nullptr);
    // The cycle that should carry the unmuting and the start fails at its first request.
    iface->faults.stall (SRK::Emulated::messageRequest (kordan2_testing::statusRequest), 1);
    const auto before = count (C::denoiseMic);
    // The loop steps 20 ms at a time, at most ten times, until one more denoiseMic command has
    // been logged.
    for (int n = 0; n < 10 && count (C::denoiseMic) == before; ++n)
        advance (20);
    ASSERT_EQ (count (C::denoiseMic), before + 1);
    EXPECT_EQ (setting<std::uint8_t> ("mic/mute"), 0) << "the measurement started on the unmuted channel";
}

TEST_F (MeasurementLaunches, aDenoisePopupGoneWhileItMeasuresLeavesTheChannelAsTheMeasurementHadIt)
{
    value (id::Microphone, id::Mute) = true;
    advance (60);
    ASSERT_NE (clickDenoise (page->microphonePanel), nullptr);
    advance (1000, follow (windows().denoiseWindow));
    ASSERT_EQ (setting<std::uint8_t> ("mic/mute"), 0);
    ASSERT_EQ (setting<std::uint8_t> ("mic/expander_enabled"), 1);

    // Destroying the page removes the popup mid-measurement. Mute and noise reduction stay as the
    // measurement set them.
    page.reset(); // the popup goes with its page
    EXPECT_EQ (setting<std::uint8_t> ("mic/mute"), 0) << "unmuted, as after any denoise measurement";
    EXPECT_EQ (setting<std::uint8_t> ("mic/expander_enabled"), 1) << "noise reduction as the click switched it";
}

// Fault: an interface lost at the opener's direct tick gives a warning, and processing runs again.
TEST_F (MeasurementLaunches, anInterfaceLostAtTheOpenerGivesAWarningAndProcessingRunsAgain)
{
    // With processing running, the interface is removed from the bus before the launch. The
    // popup's direct tick then finds no interface.
    page->resumeProcessing();
    bus.remove (iface);

    auto* content = autoGain (page->microphonePanel);
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (barText (*content), "The interface did not answer. Please check its connection and try again.");
    EXPECT_TRUE (content->getCloseButton().isVisible());
    EXPECT_FALSE (content->run.isMeasuring()) << "nothing was started";
    EXPECT_TRUE (page->deviceThread.isThreadRunning());
    EXPECT_TRUE (page->isTimerRunning());

    // The wizard opened afterwards shows its information bar, and the device thread keeps running.
    auto* wizard = openWizard();
    ASSERT_NE (wizard, nullptr);
    EXPECT_TRUE (wizard->getFrame()->informationBar.isVisible());
    EXPECT_TRUE (page->deviceThread.isThreadRunning());
}

// Fault: windows that close themselves from their own callbacks are deleted afterwards.
TEST_F (MeasurementLaunches, finishClosesTheWizardFromTheMessageLoop)
{
    auto* window = openWizard();
    auto* frame = window->getFrame();
    frame->wizardType = AutoSetupType::microphoneAndInstrument;
    // Jumps straight to the confirmation view with both channel types set.
    frame->switchToView (P::Confirmation);
    juce::Component::SafePointer<AutoSetupWindow> held (window);

    // Finish only hides the window. It is deleted from the message loop after the click has been
    // handled, and exactly one leave command goes out.
    dynamic_cast<AutoSetupConfirmationPanel*> (frame->getCurrentPanel())->onFinishButtonClicked();
    EXPECT_NE (held.getComponent(), nullptr) << "still there while the click is handled";
    EXPECT_FALSE (window->isVisible());
    pumpMessages();
    EXPECT_EQ (held.getComponent(), nullptr);
    EXPECT_EQ (count (C::leaveMeasurementMode), 1);
}
} // namespace
