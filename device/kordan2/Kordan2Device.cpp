/*
 * Runs a Kordan 2 in its application firmware. open calls the base open, and for firmware minor 11
 * and above it switches the local backend to Audio Class 1 and reports API 1.0. Unless the device
 * is in update mode, open then reads the settings and status, synchronises the settings and adopts
 * the stream format. Each tick reads the status, and the settings when asked, then writes the
 * user's setting and stream format edits inside writeThenSend on the triggers image. Commands are
 * posted to and withdrawn from that one-shot triggers image.
 */
#include "Kordan2Device.h"

#include "../LocalUSBBackend.h"
#include "../TickScope.h"

#include <stdexcept>

namespace SRK::Kordan2
{
using namespace APIv1;

namespace
{
    // This builds the same payload that postCommand's callback writes, the command little-endian
    // at offset 0, so that withdraw and the pending check compare equal bytes.
    TriggersMessage messageOf (std::uint16_t command)
    {
        TriggersMessage posted;
        storeLE (posted.data(), command);
        return posted;
    }
} // namespace

bool Kordan2Device::open (bool allowDfu)
{
    const bool result = SorvikDevice::open (allowDfu);

    if (info->fwMinor >= 11)
    {
        // Only a local USB backend has its audio class version forced; any other backend is left
        // as it was.
        if (auto* local = dynamic_cast<LocalUSBSorvikDeviceBackend*> (&usb()))
            local->audioClassVersion = 1;
        info->apiMajor = 1;
        info->apiMinor = 0;
    }

    // In update mode no application message can be read, so open stops here with the base result.
    if (usb().inDFU())
        return result;

    readSettings();
    readStatus();

    settings.synchronise();
    adoptStreamFormat (sampleRate, bufferSize,
                       settings.get<std::uint16_t> (
                           Image::current, findField (SettingsMessage::fields(), "gui_persistent/buffer_size")));
    return result;
}

void Kordan2Device::readSettings()
{
    readInto (settings);
    readStreamFormat (sampleRate, bufferSize);
}

void Kordan2Device::readStatus()
{
    status.shift();
    readInto (status);
}

void Kordan2Device::tick (bool readSettingsToo)
{
    requireAppMode();
    // The scope covers the settings and the stream format values for the whole tick.
    TickScope scope (settings, sampleRate, bufferSize);

    readStatus();
    if (readSettingsToo)
        readSettings();

    writeThenSend (triggers,
                   [this]
                   {
                       writeEdits (settings);
                       applyStreamFormat (sampleRate, bufferSize);
                   });
}

int Kordan2Device::getCurrentMode() const
{
    // Product id 4 maps to mode 0 and product id 2 to mode 1; any other id throws.
    switch (deviceInfo()->productId)
    {
        case 4: return 0;
        case 2: return 1;
        default: throw std::runtime_error ("Device mode not recognized");
    }
}

CommandReceipt Kordan2Device::postCommand (std::uint16_t command)
{
    return triggers.post ([command] (std::uint8_t* payload) { storeLE (payload, command); });
}

void Kordan2Device::withdrawCommand (std::uint16_t command)
{
    triggers.withdraw (messageOf (command));
}

bool Kordan2Device::isCommandPending (std::uint16_t command) const
{
    // The whole message is compared, so the command is pending only while the image still holds
    // exactly the bytes posted for it.
    return triggers.copy() == messageOf (command);
}
} // namespace SRK::Kordan2
