/*
 * Runs a Kordan 6. The constructor removes the four-character mode suffix from the serial, so one
 * device id covers the interface in both application and update mode. open sets the firmware
 * version in one of two ways: in update mode it decodes the packed number the interface reports,
 * and otherwise it reads the version record; in application mode it then reads and synchronises
 * the settings, mixer and processor images. Each tick writes the edits of all three images inside
 * writeThenSend on the DSP event image, and fills in the automatic makeup gains while writing the
 * processor image. A firmware download switches the interface to update mode and looks for it
 * under its update-mode serial.
 */
#include "Kordan6Device.h"

#include "../TickScope.h"
#include "../usb/FirmwareDownload.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace SRK::Kordan6
{
using namespace APIv1;

namespace
{
    constexpr std::size_t serialSuffixLength = 4;

    // With "ABCD1234A100" the id keeps "ABCD1234".
    SorvikDeviceID withShortSerial (SorvikDeviceID id)
    {
        // A serial no longer than its suffix is kept whole rather than emptied: an empty
        // serial would match no interface, and the device must still find its own.
        if (id.serial.size() > serialSuffixLength)
            id.serial.resize (id.serial.size() - serialSuffixLength);
        return id;
    }

    // Any index other than 0 picks compressor 1's field; callers pass only 0 or 1.
    constexpr auto& thresholdField (int n)
    {
        return n == 0 ? findField (TweakingMessage::fields(), "ctweak/0/thrdb")
                      : findField (TweakingMessage::fields(), "ctweak/1/thrdb");
    }
    constexpr auto& ratioField (int n)
    {
        return n == 0 ? findField (TweakingMessage::fields(), "ctweak/0/ratio")
                      : findField (TweakingMessage::fields(), "ctweak/1/ratio");
    }
    constexpr auto& makeupField (int n)
    {
        return n == 0 ? findField (TweakingMessage::fields(), "ctweak/0/makeupdb")
                      : findField (TweakingMessage::fields(), "ctweak/1/makeupdb");
    }

    // The threshold and ratio come from the same desired bytes that the makeup is written into, so
    // the makeup follows the user's pending edits.
    void storeMakeup (std::uint8_t* processor, int n)
    {
        const auto threshold = loadLE<std::int16_t> (processor + thresholdField (n).offset);
        const auto ratio = loadLE<std::int16_t> (processor + ratioField (n).offset);
        storeLE (processor + makeupField (n).offset, automaticMakeupGain (threshold, ratio));
    }
} // namespace

std::int16_t automaticMakeupGain (std::int16_t thresholdRaw, std::int16_t ratioRaw) noexcept
{
    // The raw values are in 1/256 dB; a threshold above -6 dB needs no makeup and gives 0.
    const double threshold = thresholdRaw / 256.0;
    if (threshold > -6.0)
        return 0;

    // A ratio below 1 counts as 1, which gives -6 dB of makeup before the clamp and so 0 after it.
    const double ratio = std::max (1.0, ratioRaw / 256.0);
    // With a threshold of -30 dB (raw -7680) and a ratio of 4 (raw 1024), the makeup is -6 + 30 ×
    // 0.75 = 16.5 dB, stored as 4224; the clamp keeps it within 0 to 60 dB.
    const double makeup = std::clamp (-6.0 - threshold * (1.0 - 1.0 / ratio), 0.0, 60.0);
    return static_cast<std::int16_t> (std::trunc (makeup * 256.0));
}

Kordan6Device::Kordan6Device (const SorvikDeviceID& id, const SorvikDeviceConf& conf,
                              std::unique_ptr<ISorvikDeviceBackend>&& backend)
    : SorvikDevice (withShortSerial (id), conf, std::move (backend))
{
}

bool Kordan6Device::open (bool allowDfu)
{
    const bool result = SorvikDevice::open (allowDfu);

    // For example, firmware 2.3.0 reports major 23 and minor 0, which decode here to 2, 3 and 0.
    if (usb().inDFU())
    {
        // In update mode the interface reports its version as major = 10 * major + minor, minor = patch.
        const auto reportedMajor = info->fwMajor;
        info->fwPatch = info->fwMinor;
        info->fwMajor = static_cast<std::uint16_t> (reportedMajor / 10);
        info->fwMinor = static_cast<std::uint16_t> (reportedMajor % 10);
        return result;
    }

    // In application mode the version record takes the place of whatever the base open set.
    read (version);
    const auto* v = version.data();
    info->fwMajor = v[offsetof (iface_version_t, fw_major)];
    info->fwMinor = v[offsetof (iface_version_t, fw_minor)];
    info->fwPatch = v[offsetof (iface_version_t, fw_patch)];

    readSettings();

    settings.synchronise();
    mixer.synchronise();
    processor.synchronise();
    // The buffer size is read from the settings' current image through its path "ex/buffer_size".
    adoptStreamFormat (
        sampleRate, bufferSize,
        settings.get<std::uint16_t> (Image::current, findField (SettingsMessage::fields(), "ex/buffer_size")));
    return result;
}

void Kordan6Device::readSettings()
{
    readInto (settings);
    readInto (mixer);
    readInto (processor);
    readStreamFormat (sampleRate, bufferSize);
}

void Kordan6Device::readStatus()
{
    readInto (status);
}

void Kordan6Device::readLevels()
{
    levels.shift();
    readInto (levels);
}

void Kordan6Device::tick (bool readSettingsToo)
{
    requireAppMode();
    TickScope scope (settings, mixer, processor, sampleRate, bufferSize);

    readStatus();
    if (readSettingsToo)
        readSettings();

    writeThenSend (dspEvent,
                   [this]
                   {
                       writeEdits (settings);
                       writeEdits (mixer);
                       // The makeup is computed from the desired image just before it is written,
                       // so a threshold or ratio edit goes out together with its matching makeup.
                       writeEdits (processor, [this] (std::uint8_t* desired) { computeMakeupGains (desired); });
                       applyStreamFormat (sampleRate, bufferSize);
                   });
}

void Kordan6Device::missTick()
{
    // All five images are given to tickFailedBeforeItsStart, the same ones that tick covers with
    // its TickScope.
    tickFailedBeforeItsStart (settings, mixer, processor, sampleRate, bufferSize);
}

void Kordan6Device::computeMakeupGains (std::uint8_t* desiredProcessor) const
{
    // A compressor whose automatic makeup is off keeps whatever makeup the user set.
    for (int n = 0; n < 2; ++n)
        if (makeupOn[n])
            storeMakeup (desiredProcessor, n);
}

void Kordan6Device::setAutomaticMakeup (int compressor, bool on)
{
    if (compressor < 0 || compressor > 1)
        throw std::out_of_range ("compressor index");

    makeupOn[compressor] = on;
    // Turning the makeup on writes it into the desired image at once; turning it off leaves the
    // last computed value in place.
    if (on)
        processor.editDesired ([compressor] (std::uint8_t* desired) { storeMakeup (desired, compressor); });
}

bool Kordan6Device::automaticMakeup (int compressor) const
{
    // An index out of range gives false here, whereas the setter throws.
    return compressor >= 0 && compressor <= 1 && makeupOn[compressor];
}

void Kordan6Device::postDspCommand (int input, std::uint8_t command)
{
    if (input < 0 || input > 1)
        throw std::out_of_range ("input index");
    // The command byte goes at the input's offset, 0 or 1, in the payload.
    dspEvent.post ([input, command] (std::uint8_t* payload) { payload[input] = command; });
}

void Kordan6Device::withdrawDspCommand (int input, std::uint8_t command)
{
    if (input < 0 || input > 1)
        throw std::out_of_range ("input index");
    // The message has to match the bytes that postDspCommand wrote for the same input and command,
    // or nothing is withdrawn.
    DspEventMessage posted;
    posted.data()[input] = command;
    dspEvent.withdraw (posted);
}

int Kordan6Device::doFWDownload (const SorvikDeviceFWHolder& holder, std::atomic<int>& progress)
{
    return doSyncFWDownload (holder, progress);
}

std::future<int> Kordan6Device::doAsyncFWDownload (const SorvikDeviceFWHolder& holder, std::atomic<int>& progress)
{
    // The device is closed before the task starts, and the synchronous download closes it again.
    close();
    return std::async (std::launch::async, [this, &holder, &progress] { return doSyncFWDownload (holder, progress); });
}

int Kordan6Device::doSyncFWDownload (const SorvikDeviceFWHolder& holder, std::atomic<int>& progress)
{
    close();

    // If the interface cannot be opened, or reports no info, the download asks for a reboot.
    bool reboot = true;
    auto target = deviceId;
    if (usb().open (deviceId))
    {
        const auto opened = usb().deviceInfo();
        // The reboot is left out only when the running firmware reports a major of 12 or more.
        reboot = ! opened.has_value() || opened->fwMajor < 12;
        const bool switched = usb().dfuReset (true);
        usb().close();
        // The wait comes before detection, so the interface has time to reappear in update mode
        // before inUpdateMode looks for it.
        std::this_thread::sleep_for (updateModeSettleTime);
        if (switched && opened)
            target = inUpdateMode (*opened).value_or (deviceId);
    }

    return usb().doFWDownload (target, deviceConf, holder.image, progress, reboot);
}

std::optional<SorvikDeviceID> Kordan6Device::inUpdateMode (const SorvikDeviceInfo& running)
{
    // In update mode the interface reports a serial of the same length that differs in its last
    // four characters, under another product id. The download looks for it by that whole serial,
    // so that a serial which is only those four characters (the device keeps it whole) finds it too.
    const auto& serial = running.serial;
    // A serial shorter than its suffix cannot have one, so nothing is looked for.
    if (serial.size() < serialSuffixLength)
        return std::nullopt;
    const auto stem = serial.substr (0, serial.size() - serialSuffixLength);
    std::vector<SorvikDeviceID> found;
    // A match needs the same vendor, a different product id and a serial of the same length; an
    // empty stem, from a four-character serial, accepts any such serial.
    for (const auto& id : usb().detect (deviceConf))
        if (id.vendorId == running.vendorId && id.productId != running.productId && id.serial.size() == serial.size() &&
            (stem.empty() || usb::serialIdentifies (stem, id.serial)))
            found.push_back (id);
    // No match, or more than one, gives nullopt, so the download never picks among several
    // candidates.
    if (found.size() != 1)
        return std::nullopt;
    return found.front();
}
} // namespace SRK::Kordan6
