/*
 * Tests the power-cycle window that a Kordan2 settings change opens. The window is modal and of
 * fixed size, and its content fills a progress bar over waitingTicks timer calls before it shows
 * Cancel and OK. The fixture's fake endpoint logs commands, and commandsSent compares what went
 * out after OK, after Cancel, after the page is removed or when the endpoint fails. Windows are
 * created with new and delete themselves from the message loop. The WindowRef SafePointers then
 * become null, which is what pumpUntil waits for.
 */
#include "Kordan2SettingsFixture.h"

#include "surface/kordan2/Kordan2AudioSettings.h"
#include "surface/kordan2/Kordan2PowerCycleWindow.h"

#include <limits>

namespace
{
using namespace kordan2_testing;
using sorvik::component::kordan2::AudioSettingsComponent;
using sorvik::component::kordan2::PowerCycleComponent;
using sorvik::component::kordan2::PowerCycleWindow;
using Commands = std::vector<std::uint16_t>;
using WindowRef = juce::Component::SafePointer<PowerCycleWindow>;

/** Opens the window on the page and lets its four seconds pass. */
PowerCycleWindow& openReady (Kordan2Component& page, int wantedMode, std::optional<std::uint16_t> before = std::nullopt)
{
    // Runs the content's timer waitingTicks times by hand so the buttons can be answered at once;
    // only a reference is returned because the window deletes itself later.
    auto* window = new PowerCycleWindow (page, wantedMode, "Switch?", before);
    for (int i = 0; i < PowerCycleComponent::waitingTicks; ++i)
        window->getContent().timerCallback();
    return *window;
}

TEST_F (Kordan2Settings, thePowerCycleWindowFillsItsBarForFourSecondsBeforeItOffersCancelAndOK)
{
    build();
    auto* window = new PowerCycleWindow (*page, 1, "Switch?");
    auto& content = window->getContent();

    // The title is the same whatever the message, and the window has no native title bar and no
    // close, minimise or maximise button.
    EXPECT_EQ (window->getName(), "macOS streaming mode");
    EXPECT_EQ (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton, 0);
    EXPECT_FALSE (window->isUsingNativeTitleBar()) << "a title bar of its own, without any button";
    EXPECT_EQ (window->getCloseButton(), nullptr);
    EXPECT_EQ (window->getMinimiseButton(), nullptr);
    EXPECT_EQ (window->getMaximiseButton(), nullptr);
    EXPECT_FALSE (window->isResizable());
    EXPECT_TRUE (window->isCurrentlyModal());
    EXPECT_EQ (content.getWidth(), 350);

    // Each tick before the last one adds 1/40 to the progress, so tick 20 shows 0.5; meanwhile the
    // bar stays and neither button shows.
    for (int tick = 1; tick < PowerCycleComponent::waitingTicks; ++tick)
    {
        content.timerCallback();
        EXPECT_DOUBLE_EQ (content.getProgress(), tick / 40.0);
    }
    EXPECT_TRUE (content.getProgressBar().isVisible());
    EXPECT_FALSE (content.getOKButton().isShowing()) << "nothing can be answered during the wait";
    EXPECT_FALSE (content.getCancelButton().isShowing());

    // The final tick swaps the bar for the two buttons, with Cancel to the left of OK.
    content.timerCallback();
    EXPECT_FALSE (content.getProgressBar().isVisible());
    EXPECT_TRUE (content.getOKButton().isVisible());
    EXPECT_TRUE (content.getCancelButton().isVisible());
    EXPECT_LT (content.getCancelButton().getX(), content.getOKButton().getX());
}

TEST_F (Kordan2Settings, powerCycleOKSendsEachCommandOnceInOrderAndOnlyWhatTheInterfaceNeeds)
{
    // Each row gives the mode the interface reports, the mode asked for, an optional command to
    // send first, and the exact commands expected: a factory reset goes before any switch, and no
    // switch goes when the modes already match.
    const struct
    {
        const char* what;
        int deviceMode, wantedMode;
        std::optional<std::uint16_t> before;
        Commands sent;
    } cases[] = {
        {"mode 0 to 1", 0, 1, std::nullopt, {Command::switchToDeviceMode1}},
        {"mode 1 to 0", 1, 0, std::nullopt, {Command::switchToDeviceMode0}},
        {"already in the wanted mode", 0, 0, std::nullopt, {}},
        {"factory reset in mode 1", 1, 0, Command::factoryReset, {Command::factoryReset, Command::switchToDeviceMode0}},
        {"factory reset already in mode 0", 0, 0, Command::factoryReset, {Command::factoryReset}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Empties the endpoint's log so that commandsSent sees only this row's commands.
        endpoint.takeLog();
        buildInMode (c.deviceMode);
        WindowRef window (&openReady (*page, c.wantedMode, c.before));

        window->getContent().getOKButton().triggerClick();
        // OK deletes the window from the message loop, and the row waits for that before letting
        // the page run.
        ASSERT_TRUE (pumpUntil ([&] { return window == nullptr; }));
        takeOver(); // the commands went with the page paused; it runs again afterwards
        // Five more cycles would expose any repeated or delayed command.
        for (int i = 0; i < 5; ++i)
            cycle(); // nothing more goes out
        EXPECT_EQ (commandsSent(), c.sent);

        page->StopProcessing();
        page.reset();
    }
}

TEST_F (Kordan2Settings, powerCycleCancelSendsNothingAndTheWindowGoesAfterItsHandlerHasReturned)
{
    buildInMode (0);
    WindowRef window (&openReady (*page, 1, Command::factoryReset));

    // When the handler is called directly, the window is hidden at once but still exists until the
    // loop runs, and the factory reset it was armed with is not sent.
    window->getContent().onCancelButtonClicked();
    EXPECT_NE (window, nullptr) << "deleted from the message loop, not inside its own handler";
    EXPECT_FALSE (window->isVisible());
    EXPECT_TRUE (pumpUntil ([&] { return window == nullptr; }));

    // A second window, opened after the first is gone, sends only its switch to mode 1 on OK, so
    // the cancelled reset left nothing behind.
    WindowRef second (&openReady (*page, 1));
    second->getContent().onOKButtonClicked();
    EXPECT_NE (second, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return second == nullptr; }));
    EXPECT_EQ (commandsSent(), Commands{Command::switchToDeviceMode1});
}

TEST_F (Kordan2Settings, powerCycleEndsOnlyByItsButtonsNeitherEscapeNorTheWindowManagersCloseDoAnything)
{
    buildInMode (0);
    using Request = std::function<void (PowerCycleWindow&)>;
    // Builds a request that sends the key straight to the window's peer, as a key press from the
    // desktop would.
    const auto key = [] (juce::KeyPress k) { return [k] (PowerCycleWindow& w) { w.getPeer()->handleKeyPress (k); }; };
    const struct
    {
        const char* what;
        Request request;
    } requests[] = {
        {"Escape", key (juce::KeyPress (juce::KeyPress::escapeKey))},
        {"Alt+Escape", key (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0))},
        {"the window manager's close", [] (PowerCycleWindow& w) { w.userTriedToCloseWindow(); }},
    };
    for (const auto& [what, request] : requests)
    {
        SCOPED_TRACE (what);
        WindowRef window (new PowerCycleWindow (*page, 1, "Switch?"));
        ASSERT_NE (window->getPeer(), nullptr);
        // Each request is tried during the wait and again after waitingTicks, and both times the
        // window must stay visible and modal.
        for (const bool answerable : {false, true})
        {
            if (answerable)
                for (int i = 0; i < PowerCycleComponent::waitingTicks; ++i)
                    window->getContent().timerCallback();
            request (*window);
            sorvik::test::pumpMessages();
            ASSERT_NE (window, nullptr) << (answerable ? "closed once it could be answered" : "closed during its wait");
            EXPECT_TRUE (window->isVisible());
            EXPECT_TRUE (window->isCurrentlyModal());
        }
        // Only Cancel ends it; the cycle afterwards shows that none of the requests sent anything.
        window->getContent().getCancelButton().triggerClick();
        EXPECT_TRUE (pumpUntil ([&] { return window == nullptr; }));
    }
    takeOver();
    cycle();
    EXPECT_EQ (commandsSent(), Commands{});
}

TEST_F (Kordan2Settings, powerCycleOKAfterThePageHasGoneSendsNothing)
{
    buildInMode (0);
    WindowRef window (&openReady (*page, 1));
    // The page is stopped and destroyed while the window is open, and OK must then send nothing
    // yet still let the window go.
    page->StopProcessing();
    page.reset();

    window->getContent().onOKButtonClicked();
    EXPECT_TRUE (pumpUntil ([&] { return window == nullptr; }));
    EXPECT_EQ (commandsSent(), Commands{});
}

TEST_F (Kordan2Settings, powerCycleFailuresAreShownInTheWindowAndNothingFollowsThem)
{
    // An interface that refuses the command message: the reset does not go, so neither does the switch.
    buildInMode (1);
    // Fails only host-to-device requests carrying triggersRequest, so reads still succeed while
    // every command is refused.
    endpoint.failWhen = [] (const SRK::SetupPacket& s) { return ! s.isDeviceToHost() && s.value == triggersRequest; };
    WindowRef window (&openReady (*page, 0, Command::factoryReset));
    auto& content = window->getContent();
    // With the reset refused, the switch is not tried; the content becomes an error view whose
    // only button is Cancel, relabelled Close.
    content.onOKButtonClicked();
    EXPECT_TRUE (content.getMessageLabel().getText().contains ("did not answer"));
    EXPECT_EQ (content.getCancelButton().getButtonText(), "Close");
    EXPECT_FALSE (content.getOKButton().isVisible());
    endpoint.failWhen = nullptr;
    content.onCancelButtonClicked();
    EXPECT_TRUE (pumpUntil ([&] { return window == nullptr; }));
    // Letting the page run afterwards shows that nothing was queued for later.
    takeOver();
    cycle();
    EXPECT_EQ (commandsSent(), Commands{})
        << "the window said that the reset failed: neither it nor the switch goes later";

    // A product id that is neither mode: the mode cannot be read.
    page->StopProcessing();
    page.reset();
    endpoint.takeLog();
    auto odd = kordan2Info();
    // Product id 10 matches neither mode, so OK reports an unrecognized mode and sends nothing.
    odd.productId = 10;
    build (odd);
    WindowRef unknown (&openReady (*page, 0));
    unknown->getContent().onOKButtonClicked();
    EXPECT_TRUE (unknown->getContent().getMessageLabel().getText().contains ("Device mode not recognized"));
    EXPECT_EQ (commandsSent(), Commands{});
}

TEST_F (Kordan2Settings, thePowerCycleWindowKeepsItsSizeAndPlacesWhateverTheMessage)
{
    build();
    const struct
    {
        juce::String message;
        // Marks the program's own messages, whose lines must fit; the long foreign line is placed
        // but its width is not limited.
        bool ownText;
    } cases[] = {
        {AudioSettingsComponent::switchMessage (true), true},
        {AudioSettingsComponent::switchMessage (false), true},
        {SettingsComponent::factoryResetQuestion (true), true},
        {"A much longer line than the program's own, as a translation may have", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        auto* window = new PowerCycleWindow (*page, 0, c.message);
        auto& content = window->getContent();
        const auto& label = content.getMessageLabel();
        // The content is 350 by 160 for any message; the label starts at x 94 and keeps a width of
        // 350, so its right edge at 444 lies past the window.
        EXPECT_EQ (content.getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 350, 160));
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (94, 5, 350, 100)) << "it runs past the window's edge";
        EXPECT_EQ (content.getProgressBar().getBounds(), juce::Rectangle<int> (50, 110, 250, 6));
        EXPECT_EQ (content.getCancelButton().getBounds(), juce::Rectangle<int> (50, 110, 105, 25));
        EXPECT_EQ (content.getOKButton().getBounds(), juce::Rectangle<int> (200, 110, 105, 25));
        // The program's own lines show whole in the 256 pixels the window leaves them.
        const int shownWidth = c.ownText ? 350 - 94 : std::numeric_limits<int>::max();
        // Each line's width plus the label's left border must fit in 350 - 94 = 256 pixels, while
        // for the foreign line the limit is INT_MAX.
        for (const auto& line : juce::StringArray::fromLines (c.message))
            EXPECT_LE (label.getBorderSize().getLeft() + label.getFont().getStringWidth (line), shownWidth) << line;
        // close removes each window before the next row opens one.
        window->close();
    }
}
} // namespace
