// The "Emulated interfaces" window on a display (the test run's virtual one): its switches
// take a user's click while a question or an update window of the program is open, which
// still blocks the program's other windows, and pull a cable that is in also while its
// interface is away re-enumerating.
#include "ShellSupport.h"

#include "app/EmulationWindow.h"
#include "device/usb/Dfu.h"
#include "update/SoftwareUpdate.h"
#include "update/UpdateHost.h"
#include "update/UpdateWindows.h"

#include <functional>
#include <string>

namespace sorvik::test
{
namespace
{
    struct NoHost : update::UpdateHost
    {
        void clearUpdateBusy() override {}
        void stopForInstall() override {}
        void resumeAfterInstall() override {}
    };

    /** A press and a release of the left button in the middle of target, as the display hands them to its window. */
    void clickAsAUserDoes (juce::Component& target)
    {
        auto* peer = target.getPeer();
        ASSERT_NE (peer, nullptr) << "run under a display (xvfb-run)";
        const auto at = peer->globalToLocal (target.getScreenBounds().getCentre().toFloat());
        const auto press = [&] (juce::ModifierKeys buttons, juce::int64 time)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    time);
        };
        const auto now = juce::Time::currentTimeMillis();
        press (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), now);
        press (juce::ModifierKeys(), now + 50);
    }

    /** Another window of the program, on the desktop, with a switch of its own. */
    struct ProgramWindow : juce::DocumentWindow
    {
        ProgramWindow()
            : juce::DocumentWindow ("Settings", juce::Colours::black, 0, true)
        {
            setUsingNativeTitleBar (true);
            switchOf.setBounds (10, 10, 200, 30);
            auto* content = new juce::Component();
            content->setSize (220, 50);
            content->addAndMakeVisible (switchOf);
            setContentOwned (content, true);
            setTopLeftPosition (40, 40);
            setVisible (true);
        }
        juce::ToggleButton switchOf{"Switch"};
    };

    bool anyUpdateWindow()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (dynamic_cast<update::UpdateWindow*> (desktop.getComponent (i)) != nullptr)
                return true;
        return false;
    }

    struct ModalCase
    {
        std::string name;
        std::function<void (update::SoftwareUpdate&, update::UpdateHost&)> open;
    };
} // namespace

using EmulationWindowTest = ShellTest;

TEST_F (EmulationWindowTest, itsSwitchesPullACableWhileAQuestionOrAnUpdateWindowBlocksTheProgramsOtherWindows)
{
    const std::vector<ModalCase> cases{
        {"a question",
         [] (update::SoftwareUpdate&, update::UpdateHost&)
         {
             juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                               .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                               .withTitle ("Delete preset?")
                                               .withButton ("Delete")
                                               .withButton ("Cancel"),
                                           nullptr);
         }},
        {"the update dialog",
         [] (update::SoftwareUpdate& updates, update::UpdateHost& host)
         {
             updates.UpdateUsingRemoteSoftwareVersion (nullptr, update::eUpdateTarget::none, host,
                                                       update::HardwareType::kordan6);
         }},
        {"the firmware update window", [] (update::SoftwareUpdate& updates, update::UpdateHost& host)
         { updates.UpdateFirmware (nullptr, "/nonexistent/kordan6.dfu", host); }},
    };

    auto iface = plugInKordan6();
    EmulationWindow emulation (bus);
    auto* cable = emulation.getSwitch (0);
    ASSERT_NE (cable, nullptr);
    ProgramWindow other;
    int otherClicks = 0;
    other.switchOf.onClick = [&] { ++otherClicks; };
    update::SoftwareUpdate updates{"5.2.2", "2.3.0"};
    NoHost host;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.open (updates, host);
        ASSERT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));

        // The program's other window stays blocked: the same click does nothing there.
        clickAsAUserDoes (other.switchOf);
        EXPECT_EQ (otherClicks, 0) << "the modal window let a click through to another window of the program";

        // The cable is pulled, and put back.
        ASSERT_TRUE (iface->attached());
        clickAsAUserDoes (*cable);
        EXPECT_FALSE (iface->attached()) << "the switch took no click";
        EXPECT_FALSE (cable->getToggleState());
        clickAsAUserDoes (*cable);
        EXPECT_TRUE (iface->attached());
        EXPECT_TRUE (cable->getToggleState());

        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState (0);
        // Gone for good before the next one opens: an update window deletes itself from the message loop.
        ASSERT_TRUE (
            pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr && ! anyUpdateWindow(); }));
    }
}

TEST_F (EmulationWindowTest, aClickWhileTheInterfaceIsAwayReenumeratingPullsItsCableAndItStaysAway)
{
    auto iface = testing_support::makeKordan6 ("K6SN0001");
    // It would take an hour to come back: the click lands while it is away, however slow the test.
    iface->timing = {std::chrono::milliseconds (5), std::chrono::hours (1)};
    bus->plugIn (iface);
    EmulationWindow emulation (bus);
    auto* cable = emulation.getSwitch (0);
    ASSERT_NE (cable, nullptr);

    // It restarts in its update mode; the switch follows it off the bus.
    bus->open (bus->list().front())
        ->transfer ({SRK::dfu::classInterfaceOut, SRK::dfu::enterUpdateMode, 0, 4, 0}, nullptr,
                    std::chrono::milliseconds (500));
    ASSERT_TRUE (pumpUntil ([&] { return ! iface->attached() && ! cable->getToggleState(); }));

    clickAsAUserDoes (*cable);
    EXPECT_FALSE (iface->cableIn()) << "the click put a cable in that was in already";
    ASSERT_TRUE (pumpUntil ([&] { return ! iface->reenumerating(); }));
    EXPECT_FALSE (iface->attached()) << "it came back with its cable pulled";
    EXPECT_FALSE (cable->getToggleState());

    clickAsAUserDoes (*cable);
    EXPECT_TRUE (iface->attached());
    EXPECT_TRUE (cable->getToggleState());
}
} // namespace sorvik::test
