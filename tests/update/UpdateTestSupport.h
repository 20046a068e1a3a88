#pragma once

#include "device/DeviceConfigurations.h"
#include "device/Exceptions.h"
#include "device/SorvikDevice.h"
#include "device/usb/UsbDescriptors.h"
#include "helpers/MessageLoop.h"
#include "helpers/OwnFolder.h"
#include "update/ServerConfig.h"
#include "update/UpdateHost.h"
#include "update/UpdateView.h"
#include "update/emulated/EmulatedUpdateServer.h"
#include "update/emulated/EmulatedUpdates.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>

namespace sorvik::test
{
/**
    Time-outs short enough for tests of servers that stall, yet far longer than a busy
    machine takes for the answers that do come in the same test (a page before a file
    that stalls).
*/
update::ServerTimeouts quickTimeouts();

/**
    The emulated update server with the emulated releases published, and the update
    service pointed at it for the life of the fixture. Downloads go to a fresh private
    folder of the test.
*/
class EmulatedServerTest : public ::testing::Test
{
protected:
    EmulatedServerTest();
    ~EmulatedServerTest() override;

    /**
        The server's address and authority. Its time-outs are quick while the server is set
        to stall an answer, whose time-out is then what the test is about; otherwise they are
        the suite's patience, so that a busy machine never passes for a server that stalls.
    */
    update::ServerConfig config() const;
    /** Sets what the server does wrong at a stage; the update service's setting follows. */
    void setFault (update::emulated::EmulatedUpdateServer::Stage stage,
                   update::emulated::EmulatedUpdateServer::Fault fault);
    juce::File downloads() const { return folder.getFile().getChildFile ("Updates"); }

    update::emulated::EmulatedUpdateServer server;
    OwnFolder folder{"tonvane-updates"};
};

/**
    A device object without USB: it is running the given firmware (or is closed), takes
    the firmware handed to it and reports progress, or fails as told.
*/
class FakeDevice : public SRK::SorvikDevice
{
public:
    explicit FakeDevice (const SRK::SorvikDeviceConf& conf,
                         std::optional<SRK::usb::FirmwareVersion> running = std::nullopt);

    bool isFWForMe (const SRK::SorvikDeviceFWHolder& holder) override;
    int doFWDownload (const SRK::SorvikDeviceFWHolder& holder, std::atomic<int>& progress) override;
    void close() override { info.reset(); }

    int downloads = 0;
    SRK::SorvikDeviceFWHolder received;
    bool fails = false; // after 37 %
    /** The download reports 37, 50, 75 and 100 as far as this goes (below 37: nothing at all). */
    int endsAt = 100;
    /** How many more model checks accept the firmware; negative: all of them. */
    std::atomic<int> acceptedChecks{-1};
    /** While set, the download stops at 37 % and waits. */
    std::atomic<bool> holdAt37{false};
    /** While set, the download waits at its start, before it reports anything (as while the interface restarts). */
    std::atomic<bool> holdAtStart{false};
};

/**
    A way a firmware transfer ends, as both update windows show it: the fake device holds
    while the window shows whileHeld, then goes on; once the transfer is over, the window
    keeps the last percentage read while it ran.
*/
struct TransferEnding
{
    const char* what;
    bool restarting; // the interface restarts in its update mode first
    int endsAt;      // the device's last report (FakeDevice::endsAt)
    bool fails;
    const char* whileHeld; // the percent line while the device holds
    const char* after;     // the percent line once the transfer is over
    float progress;        // the bar then
    const char* button;

    /** Sets the device up to end this way; it holds until release. */
    void prepare (FakeDevice& device) const;
    static void release (FakeDevice& device);
    /** What a window shows once the transfer is over. */
    void expectShownAfter (const update::UpdateDialogView& view) const;
};

/** A success read last at 37 %, and a failure while the interface restarts in its update mode. */
extern const TransferEnding transferEndings[2];

/** The page side of the update windows, counting what is asked of it. */
struct FakeHost : update::UpdateHost
{
    void clearUpdateBusy() override { ++busyCleared; }
    void stopForInstall() override { ++stopped; }
    void resumeAfterInstall() override { ++resumed; }
    void firmwareTransferOver() override { ++transfersOver; }

    int busyCleared = 0;
    int stopped = 0;
    int resumed = 0;
    int transfersOver = 0;
};

/** The files in a folder, by name. */
juce::StringArray fileNames (const juce::File& folder);
} // namespace sorvik::test
