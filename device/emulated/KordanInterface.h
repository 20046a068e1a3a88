#pragma once

#include "../DeviceConfigurations.h"
#include "EmulatedInterface.h"

#include <array>
#include <cstring>
#include <map>
#include <vector>

namespace SRK::Emulated
{
/** The maker's vendor id, which both models share. */
inline constexpr std::uint16_t defaultVendorId = sorvikVendorId;

/**
    What the two models' application firmware has in common: device messages kept in
    the interface's memory and reached by Audio Class memory requests, the protocol
    version message, and the sample rate by Audio Class 1 endpoint requests or the
    Audio Class 2 clock source.
*/
class KordanInterface : public EmulatedInterface
{
public:
    /** The sample rate the interface runs at, in Hz. */
    std::uint32_t sampleRate() const;

    /** A copy of the message behind a request value, as the interface holds it now. */
    std::vector<std::uint8_t> message (std::uint16_t wValue) const;

    static constexpr std::array<std::uint32_t, 6> supportedRates{44100, 48000, 88200, 96000, 176400, 192000};

protected:
    using EmulatedInterface::EmulatedInterface;

    struct Slot
    {
        std::vector<std::uint8_t> bytes;
        std::uint16_t recordLength = 0;
        bool readable = false;
        bool writable = false;
    };

    /** Declares a message of the catalogue; its bytes start as given (zero-filled to the message size). */
    template <typename Record>
    Slot& declare (const std::vector<std::uint8_t>& initial = {})
    {
        auto& slot = memory[requestValue (Record::apiMajor, Record::messageId)];
        slot.bytes.assign (Record::messageSize, 0);
        std::copy_n (initial.begin(), std::min (initial.size(), slot.bytes.size()), slot.bytes.begin());
        slot.recordLength = sizeof (Record);
        slot.readable = Record::readable;
        slot.writable = Record::writable;
        return slot;
    }

    template <typename Record>
    Record load() const
    {
        Record r;
        std::memcpy (&r, memory.at (requestValue (Record::apiMajor, Record::messageId)).bytes.data(), sizeof (Record));
        return r;
    }

    template <typename Record>
    void store (const Record& r)
    {
        std::memcpy (memory.at (requestValue (Record::apiMajor, Record::messageId)).bytes.data(), &r, sizeof (Record));
    }

    /** Before a message is read: live values (status, levels) are brought up to date. */
    virtual void beforeRead (std::uint16_t) {}
    /** After a message was written: commands are acted on. */
    virtual void afterWrite (std::uint16_t) {}

    Reply applicationRequest (const SetupPacket& setup, std::uint8_t* data) override;

    std::uint32_t rate = 48000;
    std::map<std::uint16_t, Slot> memory;

private:
    Reply memoryRequest (const SetupPacket& setup, std::uint8_t* data);
    Reply sampleRateRequest (const SetupPacket& setup, std::uint8_t* data, int bytes);
};

/** The signal level on the interface's inputs and playback channels, in dB: a programme that moves slowly. */
double programmeLevel (double seconds, int channel) noexcept;

/** A level in dB as the meters' 1/256 dB value; silence is the meters' floor. */
std::int16_t meterValue (double dB) noexcept;
} // namespace SRK::Emulated
