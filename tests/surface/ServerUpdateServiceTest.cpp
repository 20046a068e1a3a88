// The update service as a device page runs it: its entry points, its busy flag, the page
// it stops and starts, and whole updates of emulated interfaces from the emulated server.
#include "surface/ServerUpdateService.h"

#include "surface/DeviceThread.h"
#include "surface/PageHost.h"
#include "ui/DeviceRoot.h"

#include "device/LogCapture.h"
#include "device/emulated/EmulatedSupport.h"
#include "device/kordan2/Kordan2Device.h"
#include "device/kordan6/Kordan6Device.h"
#include "helpers/DeviceFirmware.h"
#include "helpers/MessageLoop.h"
#include "tree/TreeData.h"
#include "update/FirmwareFile.h"
#include "update/Relaunch.h"
#include "update/ServerConfig.h"
#include "update/emulated/EmulatedUpdateServer.h"
#include "update/emulated/EmulatedUpdates.h"

#include <gtest/gtest.h>

namespace
{
using namespace sorvik::component;
using namespace sorvik::update;
using sorvik::test::pumpUntil;
using testing_support::waitFor;

/** The main component, as far as a page's installations go. */
struct Host : juce::Component, PageHost
{
    // Counted so tests can check how many installations the host heard start and end.
    void firmwareInstallStarted() override { ++started; }
    void firmwareInstallEnded() override { ++ended; }
    void bringWindowToFront() override {}

    int started = 0, ended = 0;
};

/**
    A page as both models use the update service: its device thread ticks the interface
    every 20 ms; it claims its busy flag for each check, offers what the check found and
    is the update host that the windows stop and run again.
*/
class Page : public juce::Component, public DeviceRoot, public UpdateHost
{
public:
    // Shows itself in the host and starts polling at once; the service is built from a fixed app
    // version and the firmware string the test passes, which the tests vary (2.3.0 against 2.4.0)
    // to make the server's release newer or not.
    Page (Host& host, SRK::SorvikDevice* d, HardwareType m, const juce::String& firmware)
        : device (d)
        , model (m)
        , thread (d)
        , service (makeUpdateService ("5.2.2", firmware))
    {
        host.addAndMakeVisible (*this);
        start();
    }
    // The service goes before the thread stops, taking any open window with it; the last test
    // expects that window gone and no installation reported to the page.
    ~Page() override
    {
        service.reset();
        stop();
    }

    /** The countdown's end: asks, and offers only something newer. */
    void automaticCheck() { check (false); }
    /** The settings' "Check for updates": asks, and shows the answer whatever it is. */
    void checkForUpdates() { check (true); }

    void installFirmware (SRK::SorvikDeviceFWHolder firmware)
    {
        // A failed claim means another check, offer or install holds the flag, and the call then
        // does nothing: no stop and no request.
        auto claim = busy->tryClaim();
        if (! claim)
            return;
        // Polling stops before the transfer starts; the tests see polling() false while the local
        // window transfers.
        stopForInstall();
        // The claim travels inside the callback and is released there, so the flag stays busy
        // until the service reports the end.
        auto held = std::make_shared<UpdateBusyFlag::Claim> (std::move (claim));
        // installs is captured by value, so a copy of the shared list taken before the page is
        // reset can still be read afterwards.
        service->installFirmware (*device, std::move (firmware), *this,
                                  [this, held, told = installs] (bool installed)
                                  {
                                      held->release();
                                      told->push_back (installed);
                                      // Only an install that didn't happen resumes polling; after
                                      // a successful one the page stays stopped, since the
                                      // relaunch follows and the interface comes back to the new
                                      // instance.
                                      if (! installed)
                                          resumeAfterInstall();
                                  });
    }

    // Assumes makeUpdateService built a ServerUpdateService; the reference cast throws
    // std::bad_cast otherwise.
    ServerUpdateService& server() const { return dynamic_cast<ServerUpdateService&> (*service); }
    UpdateWindow* window() const { return server().getWindow(); }
    bool isBusy() const { return busy->isBusy(); }
    bool polling() const { return thread.isThreadRunning(); }

    const sorvik::tree::TreeData& getTreeData() const override { return tree; }
    void clearUpdateBusy() override { busy->clear(); }
    void stopForInstall() override
    {
        // The guard makes a second call do nothing, so installFirmware and a call from the service
        // through UpdateHost stop the thread and open one ScopedFirmwareInstall between them.
        if (install == nullptr)
        {
            stop();
            install = std::make_unique<ScopedFirmwareInstall> (*this);
        }
    }
    void resumeAfterInstall() override
    {
        // Mirrors stopForInstall: nothing happens unless an install is open, so each start here
        // follows a matching stop.
        if (install != nullptr)
        {
            install.reset();
            start();
        }
    }
    // Counted so a test can see the transfer's end reported before the window closes.
    void firmwareTransferOver() override { ++transfersOver; }

    // Device thread that ticks the page's device on each work call and counts the ticks; the count
    // is atomic because the test thread reads it while polling runs.
    struct Polling : DeviceThread
    {
        explicit Polling (SRK::SorvikDevice* d)
            : DeviceThread ("DeviceThread: test")
            , device (d)
        {
        }
        // Stops the thread before the device pointer and counter it uses are destroyed.
        ~Polling() override { stopAndWait(); }
        void doDeviceWork() override
        {
            // With a null device each call does nothing and ticks stays at zero.
            if (device != nullptr)
            {
                device->tick (true);
                ++ticks;
            }
        }
        SRK::SorvikDevice* const device;
        std::atomic<int> ticks{0};
    };

    SRK::SorvikDevice* const device;
    const HardwareType model;
    Polling thread;
    // starts and stops count every start and stop, those of construction, destruction and installs
    // included; asked counts only checks whose claim succeeded.
    int starts = 0, stops = 0, asked = 0;
    /** What the service told of installations; it outlives the page. */
    std::shared_ptr<std::vector<bool>> installs = std::make_shared<std::vector<bool>>();
    int transfersOver = 0;

private:
    void start()
    {
        ++starts;
        thread.startThread();
    }
    void stop()
    {
        ++stops;
        thread.stopAndWait();
    }

    // always is true for the settings' check, which shows even an answer of nothing newer; the
    // countdown's check offers only a found target for a present device.
    void check (bool always)
    {
        auto claim = busy->tryClaim();
        if (! claim)
            return;
        ++asked;
        auto held = std::make_shared<UpdateBusyFlag::Claim> (std::move (claim));
        service->checkForUpdates (model,
                                  [this, held, always] (eUpdateTarget target)
                                  {
                                      // On an offer the claim moves into offerUpdate, so the open
                                      // window holds the flag; otherwise it stays in the holder
                                      // and ends with it, and the first test expects the flag free
                                      // once the check settles.
                                      if (always || (target != eUpdateTarget::none && device != nullptr))
                                          service->offerUpdate (device, target, *this, model, std::move (*held));
                                  });
    }

    sorvik::tree::TreeData tree;
    std::shared_ptr<UpdateBusyFlag> busy = std::make_shared<UpdateBusyFlag>();
    std::unique_ptr<UpdateService> service;
    // Non-null only between stopForInstall and resumeAfterInstall.
    std::unique_ptr<ScopedFirmwareInstall> install;
};

struct ServerUpdateServiceTest : ::testing::Test
{
    ServerUpdateServiceTest()
    {
        // Publishes the releases the checks find: 2.4.0 for the Kordan 6 and 1.13.0 for the Kordan
        // 2, as the tests' expected dialogs show.
        emulated::publishEmulatedReleases (server);
        // The program's own time-outs: a busy machine must not pass for a server that stalls.
        overrideServerConfig (server.clientConfig());
        // The relaunch action is swapped for one that counts and returns an empty Relaunch, so
        // tests can check how often an install ends in a relaunch; the previous action is restored
        // in the destructor.
        previousRelaunch = relaunchAction();
        relaunchAction() = [this]
        {
            ++relaunches;
            return Relaunch{};
        };
    }
    ~ServerUpdateServiceTest() override
    {
        // The page goes first, so its thread stops and its service and window close while the
        // relaunch counter and server configuration they may use are still in place.
        page.reset();
        relaunchAction() = previousRelaunch;
        overrideServerConfig (std::nullopt);
    }

    /**
        An emulated interface on the bus and its device object, opened as the shell opens it.
        The fixture keeps the device until the page has gone, since the page's thread ticks it.
    */
    template <typename Device>
    std::shared_ptr<Device> attach (std::shared_ptr<SRK::Emulated::EmulatedInterface> iface,
                                    const SRK::SorvikDeviceConf& conf)
    {
        // Plugging in before opening lets the backend's enumeration find the interface.
        bus->plugIn (iface);
        std::shared_ptr<Device> device = open<Device> (iface, conf);
        // Kept in devices so it outlives the page whose thread ticks it; tests that drop a device
        // erase it from here first.
        devices.push_back (device);
        return device;
    }

    // Opens a device object on an interface already on the bus without keeping it; the last test
    // uses it to reopen the interface after the relaunch.
    template <typename Device>
    std::unique_ptr<Device> open (const std::shared_ptr<SRK::Emulated::EmulatedInterface>& iface,
                                  const SRK::SorvikDeviceConf& conf)
    {
        // Each device gets its own backend, enumerated with conf, and is named by the interface's
        // vendor id, product id and serial.
        auto backend = testing_support::quickBackend (bus);
        backend->enumerate (conf);
        const auto id = iface->identity();
        auto device = std::make_unique<Device> (SRK::SorvikDeviceID{id.vendorId, id.productId, id.serial}, conf,
                                                std::move (backend));
        // EXPECT rather than ASSERT, since gtest's ASSERT macros work only in functions returning
        // void; a failed open still returns the device.
        EXPECT_TRUE (device->open (false));
        return device;
    }

    /** A checked Kordan 2 firmware of the given version, as the page hands it over. */
    static SRK::SorvikDeviceFWHolder kordan2Firmware (SRK::usb::FirmwareVersion version)
    {
        // An image of 6000 bytes for the version is wrapped as a firmware file and read back, so
        // the holder returned is one that went through the file check.
        auto check = firmware_file::fromBytes (
            firmware_file::make (SRK::Emulated::firmwareImage (version, 6000), SRK::sorvikVendorId, 4, version));
        EXPECT_TRUE (check.ok());
        return check.holder;
    }

    // Each cast yields null when no window is open or it is of the other kind; content() must only
    // be called while a remote dialog is open, and throws std::bad_cast if its content isn't an
    // UpdateComponent.
    RemoteUpdateWindow* dialog() const { return dynamic_cast<RemoteUpdateWindow*> (page->window()); }
    LocalUpdateWindow* local() const { return dynamic_cast<LocalUpdateWindow*> (page->window()); }
    UpdateComponent& content() const { return dynamic_cast<UpdateComponent&> (dialog()->getContent()); }

    bool settled()
    {
        // Pumps the message loop until the check has stopped running and returns whether that
        // happened within pumpUntil's time.
        return pumpUntil ([&] { return ! page->server().getUpdate().isChecking(); });
    }

    emulated::EmulatedUpdateServer server;
    std::shared_ptr<SRK::Emulated::EmulatedBus> bus = std::make_shared<SRK::Emulated::EmulatedBus>();
    Host host;
    std::vector<std::shared_ptr<SRK::SorvikDevice>> devices; // kept until the page has gone
    std::unique_ptr<Page> page;
    std::function<Relaunch()> previousRelaunch;
    int relaunches = 0;
};

// With 2.4.0 running nothing is newer, so no window opens and the claim ends; with 2.3.0 the
// dialog opens and holds the claim.
TEST_F (ServerUpdateServiceTest, theAutomaticCheckOffersOnlySomethingNewerAndNothingOverlapsWhileItIsOpen)
{
    auto device = attach<SRK::Kordan6::Kordan6Device> (testing_support::makeKordan6(), SRK::Kordan6::defaultConf);
    page = std::make_unique<Page> (host, device.get(), HardwareType::kordan6, "2.4.0");
    page->automaticCheck();
    EXPECT_TRUE (page->isBusy()) << "claimed before the answer";
    ASSERT_TRUE (settled());
    EXPECT_EQ (page->window(), nullptr);
    EXPECT_FALSE (page->isBusy()) << "nothing newer: free again";

    page = std::make_unique<Page> (host, device.get(), HardwareType::kordan6, "2.3.0");
    page->automaticCheck();
    ASSERT_TRUE (pumpUntil ([&] { return dialog() != nullptr; }));
    EXPECT_TRUE (page->isBusy()) << "the open dialog holds the claim";
    EXPECT_EQ (content().firmwareLabel.getText(), "firmware version 2.4.0");

    // Three more actions while the dialog is open each fail to claim the flag, so the server's
    // request count stays put and the page is never stopped.
    const auto asked = server.requests().size();
    page->automaticCheck();
    page->checkForUpdates();
    page->installFirmware ({});
    // A condition that never holds just pumps for 100 ms, giving any stray request time to reach
    // the server.
    pumpUntil ([] { return false; }, std::chrono::milliseconds (100));
    EXPECT_EQ (server.requests().size(), asked) << "a second update action ran while the dialog was open";
    EXPECT_EQ (page->stops, 0);

    // Cancel closes the dialog and gives up the claim without installing, so nothing stops or
    // relaunches.
    content().cancelButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return page->window() == nullptr; }));
    EXPECT_FALSE (page->isBusy());
    EXPECT_EQ (page->stops, 0);
    EXPECT_EQ (relaunches, 0);
}

TEST_F (ServerUpdateServiceTest, aCheckWhoseAnswerNeverEndsLetsGoOfTheClaimWithinItsTimeOuts)
{
    auto config = server.clientConfig();
    // The 1000 ms read bound never trips with a byte arriving every 50 ms; the 2000 ms bound on
    // the whole answer is what ends the check.
    config.timeouts.read = std::chrono::milliseconds (1000);
    config.timeouts.answer = std::chrono::milliseconds (2000);
    overrideServerConfig (config);
    // A byte every 50 ms keeps every read short: only the bound on the whole answer ends it.
    server.setDripDelay (std::chrono::milliseconds (50));
    server.setFault (emulated::EmulatedUpdateServer::Stage::query,
                     emulated::EmulatedUpdateServer::Fault::drippingHeader);

    auto device = attach<SRK::Kordan6::Kordan6Device> (testing_support::makeKordan6(), SRK::Kordan6::defaultConf);
    page = std::make_unique<Page> (host, device.get(), HardwareType::kordan6, "2.3.0");
    page->automaticCheck();
    EXPECT_TRUE (page->isBusy());
    // After the time-out nothing is offered, so the claim ends without a window.
    ASSERT_TRUE (pumpUntil ([&] { return ! page->isBusy(); })) << "the claim stayed with a check that never ended";
    EXPECT_EQ (page->window(), nullptr);

    server.setFault (emulated::EmulatedUpdateServer::Stage::query, emulated::EmulatedUpdateServer::Fault::none);
    page->automaticCheck();
    // asked rises only after a successful claim, so 2 shows the second check got the flag back.
    EXPECT_EQ (page->asked, 2) << "the next update may start";
    ASSERT_TRUE (pumpUntil ([&] { return dialog() != nullptr; }));
}

// 1.13.0 is the newest Kordan 2 release here, yet checkForUpdates still opens a dialog saying so;
// its OK button closes it and ends the claim.
TEST_F (ServerUpdateServiceTest, checkForUpdatesShowsThatNothingIsNewerAndItsOkEndsTheClaim)
{
    auto device = attach<SRK::Kordan2::Kordan2Device> (testing_support::makeKordan2(), SRK::Kordan2::defaultConf);
    page = std::make_unique<Page> (host, device.get(), HardwareType::kordan2, "1.13.0");
    page->checkForUpdates();
    ASSERT_TRUE (pumpUntil ([&] { return dialog() != nullptr; }));
    auto& none = dynamic_cast<UpdateComponentNoUpdates&> (dialog()->getContent());
    EXPECT_EQ (none.headingLabel.getText(), "No update available:");
    none.standardButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return page->window() == nullptr; }));
    EXPECT_FALSE (page->isBusy());
}

TEST_F (ServerUpdateServiceTest, neitherTheCheckNorTheDownloadOfWhatItFoundWritesToTheLog)
{
    // Three outcomes of an automatic check: the query failing, nothing newer, and an offer whose
    // download completes; none may write to the captured log.
    const struct
    {
        const char* what;
        const char* firmware;
        emulated::EmulatedUpdateServer::Fault query;
        bool offered;
    } cases[] = {
        {"no answer", "2.3.0", emulated::EmulatedUpdateServer::Fault::serverError, false},
        {"nothing newer", "2.4.0", emulated::EmulatedUpdateServer::Fault::none, false},
        {"newer firmware, downloaded", "2.3.0", emulated::EmulatedUpdateServer::Fault::none, true},
    };
    auto device = attach<SRK::Kordan6::Kordan6Device> (testing_support::makeKordan6(), SRK::Kordan6::defaultConf);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        server.setFault (emulated::EmulatedUpdateServer::Stage::query, c.query);
        // A fresh capture and page per case, so each case's log holds only its own check.
        testing_support::LogCapture log;
        page = std::make_unique<Page> (host, device.get(), HardwareType::kordan6, c.firmware);
        page->automaticCheck();
        ASSERT_TRUE (settled());
        ASSERT_EQ (dialog() != nullptr, c.offered);
        if (c.offered)
        {
            content().standardButton.triggerClick(); // "Download"
            ASSERT_TRUE (pumpUntil ([&] { return content().standardButton.getButtonText() == "Install update"; }));
        }
        EXPECT_EQ (log.text(), "");
        // Resetting the page closes any open dialog before the next case's page opens.
        page.reset();
    }
}

// The interface runs 1.12.0 and the cases install 1.13.0, 1.12.0 and 1.11.0; newer or not, each
// must transfer and end in a relaunch.
TEST_F (ServerUpdateServiceTest, aCheckedFirmwareNewerOrNotGoesInWithProgressAndTheRelaunchFollows)
{
    struct Case
    {
        const char* name;
        const char* serial;
        SRK::usb::FirmwareVersion chosen;
    };
    const Case cases[] = {
        {"newer", "K2SN0001", {1, 13, 0}},
        {"the same", "K2SN0002", {1, 12, 0}},
        {"older", "K2SN0003", {1, 11, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        host.started = host.ended = 0;
        relaunches = 0;
        auto iface = testing_support::makeKordan2 (c.serial, false, {1, 12, 0});
        auto device = attach<SRK::Kordan2::Kordan2Device> (iface, SRK::Kordan2::defaultConf);
        page = std::make_unique<Page> (host, device.get(), HardwareType::kordan2, "1.12.0");
        // installFirmware opens the local window straight away and already transferring, with
        // polling stopped and the host told once of the start.
        page->installFirmware (kordan2Firmware (c.chosen));
        ASSERT_NE (local(), nullptr);
        EXPECT_EQ (local()->getController().getState(), LocalUpdateController::State::transferring);
        EXPECT_FALSE (page->polling());
        EXPECT_EQ (host.started, 1);
        auto& shown = local()->getContent();
        // Cancel is hidden for the whole transfer.
        EXPECT_FALSE (shown.cancelButton.isVisible());
        ASSERT_TRUE (pumpUntil ([&] { return shown.standardButton.isVisible(); }));
        EXPECT_EQ (shown.standardButton.getButtonText(), "Relaunch app");
        EXPECT_TRUE (shown.percentLabel.getText().endsWith ("%")) << "the last value read, which may be below 100";
        EXPECT_TRUE (page->installs->empty()) << "nothing is said before the window ends";
        EXPECT_EQ (page->transfersOver, 1) << "but a quit need no longer wait";

        // Relaunch app counts one relaunch and reports the install as done once the window ends,
        // while polling stays stopped.
        shown.standardButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return page->window() == nullptr; }));
        EXPECT_EQ (relaunches, 1);
        EXPECT_EQ (*page->installs, std::vector<bool>{true}) << "told once, as installed";
        EXPECT_FALSE (page->polling()) << "the interface comes back to the new instance";
        EXPECT_EQ (host.ended, 0);
        // The emulated interface comes back attached and running the chosen version.
        EXPECT_TRUE (waitFor ([&] { return iface->attached() && iface->firmware() == c.chosen; }));
        // Page first, since its thread ticks the device, then the fixture's and the local handle,
        // then the interface, so nothing of this case remains for the next.
        page.reset();
        std::erase (devices, device);
        device.reset();
        bus->remove (iface);
    }
}

// A Kordan 6 firmware given to a Kordan 2 page is refused by the local window; closing it by its
// button still relaunches, while taking it away from outside reports no install and restarts
// polling.
TEST_F (ServerUpdateServiceTest, aFirmwareTheWindowRefusesRelaunchesOnCloseAndRunsThePageAgainWhenTakenAway)
{
    auto device = attach<SRK::Kordan2::Kordan2Device> (testing_support::makeKordan2(), SRK::Kordan2::defaultConf);
    // Built like kordan2Firmware but with other arguments; it still passes the file check, so the
    // refusal comes from the window, not the file.
    auto kordan6Firmware = firmware_file::fromBytes (
        firmware_file::make (SRK::Emulated::firmwareImage ({2, 4, 0}, 6000), SRK::sorvikVendorId, 5, {2, 4, 0}));
    ASSERT_TRUE (kordan6Firmware.ok());
    for (const bool takenAway : {false, true})
    {
        SCOPED_TRACE (takenAway ? "taken away from outside" : "closed by its button");
        relaunches = 0;
        page = std::make_unique<Page> (host, device.get(), HardwareType::kordan2, "1.12.0");
        page->installFirmware (kordan6Firmware.holder);
        ASSERT_NE (local(), nullptr);
        auto& shown = local()->getContent();
        EXPECT_EQ (shown.headingLabel.getText(), "Updating");
        EXPECT_EQ (shown.infoLabel.getText(), "Firmware is not meant for this device.");
        EXPECT_EQ (shown.standardButton.getButtonText(), "Close");
        if (takenAway)
            local()->exitModalState (0); // as the main component does when an interface comes or goes
        else
            shown.standardButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return page->window() == nullptr; }));
        EXPECT_EQ (relaunches, takenAway ? 0 : 1);
        EXPECT_EQ (*page->installs, std::vector<bool>{! takenAway}) << "told once, installed where it relaunches";
        EXPECT_EQ (page->polling(), takenAway) << "the page runs again only without a relaunch";
        EXPECT_FALSE (page->isBusy());
        page.reset();
    }
}

// Resetting the page while its remote dialog is open must delete the dialog, which turns the
// SafePointer null.
TEST_F (ServerUpdateServiceTest, aPageThatGoesClosesItsOpenWindowAndHearsNothingMore)
{
    auto device = attach<SRK::Kordan6::Kordan6Device> (testing_support::makeKordan6(), SRK::Kordan6::defaultConf);
    page = std::make_unique<Page> (host, device.get(), HardwareType::kordan6, "2.3.0");
    page->automaticCheck();
    ASSERT_TRUE (pumpUntil ([&] { return dialog() != nullptr; }));
    juce::Component::SafePointer<juce::Component> open (dialog());
    page.reset();
    EXPECT_EQ (open, nullptr);

    // A Kordan 2 interface beside the first, taken to the end of a transfer before its page goes.
    auto k2 = attach<SRK::Kordan2::Kordan2Device> (testing_support::makeKordan2 ("K2SN0002", false, {1, 12, 0}),
                                                   SRK::Kordan2::defaultConf);
    page = std::make_unique<Page> (host, k2.get(), HardwareType::kordan2, "1.12.0");
    page->installFirmware (kordan2Firmware ({1, 13, 0}));
    ASSERT_NE (local(), nullptr);
    open = local();
    ASSERT_TRUE (pumpUntil ([&] { return local()->getContent().standardButton.isVisible(); })) << "transferred";
    // A copy of the shared list, still readable after the page has gone.
    const auto told = page->installs;
    page.reset(); // the window goes with the page, and its end must not reach the page
    EXPECT_EQ (open, nullptr);
    EXPECT_TRUE (told->empty());
}

/** A whole update of each model, from the automatic check to the page over the new firmware. */
TEST_F (ServerUpdateServiceTest, eachModelTakesTheServersFirmwareThroughItsPageAndComesBackWithIt)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<SRK::Emulated::EmulatedInterface> iface;
        HardwareType model;
        const char* running;
        const char* offered;
    };
    const Case cases[] = {
        {"Kordan 6", testing_support::makeKordan6(), HardwareType::kordan6, "2.3.0", "2.4.0"},
        {"Kordan 2", testing_support::makeKordan2(), HardwareType::kordan2, "1.12.0", "1.13.0"},
    };
    for (const auto& c : cases)
    {
        host.started = host.ended = 0;
        relaunches = 0;
        // The configuration matches the model; the same one reopens the interface after the
        // relaunch.
        const auto& conf = c.model == HardwareType::kordan6 ? SRK::Kordan6::defaultConf : SRK::Kordan2::defaultConf;
        std::shared_ptr<SRK::SorvikDevice> device;
        if (c.model == HardwareType::kordan6)
        {
            auto k6 = attach<SRK::Kordan6::Kordan6Device> (c.iface, conf);
            // Set before the page exists, so the whole update runs with this settle time.
            k6->updateModeSettleTime = std::chrono::milliseconds (500);
            device = std::move (k6);
        }
        else
            device = attach<SRK::Kordan2::Kordan2Device> (c.iface, conf);
        page = std::make_unique<Page> (host, device.get(), c.model, c.running);

        page->automaticCheck();
        ASSERT_TRUE (pumpUntil ([&] { return dialog() != nullptr; })) << c.name;
        EXPECT_EQ (content().firmwareLabel.getText(), juce::String ("firmware version ") + c.offered) << c.name;
        // Download and then Install update, the two clicks a user makes; the heading Updating
        // shows the install has begun, by which time polling has stopped and the host was told
        // once.
        content().standardButton.triggerClick(); // "Download"
        ASSERT_TRUE (pumpUntil ([&] { return content().standardButton.getButtonText() == "Install update"; }))
            << c.name;
        content().standardButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return content().headingLabel.getText() == "Updating"; })) << c.name;
        EXPECT_FALSE (page->polling()) << c.name;
        EXPECT_EQ (host.started, 1) << c.name;

        // Each pump records the shown percentage until the button appears, within 30 s; the
        // samples must never decrease.
        std::vector<int> percents;
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                percents.push_back (content().percentLabel.getText().getIntValue());
                return content().standardButton.isVisible();
            },
            std::chrono::seconds (30)))
            << c.name;
        EXPECT_EQ (content().standardButton.getButtonText(), "Relaunch app") << c.name;
        EXPECT_TRUE (std::is_sorted (percents.begin(), percents.end())) << c.name;
        EXPECT_TRUE (content().percentLabel.getText().endsWith ("%"))
            << c.name << ": the last value read, which may be below 100";

        // Relaunch app counts one relaunch before the window goes.
        content().standardButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return relaunches == 1; })) << c.name;
        ASSERT_TRUE (pumpUntil ([&] { return page->window() == nullptr; })) << c.name;

        // The new instance: the interface back in its normal mode, opened anew, with its page.
        page.reset();
        // Every holder of the old device is dropped, the page first since its thread ticks it.
        std::erase (devices, device);
        device.reset();
        ASSERT_TRUE (waitFor ([&] { return c.iface->attached() && ! c.iface->inUpdateMode(); })) << c.name;
        // Reopened with open rather than attach, as the interface is still on the bus; again isn't
        // kept by the fixture, so the page is reset below before again leaves the loop.
        auto again = c.model == HardwareType::kordan6
                         ? std::unique_ptr<SRK::SorvikDevice> (open<SRK::Kordan6::Kordan6Device> (c.iface, conf))
                         : std::unique_ptr<SRK::SorvikDevice> (open<SRK::Kordan2::Kordan2Device> (c.iface, conf));
        ASSERT_TRUE (again->deviceInfo().has_value()) << c.name;
        EXPECT_EQ (sorvik::test::reportedFirmware (*again), c.offered) << c.name;
        page = std::make_unique<Page> (host, again.get(), c.model, c.offered);
        // More than 3 ticks shows the new page's thread is polling the reopened device.
        EXPECT_TRUE (waitFor ([&] { return page->thread.ticks > 3; })) << c.name << ": the page polls the interface";
        page.reset();
        bus->remove (c.iface);
    }
}
} // namespace
