/*
 * Wraps one interface's backend with the checks every use needs. open() fills info from the
 * backend and, in APP mode, the message API version; close() empties it, so info doubles as the
 * open flag. Each setting call and each read() or write() first requires APP mode, then passes
 * through to the backend. The stream-format helpers move sample rate and buffer size between the
 * backend and their value images. The firmware calls close the device before handing the download
 * to the backend, so the device has to be opened again afterwards.
 */
#include "SorvikDevice.h"

#include "Exceptions.h"

#include <stdexcept>
#include <tuple>

namespace SRK
{
SorvikDevice::SorvikDevice (const SorvikDeviceID& id, const SorvikDeviceConf& conf,
                            std::unique_ptr<ISorvikDeviceBackend>&& b)
    : deviceId (id)
    , deviceConf (conf)
    , backend (std::move (b))
{
}

SorvikDevice::~SorvikDevice()
{
    backend.reset();
}

bool SorvikDevice::open (bool allowDfu)
{
    // The backend's answer is returned as is, but the device counts as open only once info is
    // filled in; a missing info throws whatever open returned.
    const bool result = backend->open (deviceId);
    info = backend->deviceInfo();
    if (! info)
        throw Exceptions::USBBackendException ("Failed to read device info");

    if (! info->inDFU)
    {
        ApiVersionMessage api;
        try
        {
            // The API version is asked for only in APP mode, where it overrides the version from
            // the device information.
            backend->read (api);
            info->apiMajor = api.data()[0];
            info->apiMinor = api.data()[1];
        }
        catch (const Exceptions::USBBackendException&)
        {
            // Older firmware may not answer: keep what the device information said.
        }
    }

    if (info->inDFU && ! allowDfu)
        throw Exceptions::USBBackendException ("Device in DFU mode");

    return result;
}

void SorvikDevice::close()
{
    // info goes first, so isOpen() is false even if the backend's close throws.
    info.reset();
    backend->close();
}

void SorvikDevice::requireAppMode() const
{
    if (! isOpenInAppMode())
        throw std::runtime_error ("Device must be opened in APP mode.");
}

void SorvikDevice::tick (bool)
{
    requireAppMode();
}

int SorvikDevice::setSampleRate (std::uint32_t rate)
{
    requireAppMode();
    return backend->setSampleRate (rate);
}

int SorvikDevice::getSampleRate (std::uint32_t& rate)
{
    requireAppMode();
    return backend->getSampleRate (rate);
}

int SorvikDevice::setBufferSize (std::uint32_t size)
{
    requireAppMode();
    return backend->setBufferSize (size);
}

int SorvikDevice::getBufferSize (std::uint32_t& size)
{
    requireAppMode();
    return backend->getBufferSize (size);
}

void SorvikDevice::readStreamFormat (ValueImages<std::uint32_t>& sampleRate, ValueImages<std::uint32_t>& bufferSize)
{
    std::uint32_t rate = 0;
    getSampleRate (rate);
    sampleRate.received (rate);

    std::uint32_t size = 0;
    getBufferSize (size);
    bufferSize.received (size);
}

void SorvikDevice::adoptStreamFormat (ValueImages<std::uint32_t>& sampleRate, ValueImages<std::uint32_t>& bufferSize,
                                      std::uint32_t keptBufferSize)
{
    const auto rate = sampleRate.get (Image::current);
    sampleRate.reset (rate, rate);

    const auto size = bufferSize.get (Image::current);
    // Example: current size 256 and a supported kept size 512 reset the images with (256, 512); an
    // unsupported kept size gives (256, 256), and nothing is requested.
    bufferSize.reset (size, isSupportedBufferSize (keptBufferSize) ? keptBufferSize : size);
}

void SorvikDevice::applyStreamFormat (ValueImages<std::uint32_t>& sampleRate, ValueImages<std::uint32_t>& bufferSize)
{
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
}

std::optional<SorvikDeviceInfo> SorvikDevice::deviceInfo() const
{
    if (! isOpen())
        throw std::runtime_error ("Device must be opened first.");
    return info;
}

int SorvikDevice::read (IMessage& message)
{
    requireAppMode();
    if (! message.isReadable())
        throw std::invalid_argument ("Message is not readable.");
    // A message must use the major API version learned at open(); minor versions are not compared.
    if (message.apiMajorVersion() != info->apiMajor)
        throw std::invalid_argument ("Message API version not supported by the device.");
    return backend->read (message);
}

int SorvikDevice::write (IMessage& message)
{
    requireAppMode();
    if (! message.isWritable())
        throw std::invalid_argument ("Message is not writable.");
    if (message.apiMajorVersion() != info->apiMajor)
        throw std::invalid_argument ("Message API version not supported by the device.");
    return backend->write (message);
}

int SorvikDevice::doFWDownload (const SorvikDeviceFWHolder& holder, std::atomic<int>& progress)
{
    close();
    return backend->doFWDownload (deviceId, deviceConf, holder.image, progress, rebootAfterDownload());
}

std::future<int> SorvikDevice::doAsyncFWDownload (const SorvikDeviceFWHolder& holder, std::atomic<int>& progress)
{
    close();
    return std::async (
        std::launch::async, [this, &holder, &progress]
        { return backend->doFWDownload (deviceId, deviceConf, holder.image, progress, rebootAfterDownload()); });
}

bool SorvikDevice::isFWForMe (const SorvikDeviceFWHolder& holder)
{
    return deviceConf.matches (holder.vendorId, holder.productId);
}

bool SorvikDevice::isFWUpdateNecessary (const SorvikDeviceFWHolder& holder)
{
    if (! isOpen())
        throw std::runtime_error ("Device must be opened first.");
    // Lexicographic comparison: firmware 1.4.9 against an image of 1.5.0 gives true, and equal
    // versions give false, so only a newer image asks for an update.
    return std::tie (info->fwMajor, info->fwMinor, info->fwPatch) < std::tie (holder.major, holder.minor, holder.patch);
}
} // namespace SRK
