/*
 * Tests the controller that installs a firmware file picked by the user, driving it against a
 * FakeDevice and a FakeHost and pumping the message loop until its state or its exit callback
 * shows a result. The fixture writes a firmware file and opens a controller whose onChanged and
 * onExit handlers copy what it reports into fixture fields. It also offers waits for the end of
 * the transfer and for exactly one exit. Tests then check the view's heading, info, percent and
 * buttons, and the host's stopped, resumed, transfersOver and busyCleared counters. Tests that
 * loop over cases reset host and exits at the start of each pass, because those fixture fields
 * would otherwise carry over from the previous pass.
 */
#include "UpdateTestSupport.h"
#include "device/emulated/EmulatedInterface.h"
#include "helpers/ThreadsRefused.h"
#include "update/FirmwareFile.h"
#include "update/LocalUpdateController.h"

namespace
{
using namespace sorvik::update;
using sorvik::test::FakeDevice;
using sorvik::test::FakeHost;
using LocalState = LocalUpdateController::State;
using LocalExit = LocalUpdateController::Exit;

struct LocalUpdate : ::testing::Test
{
    // Every call writes the same "picked.dfu" in the fixture's folder, so a later call replaces
    // the file an earlier one made; the version v goes both into the image and into the file
    // around it.
    juce::File firmwareFile (SRK::usb::FirmwareVersion v)
    {
        const auto bytes = firmware_file::make (SRK::Emulated::firmwareImage (v, 4000), SRK::sorvikVendorId, 5, v);
        auto f = folder.getFile().getChildFile ("picked.dfu");
        f.replaceWithData (bytes.data(), bytes.size());
        return f;
    }

    std::unique_ptr<LocalUpdateController> open (FakeDevice& device, const juce::File& file)
    {
        auto c = std::make_unique<LocalUpdateController> (&device, host, file, 20);
        // The handler captures the raw pointer, not the unique_ptr that is handed to the caller;
        // the controller owns the handler, so the pointer is valid whenever the handler runs.
        c->onChanged = [this, raw = c.get()]
        {
            // Only updates made while transferring are recorded, so percentWhileTransferring ends
            // as the last percent shown before the state changed, which tests compare with the
            // view afterwards.
            if (raw->getState() != LocalState::transferring)
                return;
            // The OR keeps the flag set once it is true: a single update with the button visible
            // during the transfer is enough to fail the check that none shows.
            buttonWhileTransferring = buttonWhileTransferring || raw->getView().standardButtonVisible;
            percentWhileTransferring = raw->getView().percent;
        };
        c->onExit = [this] (LocalExit e)
        {
            // A count rather than a flag lets exitedOnce notice a second exit, such as one from
            // pressing the button twice.
            ++exits;
            exit = e;
        };
        return c;
    }

    bool settled (LocalUpdateController& c)
    {
        // This returns false if pumpUntil gives up while the state is still transferring, so
        // callers ASSERT on it before reading the view of a finished transfer.
        return sorvik::test::pumpUntil ([&] { return c.getState() != LocalState::transferring; });
    }

    /** Whether the window ended, once, from the message loop, as expected. */
    bool exitedOnce (LocalExit expected = LocalExit::close)
    {
        // After the first exit, pumpMessages runs the loop further, so any second exit still
        // queued is counted before exits == 1 is checked.
        sorvik::test::pumpUntil ([&] { return exits > 0; });
        sorvik::test::pumpMessages();
        return exits == 1 && exit == expected;
    }

    sorvik::test::OwnFolder folder{"tonvane-local-update"};
    FakeHost host;
    int exits = 0;
    LocalExit exit = LocalExit::close;
    bool buttonWhileTransferring = false;
    juce::String percentWhileTransferring; // the last one shown
};

TEST_F (LocalUpdate, aNewerFileStopsThePageGoesInAndTheButtonRelaunchesTheProgram)
{
    FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    device.holdAt37 = true;
    const auto file = firmwareFile ({2, 4, 0});
    auto window = open (device, file);
    // host.stopped is already 1 when open returns: the file is checked and the page stopped before
    // the constructor hands back the window.
    EXPECT_EQ (host.stopped, 1) << "the page stops once the file has passed its check";
    EXPECT_EQ (window->getView().heading, "Updating");
    EXPECT_FALSE (window->getView().standardButtonVisible);
    // While holdAt37 is set the view reaches "37%" and stays there, so the window can be checked
    // mid-transfer before the device is released.
    ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return window->getView().percent == "37%"; }));
    EXPECT_FLOAT_EQ (static_cast<float> (window->getView().progress), 0.37f);
    EXPECT_EQ (host.transfersOver, 0) << "a quit still waits";

    device.holdAt37 = false;
    ASSERT_TRUE (settled (*window));
    EXPECT_EQ (host.transfersOver, 1) << "nothing more goes to the interface: a quit need not wait";
    EXPECT_EQ (window->getState(), LocalState::finished);
    EXPECT_EQ (window->getView().heading, "Updating");
    EXPECT_EQ (window->getView().standardButton, "Relaunch app");
    EXPECT_TRUE (window->getView().standardButtonVisible);
    EXPECT_EQ (window->getView().percent, percentWhileTransferring) << "the last value read";
    EXPECT_FALSE (buttonWhileTransferring);
    EXPECT_EQ (device.downloads, 1);
    EXPECT_TRUE (file.existsAsFile()) << "the user's file is left alone";

    // Two presses must still give only one exit, and none until the message loop runs.
    window->pressButton();
    window->pressButton();
    EXPECT_EQ (exits, 0) << "from the message loop";
    EXPECT_TRUE (exitedOnce (LocalExit::relaunch));
    EXPECT_EQ (host.resumed, 0) << "the page stays stopped: only the new instance polls the interface";
}

TEST_F (LocalUpdate, afterTheTransferTheBarAndPercentageKeepTheLastValueReadDuringIt)
{
    for (const auto& c : sorvik::test::transferEndings)
    {
        SCOPED_TRACE (c.what);
        host = {};
        exits = 0;
        FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
        c.prepare (device);
        auto window = open (device, firmwareFile ({2, 4, 0}));
        const bool held = sorvik::test::pumpUntil ([&] { return window->getView().percent == c.whileHeld; });
        // Release comes before the ASSERT on held, so a failed wait never returns with the device
        // still holding the transfer open while the window is destroyed.
        c.release (device);
        ASSERT_TRUE (held) << window->getView().percent;
        ASSERT_TRUE (settled (*window));
        c.expectShownAfter (window->getView());
    }
}

TEST_F (LocalUpdate, closingTheWindowDuringTheTransferEndsItAsItsButtonWouldOnceTheTransferIsOver)
{
    const auto file = firmwareFile ({2, 4, 0});
    for (const bool fails : {false, true})
    {
        SCOPED_TRACE (fails ? "failing" : "succeeding");
        host = {};
        exits = 0;
        FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
        device.holdAt37 = true;
        device.fails = fails;
        auto window = open (device, file);
        ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return window->getView().percent == "37%"; }));

        // abandon refuses during a transfer; instead the info line explains why and endsWhenOver
        // turns true, so the window ends by itself once the transfer is over.
        EXPECT_FALSE (window->abandon()) << "a firmware download is never cut short";
        EXPECT_TRUE (window->getView().info.contains ("cannot be stopped")) << window->getView().info;
        EXPECT_TRUE (window->endsWhenOver());
        EXPECT_EQ (window->getState(), LocalState::transferring);
        // Fifty milliseconds of pumping gives an early exit time to show; the device is still
        // held, so exits must stay 0.
        sorvik::test::pumpFor (50);
        EXPECT_EQ (exits, 0);

        device.holdAt37 = false;
        // In the failing pass as in the succeeding one, the window ends with relaunch.
        EXPECT_TRUE (exitedOnce (LocalExit::relaunch)) << "it relaunches by itself once the transfer is over";
        EXPECT_EQ (host.resumed, 0);
    }
}

TEST_F (LocalUpdate, aFileThatFailsItsCheckIsRefusedWhileThePageRunsOnAndCloseRelaunchesTheProgram)
{
    struct Case
    {
        const char* name;
        // A factory taking the fixture lets each case write or name its file inside the fixture's
        // folder when its pass begins.
        std::function<juce::File (LocalUpdate&)> file;
        const SRK::SorvikDeviceConf& model;
        const char* reason;
    };
    const Case cases[] = {
        {"damaged",
         [] (LocalUpdate& t)
         {
             auto f = t.folder.getFile().getChildFile ("bad.dfu");
             f.replaceWithText ("not firmware at all, and not long enough either");
             return f;
         },
         SRK::Kordan6::defaultConf, "Firmware file is invalid"},
        {"gone", [] (LocalUpdate& t) { return t.folder.getFile().getChildFile ("missing.dfu"); },
         SRK::Kordan6::defaultConf, "Firmware file is invalid"},
        {"for the other model",
         [] (LocalUpdate& t) {
             // A valid file; the refusal comes from the device, which is given Kordan2's
             // configuration.
             return t.firmwareFile ({2, 4, 0});
         },
         SRK::Kordan2::defaultConf, "Firmware is not meant for this device."},
    };
    for (const auto& c : cases)
    {
        host = {};
        exits = 0;
        FakeDevice device (c.model, SRK::usb::FirmwareVersion{1, 0, 0});
        auto window = open (device, c.file (*this));
        // A refused file ends the window in finished at once, inside open: the host is never
        // stopped and nothing is downloaded.
        EXPECT_EQ (window->getState(), LocalState::finished) << c.name;
        EXPECT_EQ (window->getView().heading, "Updating") << c.name;
        EXPECT_EQ (window->getView().info, c.reason) << c.name;
        EXPECT_EQ (window->getView().standardButton, "Close") << c.name;
        EXPECT_TRUE (window->getView().progressVisible) << c.name << ": the reason stands under the bar";
        EXPECT_EQ (window->getView().progress, 0.0) << c.name;
        EXPECT_EQ (window->getView().percent, "0%") << c.name;
        EXPECT_EQ (host.stopped, 0) << c.name;
        window->pressButton();
        EXPECT_TRUE (exitedOnce (LocalExit::relaunch)) << c.name;
        // Close after a refusal relaunches and leaves busyCleared at 0, unlike the abandon below,
        // which clears it once.
        EXPECT_EQ (host.busyCleared, 0) << c.name << ": the program ends with the page busy";
        EXPECT_EQ (device.downloads, 0) << c.name;
    }

    // Taken away from outside (an interface came or went), a refusal only closes: nothing was stopped.
    host = {};
    exits = 0;
    FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{1, 0, 0});
    // cases[0] writes the damaged file, so this window is refused at once.
    auto window = open (device, cases[0].file (*this));
    // With no transfer running, abandon succeeds, and the exit is close rather than relaunch.
    EXPECT_TRUE (window->abandon());
    EXPECT_TRUE (exitedOnce (LocalExit::close));
    EXPECT_EQ (host.busyCleared, 1);
}

TEST_F (LocalUpdate, firmwareThatIsNotNewerGoesInAsChosenWithoutAQuestion)
{
    const auto file = firmwareFile ({2, 4, 0});
    // The running firmware is equal to the file's 2.4.0 in one pass and newer in the other; both
    // take the file as chosen.
    for (const SRK::usb::FirmwareVersion running : {SRK::usb::FirmwareVersion{2, 4, 0}, {3, 0, 0}})
    {
        SCOPED_TRACE (::testing::Message() << "running " << running.major << "." << running.minor);
        host = {};
        exits = 0;
        FakeDevice device (SRK::Kordan6::defaultConf, running);
        auto window = open (device, file);
        EXPECT_EQ (window->getState(), LocalState::transferring);
        EXPECT_EQ (host.stopped, 1);
        // No cancel button shows, because no question is put to the user.
        EXPECT_FALSE (window->getView().cancelButtonVisible);
        ASSERT_TRUE (settled (*window));
        EXPECT_EQ (window->getView().standardButton, "Relaunch app");
        EXPECT_EQ (device.downloads, 1);
        EXPECT_EQ (device.received.major, 2);

        window->pressButton();
        EXPECT_TRUE (exitedOnce (LocalExit::relaunch));
        EXPECT_EQ (host.busyCleared, 0);
    }
}

TEST_F (LocalUpdate, afterAFailedTransferCloseRelaunchesTheProgramWhetherTheInterfaceWasWrittenOrNot)
{
    const auto file = firmwareFile ({2, 4, 0});

    FakeDevice failing (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    failing.fails = true;
    auto written = open (failing, file);
    ASSERT_TRUE (settled (*written));
    EXPECT_EQ (written->getView().heading, "Updating") << "the message line says what came of it";
    EXPECT_EQ (written->getView().info, "Firmware download failed.") << "in place of the warning";
    EXPECT_EQ (written->getView().standardButton, "Close");
    written->pressButton();
    EXPECT_TRUE (exitedOnce (LocalExit::relaunch));
    EXPECT_EQ (host.resumed, 0);

    // The thread checks again right before it writes, and here refuses what the first check took.
    host = {};
    exits = 0;
    FakeDevice refusing (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    // With acceptedChecks set to 1, the check in open passes and the thread's check before writing
    // refuses. As a result the host is stopped, yet downloads stays 0.
    refusing.acceptedChecks = 1;
    auto untouched = open (refusing, file);
    EXPECT_EQ (host.stopped, 1);
    ASSERT_TRUE (settled (*untouched));
    EXPECT_EQ (untouched->getView().heading, "Updating");
    EXPECT_EQ (untouched->getView().info, "Firmware is not meant for this device.");
    // transfersOver counts the end of the transfer even though nothing was written.
    EXPECT_EQ (host.transfersOver, 1) << "over, though it wrote nothing";
    untouched->pressButton();
    EXPECT_TRUE (exitedOnce (LocalExit::relaunch)) << "the page was stopped for the transfer: only a new start runs it";
    EXPECT_EQ (host.resumed, 0);
    EXPECT_EQ (refusing.downloads, 0);
}

TEST_F (LocalUpdate, aTransferWithoutAThreadFailsWritingNothingAndCloseRelaunchesAsAfterAnyFailure)
{
    if (! sorvik::test::ThreadsRefused::available())
        GTEST_SKIP() << "threads cannot be refused in this build";
    FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    std::unique_ptr<LocalUpdateController> window;
    {
        // While refused is in scope the controller cannot start its transfer thread, yet the
        // transfer must still settle, as downloadFailed with nothing written.
        sorvik::test::ThreadsRefused refused;
        window = open (device, firmwareFile ({2, 4, 0}));
        EXPECT_EQ (host.stopped, 1);
        ASSERT_TRUE (settled (*window));
    }
    // The outcome is downloadFailed, not a refusal, so the window shows the same text and Close
    // button as after a failed write.
    EXPECT_EQ (window->getOutcome(), sorvik::component::UpdateThread::Outcome::downloadFailed) << "never a success";
    EXPECT_EQ (window->getView().info, "Firmware download failed.");
    EXPECT_EQ (window->getView().standardButton, "Close");
    EXPECT_TRUE (window->getView().standardButtonVisible);
    EXPECT_EQ (device.downloads, 0);
    EXPECT_EQ (host.transfersOver, 1);

    window->pressButton();
    EXPECT_TRUE (exitedOnce (LocalExit::relaunch)) << "the page was stopped for the transfer: only a new start runs it";
    EXPECT_EQ (host.resumed, 0);
    EXPECT_EQ (host.busyCleared, 0);
}
} // namespace
