/*
 * Opens a Kordan 6 device over a fake endpoint, ticks it once and builds its property tree, all
 * during construction. The endpoint keeps one byte buffer per request value and acts as the
 * interface: poke and peek reach those bytes under its mutex, while desired and desiredField read
 * the device's pending images. An edit made with set reaches the buffers only through a tick.
 * refresh runs one device period before pulling the tree's values, so tests usually set, refresh,
 * then peek or read back.
 */
#pragma once

#include "device/FakeInterface.h"

#include "device/kordan6/Kordan6Device.h"
#include "tree/Identifiers.h"
#include "tree/kordan6/Kordan6Tree.h"

#include <sstream>
#include <string_view>

namespace tree_testing
{
namespace K6 = SRK::Kordan6::APIv1;

/** The Kordan 6's messages as the tests address them. */
enum class Msg
{
    settings,
    mixer,
    processor,
    levels,
    status
};

/** "Input1/Compressor/Ratio" as the path Main/Input1/Compressor/Ratio. */
inline sorvik::ref::Path pathOf (std::string_view text)
{
    sorvik::ref::Path path (sorvik::id::Main, false);
    std::istringstream parts{std::string (text)};
    // std::getline splits on '/', so empty text adds no element after Main.
    for (std::string part; std::getline (parts, part, '/');)
        path.elements.push_back ({juce::Identifier (part)});
    return path;
}

/** A Kordan 6 over the fake endpoint, opened and polled once, with its tree built. */
struct Kordan6Rig
{
    // Maps a Msg to the request value that keys both the endpoint's memory and its write log;
    // status leaves the switch and takes the shared trailing return.
    static constexpr std::uint16_t request (Msg m)
    {
        switch (m)
        {
            case Msg::settings: return SRK::requestValue (1, K6::iface_settings_t::messageId);
            case Msg::mixer: return SRK::requestValue (1, K6::iface_mixer_t::messageId);
            case Msg::processor: return SRK::requestValue (1, K6::iface_dsp_tweaking_t::messageId);
            case Msg::levels: return SRK::requestValue (1, K6::iface_levels_t::messageId);
            case Msg::status: break;
        }
        return SRK::requestValue (1, K6::iface_status_t::messageId);
    }
    // The DSP event has no Msg of its own; tests filter the write log by this value.
    static constexpr std::uint16_t eventRequest = SRK::requestValue (1, K6::iface_dsp_event_t::messageId);

    // Declared before device, so the endpoint already exists when the device's backend is handed a
    // reference to it.
    testing_support::FakeEndpoint endpoint;
    SRK::Kordan6::Kordan6Device device{SRK::SorvikDeviceID{}, SRK::SorvikDeviceConf{},
                                       std::make_unique<testing_support::FakeBackend> (endpoint, info())};
    std::unique_ptr<sorvik::tree::Group> root;

    // The tick comes before building, so the tree starts from values the device has already read.
    Kordan6Rig()
    {
        device.open (false);
        device.tick (true);
        root = sorvik::tree::buildKordan6Tree (&device);
    }

    static SRK::SorvikDeviceInfo info()
    {
        SRK::SorvikDeviceInfo i;
        i.productId = 5;
        i.fwMajor = 1;
        return i;
    }

    /** One period of the device thread (levels, then a full tick), then the pull of the surface's timer. */
    void refresh()
    {
        device.readLevels();
        device.tick (true);
        root->pullValues();
    }

    /** Writes a little-endian number of the given width into the interface's memory. */
    void poke (Msg m, std::size_t offset, std::size_t bytes, std::int64_t raw)
    {
        // Bytes go out lowest first and anything past the width is dropped: poking -5120 with
        // width 2 stores 0x00 at the offset and 0xEC after it.
        std::lock_guard lock (endpoint.mutex);
        auto& memory = endpoint.memoryFor (request (m));
        for (std::size_t i = 0; i < bytes; ++i)
            memory[offset + i] = static_cast<std::uint8_t> (raw >> (8 * i));
    }

    /** A little-endian number of the interface's memory, unsigned. */
    std::int64_t peek (Msg m, std::size_t offset, std::size_t bytes)
    {
        std::lock_guard lock (endpoint.mutex);
        return bitsOf (endpoint.memoryFor (request (m)).data(), offset, bytes);
    }

    // Resets the memory of all five messages to 256 zero bytes each.
    void clearInterface()
    {
        std::lock_guard lock (endpoint.mutex);
        for (auto m : {Msg::settings, Msg::mixer, Msg::processor, Msg::levels, Msg::status})
            endpoint.memoryFor (request (m)).assign (256, 0);
    }

    /** The whole desired image of a writable message. */
    std::vector<std::uint8_t> desired (Msg m) const
    {
        const auto bytes = [] (const auto& msg)
        { return std::vector<std::uint8_t> (msg.data(), msg.data() + msg.size()); };
        switch (m)
        {
            case Msg::settings: return bytes (device.settings.copy (SRK::Image::desired));
            case Msg::mixer: return bytes (device.mixer.copy (SRK::Image::desired));
            case Msg::processor: return bytes (device.processor.copy (SRK::Image::desired));
            // Levels and status have no desired image here, so they yield an empty vector.
            case Msg::levels:
            case Msg::status: break;
        }
        return {};
    }

    /** Bits of a desired field, unsigned. */
    std::int64_t desiredField (Msg m, std::size_t offset, std::size_t bytes) const
    {
        return bitsOf (desired (m).data(), offset, bytes);
    }

    // Assembles without sign extension: the bytes 0x00, 0xEC read back as 60416, and callers cast
    // to std::int16_t to get -5120.
    static std::int64_t bitsOf (const std::uint8_t* data, std::size_t offset, std::size_t bytes)
    {
        std::int64_t raw = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            raw |= std::int64_t (data[offset + i]) << (8 * i);
        return raw;
    }

    // A missing path throws with the path in the message rather than handing back null.
    sorvik::tree::Property& property (std::string_view path)
    {
        auto* p = sorvik::tree::findProperty (root.get(), pathOf (path));
        if (p == nullptr)
            throw std::runtime_error ("no property " + std::string (path));
        return *p;
    }

    juce::var valueOf (std::string_view path) { return property (path).getValueObject().getValue(); }
    // The write goes through the property's Value object; tests read the device's desired image
    // right after it, before any tick.
    void set (std::string_view path, const juce::var& v) { property (path).getValueObject() = v; }

    // A copy of the DSP event still waiting to be sent; all bytes are zero when nothing is
    // pending.
    std::vector<std::uint8_t> pendingEvent() const
    {
        const auto event = device.dspEvent.copy();
        return {event.data(), event.data() + event.size()};
    }
};
} // namespace tree_testing
