#include "UpdateTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::test
{
namespace
{
    /** The framework's message loop for the whole run; the tests run on its thread. */
    class JuceEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override { juce.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    };

    [[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
} // namespace

bool pumpUntil (const std::function<bool()>& done, std::chrono::milliseconds limit)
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

void pumpFor (std::chrono::milliseconds duration)
{
    pumpUntil ([] { return false; }, duration);
}

update::ServerTimeouts quickTimeouts()
{
    update::ServerTimeouts t;
    t.connect = std::chrono::milliseconds (1000);
    t.read = std::chrono::milliseconds (400);
    t.answer = std::chrono::milliseconds (1500);
    return t;
}

EmulatedServerTest::EmulatedServerTest()
{
    update::emulated::publishEmulatedReleases (server);
    server.setSlowDelay (std::chrono::milliseconds (2000));
    folder.getFile().createDirectory();
    update::overrideServerConfig (config());
}

EmulatedServerTest::~EmulatedServerTest()
{
    update::overrideServerConfig (std::nullopt);
    folder.getFile().deleteRecursively();
}

update::ServerConfig EmulatedServerTest::config() const
{
    auto c = server.clientConfig();
    c.timeouts = quickTimeouts();
    return c;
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

int FakeDevice::doFWDownload (const SRK::SorvikDeviceFWHolder& holder, std::atomic<int>& progress)
{
    ++downloads;
    received = holder;
    if (fails)
        throw SRK::Exceptions::USBBackendException ("THESYCON: FW download failed.");
    for (int p = 0; p <= 100; p += 25)
    {
        progress.store (p, std::memory_order_release);
        juce::Thread::sleep (10);
    }
    return 1;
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
