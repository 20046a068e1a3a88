// The update service as a device page runs it: its entry points, its busy flag, the page
// it stops and starts, and whole updates of emulated interfaces from the emulated server.
#include "surface/PageUpdates.h"
#include "surface/DeviceThread.h"

#include "device/emulated/EmulatedSupport.h"
#include "device/kordan2/Kordan2Device.h"
#include "device/kordan6/Kordan6Device.h"
#include "update/FirmwareFile.h"
#include "update/ServerConfig.h"
#include "update/emulated/EmulatedUpdateServer.h"
#include "update/emulated/EmulatedUpdates.h"

#include <gtest/gtest.h>

namespace
{
using namespace sorvik::component;
using namespace sorvik::update;
using testing_support::waitFor;

// Checks done before each pump, so a condition already true returns at once without running
// messages. Between checks it runs the message loop for 5 ms, and it gives false once the limit,
// 10 s by default, has passed.
bool pumpUntil (const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds (10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (! done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

/** The main component, as far as a page's installations go. */
struct Host : juce::Component, PageHost
{
    void firmwareInstallStarted() override { ++started; }
    void firmwareInstallEnded() override { ++ended; }
    void bringWindowToFront() override {}

    // Count how often the page's updates told the host an installation started and ended.
    int started = 0, ended = 0;
};

/** A page: its device thread ticks the interface every 20 ms, its update service is the shared one. */
class Page : public juce::Component
{
public:
    // thread is declared before updates, so it exists when updates is built. The stop and start
    // handed to PageUpdates are the page's own counting methods.
    Page (Host& host, SRK::SorvikDevice* device, HardwareType model, const juce::String& firmware)
        : thread (device)
        , updates ({*this, device, model, "5.2.2", firmware, [this] { stop(); }, [this] { start(); }})
    {
        host.addAndMakeVisible (*this);
        // relaunch is replaced by a counter, so a finished update only records that it asked.
        updates.relaunch = [this] { ++relaunches; };
        start();
    }
    // Stops the device thread before members are destroyed; this also counts as a stop.
    ~Page() override { stop(); }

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
    bool polling() const { return thread.isThreadRunning(); }

    struct Polling : DeviceThread
    {
        explicit Polling (SRK::SorvikDevice* d)
            : DeviceThread ("DeviceThread: test")
            , device (d)
        {
        }
        ~Polling() override { stopAndWait(); }
        void doDeviceWork() override
        {
            // With no device the thread ticks nothing, which the no-interface case relies on.
            if (device != nullptr)
            {
                device->tick (true);
                ++ticks;
            }
        }
        SRK::SorvikDevice* const device;
        // Atomic, because the device thread increments it while the test thread reads it.
        std::atomic<int> ticks{0};
    } thread;

    PageUpdates updates;
    int starts = 0, stops = 0, relaunches = 0;
};

struct PageUpdatesTest : ::testing::Test
{
    PageUpdatesTest()
    {
        // The emulated server's releases are published, and its client config replaces the real
        // one, with a 1000 ms read timeout.
        emulated::publishEmulatedReleases (server);
        auto config = server.clientConfig();
        config.timeouts.read = std::chrono::milliseconds (1000);
        overrideServerConfig (config);
    }
    ~PageUpdatesTest() override
    {
        // The page is destroyed while the override still points at the emulated server; the
        // override is cleared only afterwards.
        page.reset();
        overrideServerConfig (std::nullopt);
    }

    /** An emulated interface on the bus and its device object, opened as the shell opens it. */
    template <typename Device>
    std::unique_ptr<Device> attach (std::shared_ptr<SRK::Emulated::EmulatedInterface> iface,
                                    const SRK::SorvikDeviceConf& conf)
    {
        // Plugs the interface into the bus first; open alone serves later, when the interface is
        // already on the bus.
        bus->plugIn (iface);
        return open<Device> (iface, conf);
    }

    template <typename Device>
    std::unique_ptr<Device> open (const std::shared_ptr<SRK::Emulated::EmulatedInterface>& iface,
                                  const SRK::SorvikDeviceConf& conf)
    {
        auto backend = testing_support::quickBackend (bus);
        // A fresh backend enumerates the bus with the model's conf, and the device is built from
        // the interface's vendor id, product id and serial. open (false) must succeed.
        backend->enumerate (conf);
        const auto id = iface->identity();
        auto device = std::make_unique<Device> (SRK::SorvikDeviceID{id.vendorId, id.productId, id.serial}, conf,
                                                std::move (backend));
        EXPECT_TRUE (device->open (false));
        return device;
    }

    // Casts to a reference, so it throws unless a remote update window is open.
    UpdateComponent& content() const { return dynamic_cast<UpdateComponent&> (window()->getContent()); }
    RemoteUpdateWindow* window() const { return dynamic_cast<RemoteUpdateWindow*> (page->updates.getWindow()); }

    bool settled()
    {
        // Waits until the running check has had its answer; false if that takes over 10 s.
        return pumpUntil ([&] { return ! page->updates.isChecking(); });
    }

    emulated::EmulatedUpdateServer server;
    std::shared_ptr<SRK::Emulated::EmulatedBus> bus = std::make_shared<SRK::Emulated::EmulatedBus>();
    Host host;
    std::unique_ptr<Page> page;
};

TEST_F (PageUpdatesTest, theAutomaticCheckOffersOnlySomethingNewerAndNothingOverlapsWhileItIsOpen)
{
    // With 2.4.0 both running and offered, the check ends with no window and the service free.
    // With 2.3.0 running, the window offers 2.4.0.
    auto device = attach<SRK::Kordan6::Kordan6Device> (testing_support::makeKordan6(), SRK::Kordan6::defaultConf);
    page = std::make_unique<Page> (host, device.get(), HardwareType::kordan6, "2.4.0");
    page->updates.automaticCheck();
    EXPECT_TRUE (page->updates.isBusy()) << "claimed before the answer";
    ASSERT_TRUE (settled());
    EXPECT_EQ (page->updates.getWindow(), nullptr);
    EXPECT_FALSE (page->updates.isBusy()) << "nothing newer: free again";

    page = std::make_unique<Page> (host, device.get(), HardwareType::kordan6, "2.3.0");
    page->updates.automaticCheck();
    ASSERT_TRUE (pumpUntil ([&] { return window() != nullptr; }));
    EXPECT_EQ (content().firmwareLabel.getText(), "firmware version 2.4.0");

    // While that window is open, each other entry point, a file install included, must leave the
    // server's request count unchanged.
    const auto asked = server.requests().size();
    page->updates.automaticCheck();
    page->updates.checkForUpdates();
    page->updates.promptCheck();
    juce::TemporaryFile picked (".dfu");
    picked.getFile().replaceWithText ("x");
    page->updates.installFirmware (picked.getFile());
    // The predicate is never true, so this only runs messages for 100 ms and its result is
    // ignored.
    pumpUntil ([] { return false; }, std::chrono::milliseconds (100));
    EXPECT_EQ (server.requests().size(), asked) << "a second update action ran while the dialog was open";

    // Cancel closes the window and frees the service, and the page was never stopped.
    content().cancelButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return page->updates.getWindow() == nullptr; }));
    EXPECT_FALSE (page->updates.isBusy());
    EXPECT_EQ (page->stops, 0);
}

TEST_F (PageUpdatesTest, checkForUpdatesAnswersWhateverTheServerSaysButOnlyWithAnInterface)
{
    // Without a device, checkForUpdates neither claims the service nor asks the server. With one,
    // even an up-to-date interface gets a "No update available" window.
    page = std::make_unique<Page> (host, nullptr, HardwareType::kordan2, "");
    page->updates.checkForUpdates();
    EXPECT_FALSE (page->updates.isBusy());
    EXPECT_EQ (server.requests().size(), 0u);

    auto device = attach<SRK::Kordan2::Kordan2Device> (testing_support::makeKordan2(), SRK::Kordan2::defaultConf);
    page = std::make_unique<Page> (host, device.get(), HardwareType::kordan2, "1.13.0");
    page->updates.checkForUpdates();
    ASSERT_TRUE (pumpUntil ([&] { return window() != nullptr; }));
    auto& none = dynamic_cast<UpdateComponentNoUpdates&> (window()->getContent());
    EXPECT_EQ (none.headingLabel.getText(), "No update available:");
    none.standardButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return page->updates.getWindow() == nullptr; }));
    EXPECT_FALSE (page->updates.isBusy());
}

TEST_F (PageUpdatesTest, aFileThatIsNoFirmwareIsRefusedWithoutStoppingThePage)
{
    auto device = attach<SRK::Kordan6::Kordan6Device> (testing_support::makeKordan6(), SRK::Kordan6::defaultConf);
    page = std::make_unique<Page> (host, device.get(), HardwareType::kordan6, "2.3.0");

    // A missing file and an empty one are refused without a window.
    juce::TemporaryFile empty (".dfu");
    empty.getFile().create();
    page->updates.installFirmware (empty.getFile());
    page->updates.installFirmware (juce::File ("/nonexistent/firmware.dfu"));
    EXPECT_EQ (page->updates.getWindow(), nullptr) << "a missing or empty file opens nothing";
    EXPECT_FALSE (page->updates.isBusy());

    juce::TemporaryFile text (".dfu");
    text.getFile().replaceWithText ("this is not firmware");
    // A non-empty file that is not firmware opens a local window saying so. The page keeps polling
    // and the host is never told of an installation, and closing the window frees the service
    // without a relaunch.
    page->updates.installFirmware (text.getFile());
    auto* local = dynamic_cast<LocalUpdateWindow*> (page->updates.getWindow());
    ASSERT_NE (local, nullptr);
    EXPECT_EQ (local->getContent().infoLabel.getText(), "Firmware file is invalid");
    EXPECT_TRUE (page->polling());
    EXPECT_EQ (host.started, 0);
    local->getContent().standardButton.triggerClick(); // "Close"
    ASSERT_TRUE (pumpUntil ([&] { return page->updates.getWindow() == nullptr; }));
    EXPECT_FALSE (page->updates.isBusy());
    EXPECT_EQ (page->relaunches, 0);
}

TEST_F (PageUpdatesTest, anInstallationThatEndsWithoutWritingRunsThePageAndTheDetectorAgain)
{
    auto device = attach<SRK::Kordan6::Kordan6Device> (testing_support::makeKordan6(), SRK::Kordan6::defaultConf);
    page = std::make_unique<Page> (host, device.get(), HardwareType::kordan6, "2.3.0");
    const int ticks = page->thread.ticks;

    // stopForInstall stops the thread and tells the host an installation started.
    // resumeAfterInstall restarts the thread and tells the host it ended.
    page->updates.stopForInstall();
    EXPECT_FALSE (page->polling());
    EXPECT_EQ (host.started, 1) << "the detector stops";
    page->updates.resumeAfterInstall();
    EXPECT_TRUE (page->polling());
    EXPECT_EQ (host.ended, 1) << "the detector runs again";
    // More than two new ticks show that the device thread runs again.
    EXPECT_TRUE (waitFor ([&] { return page->thread.ticks > ticks + 2; })) << "the device thread works again";
    page->updates.resumeAfterInstall();
    // starts is 2, one from the constructor and one from the first resume, so the second resume
    // did nothing.
    EXPECT_EQ (page->starts, 2) << "only once per stop";
}

TEST_F (PageUpdatesTest, aPageClosesItsOpenWindowWhenItGoes)
{
    auto device = attach<SRK::Kordan6::Kordan6Device> (testing_support::makeKordan6(), SRK::Kordan6::defaultConf);
    page = std::make_unique<Page> (host, device.get(), HardwareType::kordan6, "2.3.0");
    // Destroying the page must delete the window its check opened.
    page->updates.automaticCheck();
    ASSERT_TRUE (pumpUntil ([&] { return window() != nullptr; }));
    juce::Component::SafePointer<juce::Component> open (window());
    page.reset();
    EXPECT_EQ (open, nullptr);
}

/** A whole update of each model, from the automatic check to the page over the new firmware. */
TEST_F (PageUpdatesTest, eachModelTakesTheServersFirmwareThroughItsPageAndComesBackWithIt)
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
        // The host's counters are reset so that each model is checked from zero.
        host.started = host.ended = 0;
        const auto& conf = c.model == HardwareType::kordan6 ? SRK::Kordan6::defaultConf : SRK::Kordan2::defaultConf;
        std::unique_ptr<SRK::SorvikDevice> device;
        if (c.model == HardwareType::kordan6)
        {
            auto k6 = attach<SRK::Kordan6::Kordan6Device> (c.iface, conf);
            // The Kordan 6 case is given an update-mode settle time of 500 ms.
            k6->updateModeSettleTime = std::chrono::milliseconds (500);
            device = std::move (k6);
        }
        else
            device = attach<SRK::Kordan2::Kordan2Device> (c.iface, conf);
        page = std::make_unique<Page> (host, device.get(), c.model, c.running);

        page->updates.automaticCheck();
        ASSERT_TRUE (pumpUntil ([&] { return window() != nullptr; })) << c.name;
        EXPECT_EQ (content().firmwareLabel.getText(), juce::String ("firmware version ") + c.offered) << c.name;
        // Download then Install. Once the heading reads "Updating", the page is stopped and the
        // host has been told once.
        content().standardButton.triggerClick(); // "Download"
        ASSERT_TRUE (pumpUntil ([&] { return content().standardButton.getButtonText() == "Install update"; }))
            << c.name;
        content().standardButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return content().headingLabel.getText() == "Updating"; })) << c.name;
        EXPECT_FALSE (page->polling()) << c.name;
        EXPECT_EQ (host.started, 1) << c.name;

        std::vector<int> percents;
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                // The percentage is sampled on every pump, so percents keeps the order the label
                // showed. The values must never fall and must end at 100.
                percents.push_back (content().percentLabel.getText().getIntValue());
                return content().standardButton.isVisible();
            },
            std::chrono::seconds (30)))
            << c.name;
        EXPECT_EQ (content().standardButton.getButtonText(), "Relaunch app") << c.name;
        EXPECT_TRUE (std::is_sorted (percents.begin(), percents.end())) << c.name;
        EXPECT_EQ (percents.back(), 100) << c.name;

        // Relaunch app only counts the request and closes the window.
        content().standardButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return page->relaunches == 1; })) << c.name;
        EXPECT_EQ (page->updates.getWindow(), nullptr) << c.name;

        // The new instance: the interface back in its normal mode, opened anew, with its page.
        page.reset();
        // The page goes before the device, since its thread holds the device's raw pointer and
        // ticks it.
        device.reset();
        // Waits for the interface to attach again, out of update mode, before opening it anew. The
        // firmware it reports must be the offered version, and a new page must poll it.
        ASSERT_TRUE (
            waitFor ([&] { return c.iface->attached() && ! c.iface->inUpdateMode(); }, std::chrono::seconds (5)))
            << c.name;
        auto again = c.model == HardwareType::kordan6
                         ? std::unique_ptr<SRK::SorvikDevice> (open<SRK::Kordan6::Kordan6Device> (c.iface, conf))
                         : std::unique_ptr<SRK::SorvikDevice> (open<SRK::Kordan2::Kordan2Device> (c.iface, conf));
        ASSERT_TRUE (again->deviceInfo().has_value()) << c.name;
        EXPECT_EQ (versionText (*installedFirmware (again.get())), c.offered) << c.name;
        page = std::make_unique<Page> (host, again.get(), c.model, c.offered);
        EXPECT_TRUE (waitFor ([&] { return page->thread.ticks > 3; })) << c.name << ": the page polls the interface";
        page.reset();
        // The interface is taken off the bus, so the next case's bus holds only its own interface.
        bus->remove (c.iface);
    }
}
} // namespace
