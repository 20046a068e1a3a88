#pragma once

#include "DeviceBackend.h"
#include "DeviceTypes.h"
#include "Message.h"
#include "MessageImages.h"

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace SRK
{
/**
    One attached interface: its identity, the configuration it was matched by and the
    backend that talks to it. Every message exchange is guarded by the checks of read()
    and write(). Model classes add their message images and their tick.

    Opening and closing happen on the message thread while no device thread runs.
*/
class SorvikDevice
{
public:
    SorvikDevice (const SorvikDeviceID& id, const SorvikDeviceConf& conf,
                  std::unique_ptr<ISorvikDeviceBackend>&& backend);
    virtual ~SorvikDevice();

    SorvikDevice (const SorvikDevice&) = delete;
    SorvikDevice& operator= (const SorvikDevice&) = delete;

    virtual bool open (bool allowDfu);
    virtual void close();
    virtual void tick (bool readSettingsToo);
    virtual void readSettings() {}
    virtual void readStatus() {}
    virtual void readLevels() {}
    virtual int setSampleRate (std::uint32_t rate);
    virtual int getSampleRate (std::uint32_t& rate);
    virtual int setBufferSize (std::uint32_t size);
    virtual int getBufferSize (std::uint32_t& size);
    virtual int doFWDownload (const SorvikDeviceFWHolder& holder, std::atomic<int>& progress);
    /** Closes the device, then downloads on a thread of its own; holder and progress must outlive the task. */
    virtual std::future<int> doAsyncFWDownload (const SorvikDeviceFWHolder& holder, std::atomic<int>& progress);
    virtual bool isFWForMe (const SorvikDeviceFWHolder& holder);
    virtual bool isFWUpdateNecessary (const SorvikDeviceFWHolder& holder);

    std::optional<SorvikDeviceInfo> deviceInfo() const;
    int read (IMessage& message);
    int write (IMessage& message);

    const SorvikDeviceID& id() const noexcept { return deviceId; }
    const SorvikDeviceConf& conf() const noexcept { return deviceConf; }

    /** Where the interface was opened on its bus (see ISorvikDeviceBackend::location). */
    std::string location() const { return backend->location(); }

    /** True from a successful open (in either mode) until close. */
    bool isOpen() const noexcept { return info.has_value(); }

protected:
    bool isOpenInAppMode() const noexcept { return info.has_value() && ! info->inDFU; }
    /** Raises std::runtime_error unless the device is open in APP mode: using a closed device is misuse. */
    void requireAppMode() const;
    ISorvikDeviceBackend& usb() noexcept { return *backend; }

    /** Whether the download procedure ends by resetting the interface. */
    virtual bool rebootAfterDownload() const { return true; }

    // Steps of a model's tick, shared by the models.

    /** Reads a message into a copy of its current image and stores the answer. */
    template <typename Images>
    void readInto (Images& images)
    {
        auto fresh = images.copy (Image::current);
        read (fresh);
        images.received (fresh);
    }

    /** Writes a state message when its desired image holds edits; beforeMerge may derive values from them. */
    template <typename Images, typename... Hook>
    void writeEdits (Images& images, Hook&&... beforeMerge)
    {
        if (auto out = images.outgoing (std::forward<Hook> (beforeMerge)...))
        {
            write (*out);
            images.sent (*out);
        }
    }

    /** Asks the interface for its sample rate and buffer size. */
    void readStreamFormat (ValueImages<std::uint32_t>& sampleRate, ValueImages<std::uint32_t>& bufferSize);

    /**
        After opening: nothing is requested, except the buffer size the interface keeps for
        this program (keptBufferSize, from its settings) when it is one of the supported sizes.
    */
    static void adoptStreamFormat (ValueImages<std::uint32_t>& sampleRate, ValueImages<std::uint32_t>& bufferSize,
                                   std::uint32_t keptBufferSize);

    /** Applies a requested sample rate and buffer size. */
    void applyStreamFormat (ValueImages<std::uint32_t>& sampleRate, ValueImages<std::uint32_t>& bufferSize);

    /**
        Runs the tick's writes, then sends the one-shot message pending when they began. It
        is taken first: a value the message thread edited before it posted a command goes
        out with the writes before the command or earlier, never in a later tick than the
        command it belongs to (a gain and the calibration that starts from it). A command
        that the writes or its own send did not get out stays pending.
    */
    template <typename OneShot, typename Writes>
    void writeThenSend (OneShot& image, Writes&& writes)
    {
        auto message = image.take();
        try
        {
            writes();
            if (message)
            {
                write (*message);
                image.delivered();
            }
        }
        catch (...)
        {
            if (message)
                image.restore();
            throw;
        }
    }

    std::optional<SorvikDeviceInfo> info;
    SorvikDeviceID deviceId;
    SorvikDeviceConf deviceConf;

private:
    std::unique_ptr<ISorvikDeviceBackend> backend;
};
} // namespace SRK
