#include "Kordan2Device.h"

#include "../LocalUSBBackend.h"
#include "../TickScope.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace SRK::Kordan2
{
using namespace APIv1;

bool isSupportedBufferSize (std::uint32_t samples) noexcept
{
    constexpr std::array<std::uint32_t, 7> sizes { 32, 64, 128, 256, 512, 1024, 2048 };
    return std::find (sizes.begin(), sizes.end(), samples) != sizes.end();
}

bool Kordan2Device::open (bool allowDfu)
{
    const bool result = SorvikDevice::open (allowDfu);

    if (info->fwMinor >= 11)
    {
        if (auto* local = dynamic_cast<LocalUSBSorvikDeviceBackend*> (&usb()))
            local->audioClassVersion = 1;
        info->apiMajor = 1;
        info->apiMinor = 0;
    }

    if (usb().inDFU())
        return result;

    readSettings();
    readStatus();

    const auto current = settings.copy (Image::current);
    settings.reset (current);

    const auto rate = sampleRate.get (Image::current);
    sampleRate.reset (rate, rate);

    const auto size = bufferSize.get (Image::current);
    const auto kept = settings.get<std::uint16_t> (Image::current, findField (SettingsMessage::fields(), "gui_persistent/buffer_size"));
    bufferSize.reset (size, isSupportedBufferSize (kept) ? kept : size);
    return result;
}

void Kordan2Device::readSettings()
{
    auto fresh = settings.copy (Image::current);
    read (fresh);
    settings.received (fresh);

    std::uint32_t rate = 0;
    getSampleRate (rate);
    sampleRate.received (rate);

    std::uint32_t size = 0;
    getBufferSize (size);
    bufferSize.received (size);
}

void Kordan2Device::readStatus()
{
    status.shift();
    auto fresh = status.copy (Image::current);
    read (fresh);
    status.received (fresh);
}

void Kordan2Device::tick (bool readSettingsToo)
{
    requireAppMode();
    TickScope scope (settings, sampleRate, bufferSize);

    readStatus();
    if (readSettingsToo)
        readSettings();

    if (auto out = settings.outgoing())
    {
        write (*out);
        settings.sent (*out);
    }
    if (auto rate = sampleRate.outgoing())
    {
        setSampleRate (*rate);
        sampleRate.sent (*rate);
    }
    if (auto size = bufferSize.outgoing())
    {
        setBufferSize (*size);
        bufferSize.sent (*size);
    }
    if (auto command = triggers.take())
    {
        try
        {
            write (*command);
        }
        catch (...)
        {
            triggers.restore (*command);
            throw;
        }
    }
}

int Kordan2Device::getCurrentMode() const
{
    switch (deviceInfo()->productId)
    {
        case 4: return 0;
        case 2: return 1;
        default: throw std::runtime_error ("Device mode not recognized");
    }
}

void Kordan2Device::postCommand (std::uint16_t command)
{
    triggers.post ([command] (std::uint8_t* payload) { storeLE (payload, command); });
}

int Kordan2Device::doFWDownload (const SorvikDeviceFWHolder& holder, std::atomic<int>& progress)
{
    close();
    return usb().doFWDownload (deviceId, deviceConf, holder.image, progress, false);
}

std::future<int> Kordan2Device::doAsyncFWDownload (const SorvikDeviceFWHolder& holder, std::atomic<int>& progress)
{
    close();
    return std::async (std::launch::async, [this, &holder, &progress] {
        return usb().doFWDownload (deviceId, deviceConf, holder.image, progress, false);
    });
}
} // namespace SRK::Kordan2
