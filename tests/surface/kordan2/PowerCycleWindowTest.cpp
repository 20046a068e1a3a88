/*
 * Exercises the window that power-cycles the Kordan 2 into another device mode or runs a factory
 * reset, against an emulated interface and page. The window is created with new and goes away by
 * itself once closed. Tests drive its content's timer by hand to pass the opening wait, press OK
 * or Cancel, and run page ticks, which play the device thread and carry a posted command out to
 * the interface. Results are read from the emulator's count of command writes, its pending
 * command, its mode after it reattaches, and an LED brightness that a factory reset restores.
 */
#include "Kordan2Rig.h"

#include "surface/kordan2/Kordan2AudioSettings.h"
#include "surface/kordan2/Kordan2PowerCycleWindow.h"
#include "surface/kordan2/Kordan2SettingsComponent.h"

namespace sorvik::test
{
namespace
{
    using component::kordan2::PowerCycleComponent;
    using component::kordan2::PowerCycleWindow;
    namespace Command = K2::Command;

    class PowerCycleWindowTest : public ShellTest
    {
    protected:
        void TearDown() override
        {
            // Closes any window a failed assertion left open, so a modal window from this test
            // cannot capture the next one.
            closeModalWindows();
            ShellTest::TearDown();
        }

        /** Opens the window and lets its four seconds pass. */
        PowerCycleWindow& openReady (StandInPage& page, int wantedMode,
                                     std::optional<std::uint16_t> before = std::nullopt)
        {
            // Not owned here, because the window deletes itself after closing. Callers that must
            // see it go wrap it in a SafePointer.
            auto* window = new PowerCycleWindow (page, wantedMode, "Switch?", before);
            // Calls the timer waitingTicks times directly instead of waiting; the first test shows
            // this is the tick on which OK and Cancel appear.
            for (int i = 0; i < PowerCycleComponent::waitingTicks; ++i)
                window->getContent().timerCallback();
            return *window;
        }

        /** Runs the device thread's ticks and the message loop until the window has gone. */
        static bool tickUntilClosed (StandInPage& page, juce::Component::SafePointer<PowerCycleWindow> window)
        {
            // Each poll ticks the page first, so a command posted by OK is written and the window
            // can go. The helper returns false if the window still exists at the 2000 limit given
            // to pumpUntil.
            return pumpUntil (
                [&]
                {
                    page.tick();
                    return window == nullptr;
                },
                2000);
        }
    };

    TEST_F (PowerCycleWindowTest, fillsItsBarForFourSecondsBeforeItOffersCancelAndOK)
    {
        EmulatedKordan2 k2;
        StandInPage page (k2.device.get());
        auto* window = new PowerCycleWindow (page, 1, "Switch?");
        auto& content = window->getContent();

        // The title names the mode even though only the message text was passed in.
        EXPECT_EQ (window->getName(), "macOS streaming mode");
        // With no close button, no resizing and modal state, the buttons shown after the wait are
        // the only way out.
        EXPECT_EQ (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton, 0);
        EXPECT_FALSE (window->isResizable());
        EXPECT_TRUE (window->isCurrentlyModal());
        EXPECT_EQ (content.getBounds().getWidth(), 350);

        // Progress after tick n is n / 40, from 0.025 up to just under 1. The loop stops one short
        // so the final tick's switch to buttons can be checked on its own.
        for (int tick = 1; tick < PowerCycleComponent::waitingTicks; ++tick)
        {
            content.timerCallback();
            EXPECT_DOUBLE_EQ (content.getProgress(), tick / 40.0);
        }
        EXPECT_TRUE (content.getProgressBar().isVisible());
        EXPECT_FALSE (content.getOKButton().isShowing()) << "nothing can be answered during the wait";
        EXPECT_FALSE (content.getCancelButton().isShowing());

        content.timerCallback();
        EXPECT_FALSE (content.getProgressBar().isVisible());
        EXPECT_TRUE (content.getOKButton().isVisible());
        EXPECT_TRUE (content.getCancelButton().isVisible());
        EXPECT_LT (content.getCancelButton().getX(), content.getOKButton().getX());
        EXPECT_EQ (content.getOKButton().getButtonText(), "OK");
    }

    // A plain switch writes one command, and none is written if the interface is already in the
    // wanted mode. A reset writes itself, plus the switch to mode 0 when starting from mode 1. A
    // reset is recognised by brightness returning from 40 to 80.
    TEST_F (PowerCycleWindowTest, okSendsEachCommandOnceInOrderAndOnlyWhatTheInterfaceNeeds)
    {
        const struct
        {
            const char* what;
            int deviceMode, wantedMode;
            std::optional<std::uint16_t> before;
            int commands;       // triggers messages written to the interface
            int modeAfter;      // the interface's mode once it has come back
            bool settingsReset; // the factory reset reached it
        } cases[] = {
            {"mode 0 to 1", 0, 1, std::nullopt, 1, 1, false},
            {"mode 1 to 0", 1, 0, std::nullopt, 1, 0, false},
            {"already in the wanted mode", 0, 0, std::nullopt, 0, 0, false},
            {"factory reset in mode 1", 1, 0, Command::factoryReset, 2, 0, true},
            {"factory reset already in mode 0", 0, 0, Command::factoryReset, 1, 0, true},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            EmulatedKordan2 k2 (c.deviceMode);
            StandInPage page (k2.device.get());
            // Sent out first, so a reset that reaches the interface is seen as the brightness
            // going back to 80.
            page.property (id::LEDBrightness).getValueObject() = 40; // a setting the reset takes back
            page.tick();
            ASSERT_EQ (k2.iface->settings().led.brightness, 40);

            auto& window = openReady (page, c.wantedMode, c.before);
            window.getContent().getOKButton().triggerClick();
            // &window converts to a SafePointer, which becomes null once the window deletes
            // itself.
            ASSERT_TRUE (tickUntilClosed (page, &window));
            // Extra ticks would expose a command written twice.
            for (int i = 0; i < 5; ++i)
                page.tick(); // nothing more goes out

            EXPECT_EQ (k2.commandWrites.load(), c.commands);
            EXPECT_EQ (k2.pendingCommand(), 0);
            // Polled because the interface detaches and reattaches around a switch, so its mode is
            // only readable later.
            EXPECT_TRUE (testing_support::waitFor (
                [&] { return k2.iface->attached() && k2.iface->deviceMode() == c.modeAfter; }))
                << "the interface comes back in mode " << c.modeAfter;
            EXPECT_EQ (k2.iface->settings().led.brightness, c.settingsReset ? 80 : 40);
        }
    }

    TEST_F (PowerCycleWindowTest, cancelSendsNothingAndTheWindowGoesOnlyAfterTheClickHasReturned)
    {
        EmulatedKordan2 k2;
        StandInPage page (k2.device.get());
        juce::Component::SafePointer<PowerCycleWindow> window (&openReady (page, 1, Command::factoryReset));

        // Called directly rather than through the button. The window hides at once, but it still
        // exists until the message loop runs, so code after the handler can still touch it.
        window->getContent().onCancelButtonClicked();
        EXPECT_NE (window, nullptr) << "deleted from the message loop, not inside its own handler";
        EXPECT_FALSE (window->isVisible());
        ASSERT_TRUE (tickUntilClosed (page, window));
        EXPECT_EQ (k2.commandWrites.load(), 0);
        EXPECT_EQ (k2.iface->deviceMode(), 0);

        // A second window on the same page shows that OK only posts the switch; the command is
        // written once the page ticks.
        juce::Component::SafePointer<PowerCycleWindow> second (&openReady (page, 1));
        second->getContent().onOKButtonClicked();
        EXPECT_NE (second, nullptr);
        EXPECT_EQ (k2.pendingCommand(), Command::switchToDeviceMode1) << "posted for the device thread";
        ASSERT_TRUE (tickUntilClosed (page, second));
    }

    TEST_F (PowerCycleWindowTest, okAfterThePageHasGoneSendsNothing)
    {
        EmulatedKordan2 k2;
        auto page = std::make_unique<StandInPage> (k2.device.get());
        juce::Component::SafePointer<PowerCycleWindow> window (&openReady (*page, 1));
        // The page is destroyed before OK is pressed, so the window must close without posting
        // anything.
        page.reset();

        window->getContent().onOKButtonClicked();
        EXPECT_TRUE (pumpUntil ([&] { return window == nullptr; }));
        EXPECT_EQ (k2.pendingCommand(), 0);
    }

    TEST_F (PowerCycleWindowTest, aCommandThatIsNeverTakenEndsInAMessageAndClose)
    {
        EmulatedKordan2 k2;
        StandInPage page (k2.device.get());
        // Occupies the device's pending command, which OK must not overwrite.
        k2.device->postCommand (Command::leaveMeasurementMode); // still waiting for the device thread
        auto& window = openReady (page, 1);
        auto& content = window.getContent();

        content.onOKButtonClicked();
        EXPECT_EQ (k2.pendingCommand(), Command::leaveMeasurementMode) << "the waiting command is not replaced";
        EXPECT_FALSE (content.getOKButton().isVisible());
        // One call past sendTimeoutTicks passes the send timeout. The window then reports failure
        // and turns Cancel into Close.
        for (int i = 0; i <= PowerCycleComponent::sendTimeoutTicks; ++i)
            content.timerCallback();

        EXPECT_TRUE (content.getMessageLabel().getText().contains ("did not take"));
        EXPECT_TRUE (content.getCancelButton().isVisible());
        EXPECT_EQ (content.getCancelButton().getButtonText(), "Close");
        // The tick takes the older command, and the switch was never queued behind it.
        page.tick();
        EXPECT_EQ (k2.pendingCommand(), 0) << "the failed switch stays unsent";
    }

    TEST_F (PowerCycleWindowTest, aModeThatCannotBeReadIsShownInTheWindowInsteadOfEndingTheProgram)
    {
        // An interface that reports neither mode's product id: asking for its mode fails.
        SRK::Emulated::Kordan2Interface::Options updating;
        // With this option, reading the mode on OK fails. The window shows the error with a Close
        // button instead of posting a command or stopping the program.
        updating.updateMode = true;
        EmulatedKordan2 k2 (updating);
        StandInPage page (k2.device.get(), 1);
        juce::Component::SafePointer<PowerCycleWindow> window (&openReady (page, 0));
        auto& content = window->getContent();

        content.onOKButtonClicked();
        EXPECT_TRUE (content.getMessageLabel().getText().contains ("Device mode not recognized"));
        EXPECT_EQ (k2.pendingCommand(), 0);
        EXPECT_EQ (content.getCancelButton().getButtonText(), "Close");
        content.onCancelButtonClicked();
        EXPECT_TRUE (pumpUntil ([&] { return window == nullptr; }));
    }

    TEST_F (PowerCycleWindowTest, everyCallersMessageFitsInsideTheWindow)
    {
        EmulatedKordan2 k2;
        StandInPage page (k2.device.get());
        using component::kordan2::AudioSettingsComponent;
        using component::kordan2::SettingsComponent;
        for (const auto& message :
             {AudioSettingsComponent::switchMessage (true), AudioSettingsComponent::switchMessage (false),
              SettingsComponent::factoryResetQuestion (true),
              juce::String ("A much longer line than any of the program's own, as a translation may have it")})
        {
            SCOPED_TRACE (message);
            // Only the layout is measured, so no timer runs before the window is closed again.
            auto* window = new PowerCycleWindow (page, 0, message);
            const auto& content = window->getContent();
            const auto& label = content.getMessageLabel();
            // The room for text is the label's width minus its left and right border. Each line of
            // the message must fit that room, and the line count times the font height must fit
            // the label's height.
            const int room = label.getWidth() - label.getBorderSize().getLeftAndRight();
            EXPECT_LE (label.getRight(), content.getWidth());
            for (const auto& line : juce::StringArray::fromLines (message))
                EXPECT_LE (label.getFont().getStringWidth (line), room) << line;
            EXPECT_LE (label.getFont().getHeight() * (float)juce::StringArray::fromLines (message).size(),
                       (float)label.getHeight());
            window->close();
        }
    }
} // namespace
} // namespace sorvik::test
