#pragma once

#include "../MessageImages.h"
#include "../SorvikDevice.h"
#include "Kordan2Records.h"

namespace SRK::Kordan2
{
/**
    The device object of a Kordan 2. Its tick, run every 20 ms by the page's device
    thread, reads the interface's state into the current images and sends what the
    user changed in the desired images. The tree reads and edits the images from the
    message thread; see MessageImages.h for how the two sides share them.
*/
class Kordan2Device : public SorvikDevice
{
public:
    using SorvikDevice::SorvikDevice;

    bool open (bool allowDfu) override;
    void tick (bool readSettingsToo) override;
    void readSettings() override;
    void readStatus() override;
    void readLevels() override {}

    /** 0 in device mode 0 (product id 4), 1 in the macOS streaming mode (product id 2). */
    int getCurrentMode() const;

    /** Posts a command of the triggers record; the next tick sends it once. The receipt tells when it got through. */
    CommandReceipt postCommand (std::uint16_t command);
    /** Takes a command back where it has not been sent yet. */
    void withdrawCommand (std::uint16_t command);
    /** Whether the command is the one posted and still waiting to be sent. */
    bool isCommandPending (std::uint16_t command) const;

    StateImages<APIv1::SettingsMessage> settings;
    ReadImages<APIv1::StatusMessage> status;
    OneShotImage<APIv1::TriggersMessage> triggers;
    APIv1::VersionMessage version;
    ValueImages<std::uint32_t> sampleRate;
    ValueImages<std::uint32_t> bufferSize;

protected:
    /** The Kordan 2 restarts by itself after a download. */
    bool rebootAfterDownload() const override { return false; }
};
} // namespace SRK::Kordan2
