#include "Kordan2Rig.h"

#include "surface/kordan2/wizard/AutoSetupConfirmationPanel.h"
#include "surface/kordan2/wizard/MeasurementLaunches.h"
#include "surface/kordan2/wizard/MeasurementPopups.h"

namespace
{
using namespace wizard_testing;
using P = AutoSetupPanel;
namespace C = K2::Command;

/** The launches of the page, with windows on a display. */
struct MeasurementLaunches : Kordan2Rig
{
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
    }

    MeasurementWindows& windows() const { return page->windows; }

    template <typename Window>
    MeasurementPopupContent* contentOf (Window* window) const
    {
        if (window == nullptr)
            return nullptr;
        auto* root = dynamic_cast<MeasurementPopupRoot*> (window->getContentComponent());
        return root != nullptr ? &root->getContent() : nullptr;
    }

    /** The popup content of a slot, its clocks the rig's from the counter's present on (it started earlier). */
    template <typename Window>
    MeasurementPopupContent& popup (OwnerSafePointer<Window>& slot)
    {
        auto* content = contentOf (slot.get());
        syncNow();
        takeTime (content->run, content->getCountdown());
        return *content;
    }

    template <typename Window>
    std::function<Measuring()> follow (OwnerSafePointer<Window>& slot) const
    {
        return [this, &slot]() -> Measuring
        {
            if (auto* c = contentOf (slot.get()); c != nullptr && ! slot->isDismissed())
                return {c, &c->getCountdown()};
            return {};
        };
    }

    AutoGainWindow* launchAutoGain (Place& strip)
    {
        auto* window = kordan2::launchAutoGain (*page, strip);
        popup (windows().autoGainWindow);
        return window;
    }

    DenoiseWindow* launchDenoise (Place& strip)
    {
        page->denoiseSwitch.setToggleState (true, juce::dontSendNotification);
        auto* window = kordan2::launchDenoise (*page, strip, page->denoiseSwitch);
        if (window != nullptr)
            popup (windows().denoiseWindow);
        return window;
    }

    juce::String barText (MeasurementPopupContent& content) const
    {
        return content.root->informationBar.messageLabel.getText();
    }
};

TEST_F (MeasurementLaunches, theWizardOpensInMeasurementModeAndLeavesItWhenClosed)
{
    page->autoSetupButton.setToggleState (true, juce::dontSendNotification);
    auto* window = launchAutoSetup (*page, page->caption, &page->autoSetupButton);
    ASSERT_NE (window, nullptr);

    EXPECT_EQ (commands(), std::vector<std::uint16_t>{C::enterMeasurementMode}) << "sent before anything is shown";
    EXPECT_EQ (window->getName(), "Autosetup wizard");
    EXPECT_EQ (window->getContentComponent()->getBounds().getWidth(), 945);
    EXPECT_EQ (window->getContentComponent()->getBounds().getHeight(), 593);
    EXPECT_FALSE (window->isResizable());
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getFrame()->getCurrentPage(), P::TypeChoice);
    EXPECT_FALSE (window->getFrame()->backButton.isVisible());
    EXPECT_TRUE (page->overlayShown);
    EXPECT_EQ (page->overlayType, AutosetupOverlay);
    EXPECT_FALSE (page->autoSetupButton.isEnabled());
    EXPECT_FALSE (page->autoSetupButton.getToggleState());
    EXPECT_TRUE (page->processing) << "processing runs again";

    window->closeButtonPressed();
    pumpMessages();
    EXPECT_EQ (windows().autoSetupWindow.get(), nullptr);
    EXPECT_EQ (commands(), (std::vector<std::uint16_t>{C::enterMeasurementMode, C::leaveMeasurementMode}));
    EXPECT_FALSE (page->overlayShown);
    EXPECT_TRUE (page->autoSetupButton.isEnabled());
}

TEST_F (MeasurementLaunches, theStripsMeasureTheirOwnChannel)
{
    const struct
    {
        bool denoise;
        bool instrument;
        std::uint16_t command;
        InputChannelOverlayType overlay;
        const char* title;
    } rows[] = {
        {false, false, C::autoGainMic, AutogainOverlay, "Autogain"},
        {false, true, C::autoGainInst, AutogainOverlay, "Autogain"},
        {true, false, C::denoiseMic, DenoiseOverlay, "Denoise"},
        {true, true, C::denoiseInst, DenoiseOverlay, "Denoise"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.command);
        auto& strip = r.instrument ? page->instrumentStrip : page->microphoneStrip;
        juce::DocumentWindow* window =
            r.denoise ? static_cast<juce::DocumentWindow*> (launchDenoise (strip)) : launchAutoGain (strip);
        ASSERT_NE (window, nullptr);
        advance (100);
        EXPECT_EQ (commands().back(), r.command);
        EXPECT_EQ (window->getName(), r.title);
        EXPECT_EQ (window->getCloseButton(), nullptr) << "a popup cannot be closed while it measures";
        EXPECT_TRUE (page->overlayShown);
        EXPECT_EQ (page->overlayType, r.overlay);
    }
}

TEST_F (MeasurementLaunches, aSuccessfulPopupClosesItselfReportsOnceAndLeavesMeasurementMode)
{
    for (bool denoise : {false, true})
    {
        SCOPED_TRACE (denoise ? "denoise" : "automatic gain");
        const auto before = commands().size();
        if (denoise)
            launchDenoise (page->microphoneStrip);
        else
            launchAutoGain (page->microphoneStrip);
        if (denoise)
            advance (8000, follow (windows().denoiseWindow));
        else
            advance (8000, follow (windows().autoGainWindow));
        pumpMessages();

        EXPECT_EQ (windows().autoGainWindow.get(), nullptr);
        EXPECT_EQ (windows().denoiseWindow.get(), nullptr);
        const auto all = commands();
        const std::vector<std::uint16_t> sent (all.begin() + (long)before, all.end());
        EXPECT_EQ (sent, (std::vector<std::uint16_t>{C::enterMeasurementMode, denoise ? C::denoiseMic : C::autoGainMic,
                                                     C::leaveMeasurementMode}));
        EXPECT_FALSE (page->overlayShown);
        if (denoise)
        {
            EXPECT_TRUE (page->denoiseSwitch.getToggleState());
        }
        else
        {
            EXPECT_NEAR (setting<std::int16_t> ("mic/gain") / 256.0, 26.0, 0.01);
        }
    }
}

TEST_F (MeasurementLaunches, switchingDenoiseOffOpensNothing)
{
    page->denoiseSwitch.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (kordan2::launchDenoise (*page, page->microphoneStrip, page->denoiseSwitch), nullptr);
    advance (60);
    EXPECT_TRUE (commands().empty());
    EXPECT_FALSE (page->overlayShown);
}

// Fault: commands reach the interface exactly once, and no tick runs beside the device thread's.
TEST_F (MeasurementLaunches, commandsReachTheInterfaceOnceAndNoTickRacesTheDeviceThread)
{
    page->useDeviceThread();
    ASSERT_TRUE (testing_support::waitFor ([this] { return device->ticks > 5; }));

    kordan2::launchAutoGain (*page, page->microphoneStrip); // real clocks: polls every 200 ms
    ASSERT_NE (windows().autoGainWindow.get(), nullptr);
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (windows().autoGainWindow.get() != nullptr && juce::Time::getMillisecondCounter() < end)
    {
        clock.advance (std::chrono::milliseconds (40)); // the interface's time runs four times as fast
        juce::dispatchNextMessageOnSystemQueue (true);
        page->getTreeData().update();
        juce::Thread::sleep (10);
    }
    EXPECT_EQ (windows().autoGainWindow.get(), nullptr) << "the measurement ended";
    EXPECT_EQ (commands(),
               (std::vector<std::uint16_t>{C::enterMeasurementMode, C::autoGainMic, C::leaveMeasurementMode}));
    EXPECT_EQ (device->overlaps, 0);
    EXPECT_TRUE (page->thread->isThreadRunning());
}

// Fault: every measurement has a time-out that ends as a failure with a Close button.
TEST_F (MeasurementLaunches, aPopupThatNeverEndsTimesOutIntoAFailureWithClose)
{
    iface->setMeasurementOutcome (Outcome::neverEnds);
    const struct
    {
        bool denoise;
        int ms;
    } rows[] = {{false, 31000}, {true, 13000}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.denoise ? "denoise" : "automatic gain");
        MeasurementPopupContent* content;
        if (r.denoise)
        {
            launchDenoise (page->instrumentStrip);
            content = contentOf (windows().denoiseWindow.get());
            advance (r.ms - 1000, follow (windows().denoiseWindow));
            EXPECT_FALSE (content->getCloseButton().isVisible()) << "not before its time";
            advance (1000, follow (windows().denoiseWindow));
        }
        else
        {
            launchAutoGain (page->instrumentStrip);
            content = contentOf (windows().autoGainWindow.get());
            advance (r.ms, follow (windows().autoGainWindow));
        }
        EXPECT_TRUE (content->getCloseButton().isVisible());
        EXPECT_EQ (barText (*content), "The measurement did not finish. Please repeat measurement.");
        EXPECT_TRUE (page->overlayShown) << "until Close";

        const auto leaves = count (C::leaveMeasurementMode);
        content->onQuitButtonClicked();
        pumpMessages();
        EXPECT_EQ (windows().autoGainWindow.get(), nullptr);
        EXPECT_EQ (windows().denoiseWindow.get(), nullptr);
        EXPECT_FALSE (page->overlayShown);
        EXPECT_EQ (count (C::leaveMeasurementMode), leaves + 1);
        if (r.denoise)
        {
            EXPECT_FALSE (page->denoiseSwitch.getToggleState());
        }
    }
}

// Fault: any teardown of an active measurement sends the stop command once; a replaced
// wizard goes before the new one sends its start.
TEST_F (MeasurementLaunches, everyTeardownLeavesMeasurementModeOnce)
{
    const struct
    {
        const char* what;
        std::function<void (MeasurementLaunches&)> open;
        std::function<void (MeasurementLaunches&)> tearDown;
        std::vector<std::uint16_t> commands;
    } cases[] = {
        {"the wizard closed by its button while it measures",
         [] (auto& t)
         {
             auto* frame = launchAutoSetup (*t.page, t.page->caption, &t.page->autoSetupButton)->getFrame();
             frame->wizardType = AutoSetupType::microphone;
             frame->switchToView (P::SoundTest);
             dynamic_cast<AutoSetupMeasurementPanel*> (frame->getCurrentPanel())->onStartMeasureButtonClicked();
             t.advance (1000);
         },
         [] (auto& t) { t.windows().autoSetupWindow->closeButtonPressed(); },
         {C::enterMeasurementMode, C::autoGainMic, C::leaveMeasurementMode}},
        {"the wizard replaced by a new one",
         [] (auto& t) { launchAutoSetup (*t.page, t.page->caption, &t.page->autoSetupButton); },
         [] (auto& t) { launchAutoSetup (*t.page, t.page->caption, &t.page->autoSetupButton); },
         {C::enterMeasurementMode, C::leaveMeasurementMode, C::enterMeasurementMode}},
        {"the wizard's page rebuilt (its processing stopped first)",
         [] (auto& t) { launchAutoSetup (*t.page, t.page->caption, &t.page->autoSetupButton); },
         [] (auto& t)
         {
             t.page->pauseProcessing();
             t.page.reset();
         },
         {C::enterMeasurementMode, C::leaveMeasurementMode}},
        {"a popup's page rebuilt while it measures",
         [] (auto& t) { t.launchAutoGain (t.page->microphoneStrip); },
         [] (auto& t) { t.page.reset(); },
         {C::enterMeasurementMode, C::autoGainMic, C::leaveMeasurementMode}},
        {"a popup replaced by another of its kind",
         [] (auto& t) { t.launchDenoise (t.page->microphoneStrip); },
         [] (auto& t) { t.launchDenoise (t.page->instrumentStrip); },
         {C::enterMeasurementMode, C::denoiseMic, C::leaveMeasurementMode, C::enterMeasurementMode, C::denoiseInst}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (page == nullptr)
            page = std::make_unique<TestPage> (*device);
        const auto before = commands().size();
        c.open (*this);
        advance (100);
        c.tearDown (*this);
        pumpMessages();
        if (page == nullptr)
            page = std::make_unique<TestPage> (*device);
        for (int i = 0; i < 5; ++i)
            cycle(); // a stray command would show now
        const auto all = commands();
        EXPECT_EQ (std::vector<std::uint16_t> (all.begin() + (long)before, all.end()), c.commands);
        page->windows.closeAll();
        advance (60);
    }
}

// Fault: after a failed denoise measurement the switch, the property and the interface agree;
// a measurement that does not succeed puts back the mute and the gain it changed.
TEST_F (MeasurementLaunches, aFailedOrAbandonedMeasurementLeavesNothingChanged)
{
    value (id::Microphone, id::Mute) = true;
    value (id::Microphone, id::Denoise) = true; // as the switch writes it before the launch
    advance (60);
    iface->setMeasurementOutcome (Outcome::tooQuiet);
    launchDenoise (page->microphoneStrip);
    advance (1000, follow (windows().denoiseWindow));
    EXPECT_EQ (setting<std::uint8_t> ("mic/mute"), 0) << "unmuted to measure";
    advance (6000, follow (windows().denoiseWindow));

    auto* content = contentOf (windows().denoiseWindow.get());
    EXPECT_EQ (barText (*content), "Background noise too loud! Please repeat measurement.");
    EXPECT_EQ (setting<std::uint8_t> ("mic/expander_enabled"), 0) << "noise reduction off again";
    EXPECT_FALSE (static_cast<bool> (value (id::Microphone, id::Denoise).getValue()));
    EXPECT_EQ (setting<std::uint8_t> ("mic/mute"), 1) << "muted again";
    content->onQuitButtonClicked();
    pumpMessages();
    EXPECT_FALSE (page->denoiseSwitch.getToggleState());

    // An automatic gain abandoned half-way (its page rebuilt) puts the gain back.
    iface->setMeasurementOutcome (Outcome::succeed);
    value (id::Instrument, id::Volume) = 10.0;
    advance (60);
    launchAutoGain (page->instrumentStrip);
    advance (2600, follow (windows().autoGainWindow));
    EXPECT_GT (setting<std::int16_t> ("inst/gain") / 256.0, 11.0);
    page.reset();
    EXPECT_NEAR (setting<std::int16_t> ("inst/gain") / 256.0, 10.0, 0.01);

    // So does the wizard's sound test when the wizard is closed while it runs.
    page = std::make_unique<TestPage> (*device);
    value (id::Microphone, id::Volume) = 20.0;
    advance (60);
    auto* frame = launchAutoSetup (*page, page->caption, &page->autoSetupButton)->getFrame();
    frame->wizardType = AutoSetupType::microphone;
    frame->switchToView (P::SoundTest);
    dynamic_cast<AutoSetupMeasurementPanel*> (frame->getCurrentPanel())->onStartMeasureButtonClicked();
    advance (2600);
    EXPECT_GT (setting<std::int16_t> ("mic/gain") / 256.0, 21.0);
    windows().autoSetupWindow->closeButtonPressed();
    pumpMessages();
    advance (1000);
    EXPECT_NEAR (setting<std::int16_t> ("mic/gain") / 256.0, 20.0, 0.01);
}

// Fault: an interface lost at the opener's direct tick gives a warning, and processing runs again.
TEST_F (MeasurementLaunches, anInterfaceLostAtTheOpenerGivesAWarningAndProcessingRunsAgain)
{
    page->useDeviceThread();
    bus.remove (iface);
    const auto resumes = page->resumes;

    launchAutoGain (page->microphoneStrip);
    auto* content = contentOf (windows().autoGainWindow.get());
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (barText (*content), "The interface did not answer. Please check its connection and try again.");
    EXPECT_TRUE (content->getCloseButton().isVisible());
    EXPECT_FALSE (content->run.isMeasuring()) << "nothing was started";
    EXPECT_EQ (page->resumes, resumes + 1);
    EXPECT_TRUE (page->thread->isThreadRunning());

    auto* wizard = launchAutoSetup (*page, page->caption, &page->autoSetupButton);
    EXPECT_TRUE (wizard->getFrame()->informationBar.isVisible());
    EXPECT_TRUE (page->thread->isThreadRunning());
}

// Fault: windows that close themselves from their own callbacks are deleted afterwards.
TEST_F (MeasurementLaunches, finishClosesTheWizardFromTheMessageLoop)
{
    auto* window = launchAutoSetup (*page, page->caption, &page->autoSetupButton);
    auto* frame = window->getFrame();
    frame->wizardType = AutoSetupType::microphoneAndInstrument;
    frame->switchToView (P::Confirmation);
    juce::Component::SafePointer<AutoSetupWindow> held (window);

    dynamic_cast<AutoSetupConfirmationPanel*> (frame->getCurrentPanel())->onFinishButtonClicked();
    EXPECT_NE (held.getComponent(), nullptr) << "still there while the click is handled";
    EXPECT_FALSE (window->isVisible());
    pumpMessages();
    EXPECT_EQ (held.getComponent(), nullptr);
    EXPECT_EQ (count (C::leaveMeasurementMode), 1);
}
} // namespace
