/*
 * Carries the Audio Class control requests that both emulated Kordan models share once they run
 * their application firmware. applicationRequest sends each class request either to the memory
 * slots or to the sample rate, going by wIndex, request type and request code, and stalls every
 * other request. A memory request reads or writes a slot that a subclass declared, and calls
 * beforeRead before a read and afterWrite after a write so the subclass can refresh its live
 * values or act on a command. sampleRate and message take the mutex before they read rate or
 * memory.
 */
#include "KordanInterface.h"

#include <algorithm>
#include <cmath>

namespace SRK::Emulated
{
namespace
{
    constexpr std::uint8_t classInterfaceIn = 0xA1;
    constexpr std::uint8_t classInterfaceOut = 0x21;
    constexpr std::uint8_t classEndpointIn = 0xA2;
    constexpr std::uint8_t classEndpointOut = 0x22;
    // As in USB Audio Class, wIndex carries the entity id in its high byte and the audio control
    // interface number in its low byte.
    constexpr std::uint16_t memoryIndex = 0x33 << 8 | EmulatedInterface::audioControlInterface;
    constexpr std::uint16_t clockIndex = 0x29 << 8 | EmulatedInterface::audioControlInterface;
    constexpr std::uint16_t samplingFrequencyControl = 0x0100;
} // namespace

double programmeLevel (double t, int channel) noexcept
{
    // A phrase of a few seconds with syllables on top, different on every channel.
    const double c = channel * 1.37;
    // phrase and syllable each stay in 0..1, so the level stays between -44 and -12 dB; at t = 0
    // on channel 0 both are 0.5, giving -44 + 10 + 6 = -28 dB.
    const double phrase = 0.5 + 0.5 * std::sin (t * 0.9 + c);
    const double syllable = 0.5 + 0.5 * std::sin (t * 7.3 + 2.1 * c) * std::sin (t * 2.9 + c);
    return -44.0 + 20.0 * phrase + 12.0 * syllable;
}

std::int16_t meterValue (double dB) noexcept
{
    // The clamp keeps the product inside int16_t (-128 × 256 = -32768, 127 × 256 = 32512); the
    // cast truncates toward zero, so -6.1 dB gives -1561.6 and then -1561.
    return static_cast<std::int16_t> (std::clamp (dB, -128.0, 127.0) * 256.0);
}

std::uint32_t KordanInterface::sampleRate() const
{
    std::lock_guard lock (mutex);
    return rate;
}

std::vector<std::uint8_t> KordanInterface::message (std::uint16_t wValue) const
{
    std::lock_guard lock (mutex);
    const auto it = memory.find (wValue);
    // An unknown request value gives an empty vector rather than an error.
    return it == memory.end() ? std::vector<std::uint8_t>{} : it->second.bytes;
}

Reply KordanInterface::applicationRequest (const SetupPacket& setup, std::uint8_t* data)
{
    const bool uac1 = audioClassVersion() == 1;
    const auto rt = setup.requestType;

    if (setup.index == memoryIndex && (rt == classInterfaceIn || rt == classInterfaceOut))
    {
        const bool in = rt == classInterfaceIn;
        // Audio Class 1 uses separate memory request codes for reading (0x85) and writing (0x05),
        // while Audio Class 2 uses 0x03 in both directions; a wrong code stalls.
        const std::uint8_t expected = uac1 ? (in ? 0x85 : 0x05) : 0x03;
        return setup.request == expected ? memoryRequest (setup, data) : Reply::stall();
    }
    // Audio Class 1 sets the sampling frequency on an endpoint with a 3-byte value, using 0x81 to
    // read and 0x01 to write.
    if (uac1 && setup.index == 0x0001 && setup.value == samplingFrequencyControl &&
        ((rt == classEndpointIn && setup.request == 0x81) || (rt == classEndpointOut && setup.request == 0x01)))
        return sampleRateRequest (setup, data, 3);
    // Audio Class 2 sets the sampling frequency on the clock source with a 4-byte value, using the
    // same request code 0x01 to read and to write.
    if (! uac1 && setup.index == clockIndex && setup.value == samplingFrequencyControl && setup.request == 0x01 &&
        (rt == classInterfaceIn || rt == classInterfaceOut))
        return sampleRateRequest (setup, data, 4);
    return Reply::stall();
}

Reply KordanInterface::memoryRequest (const SetupPacket& setup, std::uint8_t* data)
{
    const auto it = memory.find (setup.value);
    if (it == memory.end())
        return Reply::stall();
    auto& slot = it->second;

    if (setup.isDeviceToHost())
    {
        if (! slot.readable)
            return Reply::stall();
        // beforeRead runs before the copy, so the answer carries the values it has just refreshed.
        beforeRead (setup.value);
        return copyAnswer (slot.bytes.data(), slot.bytes.size(), data, setup.length);
    }

    // A write longer than the whole message stalls, and a shorter one is accepted. Only the first
    // recordLength bytes are stored: with a 71-byte record in a 128-byte message, a 128-byte write
    // stores 71 bytes, yet the reply still reports 128.
    if (! slot.writable || setup.length > slot.bytes.size())
        return Reply::stall();
    // The record is taken; the reserved bytes after it stay the interface's own.
    std::copy_n (data, std::min<std::size_t> (setup.length, slot.recordLength), slot.bytes.begin());
    // afterWrite runs only after the record has been copied, so a command handler sees the new
    // bytes.
    afterWrite (setup.value);
    return Reply::done (setup.length);
}

Reply KordanInterface::sampleRateRequest (const SetupPacket& setup, std::uint8_t* data, int bytes)
{
    // A buffer shorter than the value stalls in both directions.
    if (setup.length < bytes)
        return Reply::stall();
    if (setup.isDeviceToHost())
    {
        // The rate is sent little-endian, and Audio Class 1 sends only the first three bytes:
        // 48000 = 0x00BB80 goes out as 80 BB 00.
        const std::uint8_t answer[4] = {static_cast<std::uint8_t> (rate), static_cast<std::uint8_t> (rate >> 8),
                                        static_cast<std::uint8_t> (rate >> 16), static_cast<std::uint8_t> (rate >> 24)};
        return copyAnswer (answer, static_cast<std::size_t> (bytes), data, setup.length);
    }
    std::uint32_t wanted = 0;
    // The bytes are read little-endian from the highest one down, so 80 BB 00 builds 0x00BB80,
    // which is 48000.
    for (int i = bytes - 1; i >= 0; --i)
        wanted = wanted << 8 | data[i];
    // A rate outside supportedRates stalls and leaves rate unchanged.
    if (std::find (supportedRates.begin(), supportedRates.end(), wanted) == supportedRates.end())
        return Reply::stall();
    rate = wanted;
    return Reply::done (bytes);
}
} // namespace SRK::Emulated
