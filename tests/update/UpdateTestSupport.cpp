#include "UpdateTestSupport.h"

#include "app/XlibSetup.h"
#include "ui/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::test
{
namespace
{
    /**
        The framework's message loop for the whole run, on whose thread the tests run, the
        program's look and feel for the windows, and a cache folder of the run's own, where
        the updates folder of windows opened as the program opens them goes.
    */
    class JuceEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            cache.createDirectory();
            setenv ("XDG_CACHE_HOME", cache.getFullPathName().toRawUTF8(), 1);
            // Windows on the display: Xlib must be thread-safe and must not end the run over an
            // error the framework expects (it installs this itself only in an application), and
            // the display must be reached however busy the machine is.
            reachRunDisplay();
            juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
            lookAndFeel = std::make_unique<TNLookAndFeel>();
            juce::Desktop::getInstance().setDefaultLookAndFeel (lookAndFeel.get());
        }

        void TearDown() override
        {
            juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
            lookAndFeel.reset();
            juce.reset();
            cache.deleteRecursively();
        }

    private:
        // A name of its own: the tests run in parallel processes.
        const juce::File cache = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                     .getChildFile ("tonvane-update-cache-" + juce::Uuid().toString());
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
        std::unique_ptr<TNLookAndFeel> lookAndFeel;
    };

    [[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
} // namespace

update::ServerTimeouts quickTimeouts()
{
    update::ServerTimeouts t;
    t.connect = std::chrono::milliseconds (3000);
    t.read = std::chrono::milliseconds (3000);
    t.answer = std::chrono::milliseconds (6000);
    return t;
}

EmulatedServerTest::EmulatedServerTest()
{
    update::emulated::publishEmulatedReleases (server);
    // A slow answer would come only after the test's patience ended; the server's stop lets it go.
    server.setSlowDelay (2 * patience);
    update::overrideServerConfig (config());
}

EmulatedServerTest::~EmulatedServerTest()
{
    update::overrideServerConfig (std::nullopt);
}

update::ServerConfig EmulatedServerTest::config() const
{
    using Server = update::emulated::EmulatedUpdateServer;
    const auto stalls = [this]
    {
        for (const auto stage : {Server::Stage::query, Server::Stage::page, Server::Stage::file})
            switch (server.faultAt (stage))
            {
                case Server::Fault::slow:
                case Server::Fault::endlessHeaderLine:
                case Server::Fault::endlessHeaders:
                case Server::Fault::drippingHeader: return true;
                default: break;
            }
        return false;
    };
    auto c = server.clientConfig();
    if (stalls())
        c.timeouts = quickTimeouts();
    else
        c.timeouts.connect = c.timeouts.read = c.timeouts.answer = patience;
    return c;
}

void EmulatedServerTest::setFault (update::emulated::EmulatedUpdateServer::Stage stage,
                                   update::emulated::EmulatedUpdateServer::Fault fault)
{
    server.setFault (stage, fault);
    update::overrideServerConfig (config());
}

FakeDevice::FakeDevice (const SRK::SorvikDeviceConf& conf, std::optional<SRK::usb::FirmwareVersion> running)
    : SRK::SorvikDevice ({conf.ids.front().first, conf.ids.front().second, "FAKE0001"}, conf, nullptr)
{
    if (running)
    {
        info = SRK::SorvikDeviceInfo{};
        info->fwMajor = running->major;
        info->fwMinor = running->minor;
        info->fwPatch = running->patch;
    }
}

bool FakeDevice::isFWForMe (const SRK::SorvikDeviceFWHolder& holder)
{
    if (acceptedChecks.load() == 0)
        return false;
    if (acceptedChecks.load() > 0)
        --acceptedChecks;
    return SRK::SorvikDevice::isFWForMe (holder);
}

int FakeDevice::doFWDownload (const SRK::SorvikDeviceFWHolder& holder, std::atomic<int>& progress)
{
    ++downloads;
    received = holder;
    while (holdAtStart.load())
        juce::Thread::sleep (5);
    if (endsAt >= 37)
        progress.store (37, std::memory_order_release);
    while (holdAt37.load())
        juce::Thread::sleep (5);
    if (fails)
        throw SRK::Exceptions::USBBackendException ("THESYCON: FW download failed.");
    for (int p = 50; p <= endsAt; p += 25)
    {
        progress.store (p, std::memory_order_release);
        juce::Thread::sleep (10);
    }
    return 1;
}

const TransferEnding transferEndings[2] = {
    {"a success read last at 37 %", false, 37, false, "37%", "37%", 0.37f, "Relaunch app"},
    {"a failure while the interface restarts", true, 0, true, "0%", "0%", 0.0f, "Close"},
};

void TransferEnding::prepare (FakeDevice& device) const
{
    device.holdAtStart = restarting;
    device.holdAt37 = true;
    device.endsAt = endsAt;
    device.fails = fails;
}

void TransferEnding::release (FakeDevice& device)
{
    device.holdAtStart = false;
    device.holdAt37 = false;
}

void TransferEnding::expectShownAfter (const update::UpdateDialogView& view) const
{
    EXPECT_EQ (view.standardButton, juce::String (button));
    EXPECT_TRUE (view.standardButtonVisible);
    EXPECT_EQ (view.percent, juce::String (after));
    EXPECT_FLOAT_EQ (static_cast<float> (view.progress), progress);
    EXPECT_TRUE (view.progressVisible);
}

juce::StringArray fileNames (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}
} // namespace sorvik::test
