/*
 * A test fixture that opens a Kordan 2 device over a fake endpoint and builds its surface tree.
 * Helpers write raw little-endian bytes into the endpoint's memory for a request, poll the device
 * and pull the tree (`refresh`), and read settings fields back from the device's images with sign
 * extension. They also get or set tree properties under Main/group/name. Usual order: poke,
 * refresh, then read the tree; or set a property, then inspect `settingsField` or
 * `pendingCommand`.
 */
#pragma once

#include "device/FakeInterface.h"

#include "device/kordan2/Kordan2Device.h"
#include "tree/Identifiers.h"
#include "tree/kordan2/Kordan2Tree.h"

#include <gtest/gtest.h>

namespace tree_testing
{
namespace K2 = SRK::Kordan2::APIv1;

/** A Kordan 2 over the fake endpoint, opened, with its tree built. */
struct Kordan2Tree : ::testing::Test
{
    // Keys for the endpoint's memory blocks, one per message.
    static constexpr std::uint16_t settingsRequest = SRK::requestValue (1, K2::iface_settings_t::messageId);
    static constexpr std::uint16_t statusRequest = SRK::requestValue (1, K2::iface_status_t::messageId);
    static constexpr std::uint16_t triggersRequest = SRK::requestValue (1, K2::iface_triggers_t::messageId);

    testing_support::FakeEndpoint endpoint;
    // `endpoint` is declared before `device`, so it already exists when the backend takes it by
    // reference.
    SRK::Kordan2::Kordan2Device device{SRK::SorvikDeviceID{}, SRK::SorvikDeviceConf{},
                                       std::make_unique<testing_support::FakeBackend> (endpoint, info())};
    std::unique_ptr<sorvik::tree::Group> root;

    Kordan2Tree()
    {
        // The tree is built over a device that is already open.
        device.open (false);
        root = sorvik::tree::buildKordan2Tree (&device);
    }

    static SRK::SorvikDeviceInfo info()
    {
        SRK::SorvikDeviceInfo i;
        i.productId = 4;
        i.fwMajor = 1;
        i.fwMinor = 11;
        return i;
    }

    static const SRK::FieldInfo& field (std::string_view name)
    {
        return SRK::findField (K2::SettingsMessage::fields(), name);
    }

    /** One poll of the interface, then the pull of the surface's timer. */
    void refresh()
    {
        device.tick (true);
        root->pullValues();
    }

    /** Writes a little-endian number of the given width into the interface's memory. */
    void poke (std::uint16_t request, std::size_t offset, std::size_t bytes, std::int64_t raw)
    {
        // The endpoint's mutex is held for the whole write, so anything else that takes it never
        // sees a half-written number.
        std::lock_guard lock (endpoint.mutex);
        auto& memory = endpoint.memoryFor (request);
        // Example: raw 0x1234 with 2 bytes stores 0x34 then 0x12. Raw -2 stores 0xFE then 0xFF,
        // since the right shift of a negative value keeps the sign.
        for (std::size_t i = 0; i < bytes; ++i)
            memory[offset + i] = static_cast<std::uint8_t> (raw >> (8 * i));
    }

    void pokeSettings (std::string_view name, std::int64_t raw)
    {
        const auto& f = field (name);
        poke (settingsRequest, f.offset, f.size, raw);
    }

    /** A settings field of the given image, widened by the field's sign. */
    std::int64_t settingsField (std::string_view name, SRK::Image which = SRK::Image::desired) const
    {
        const auto& f = field (name);
        const auto image = device.settings.copy (which);
        std::uint64_t raw = 0;
        for (std::size_t i = 0; i < f.size; ++i)
            raw |= std::uint64_t (image.data()[f.offset + i]) << (8 * i);
        // A type name starting with 'i' marks a signed field. For example, 2 bytes 0xFE 0xFF give
        // raw 65534, whose top bit is set, so the result is 65534 - 65536 = -2. The `bits < 64`
        // test avoids shifting by 64.
        const bool isSigned = f.type.front() == 'i';
        const auto bits = 8 * f.size;
        if (isSigned && bits < 64 && (raw >> (bits - 1)) != 0)
            return static_cast<std::int64_t> (raw) - (std::int64_t (1) << bits);
        return static_cast<std::int64_t> (raw);
    }

    void clearInterface()
    {
        std::lock_guard lock (endpoint.mutex);
        // Zeroes 256 bytes each of the settings and status memories; triggers are left as they
        // are.
        endpoint.memoryFor (settingsRequest).assign (256, 0);
        endpoint.memoryFor (statusRequest).assign (256, 0);
    }

    sorvik::tree::Property& property (const juce::Identifier& group, const juce::Identifier& name)
    {
        auto* p = sorvik::tree::findProperty (root.get(), sorvik::ref::Path ({sorvik::id::Main, group, name}));
        // Throws with the group and name rather than return a null reference.
        if (p == nullptr)
            throw std::runtime_error ("no property " + group.toString().toStdString() + "/" +
                                      name.toString().toStdString());
        return *p;
    }

    juce::var valueOf (const juce::Identifier& group, const juce::Identifier& name)
    {
        return property (group, name).getValueObject().getValue();
    }

    void set (const juce::Identifier& group, const juce::Identifier& name, const juce::var& v)
    {
        property (group, name).getValueObject() = v;
    }

    std::uint16_t pendingCommand() const
    {
        const auto triggers = device.triggers.copy();
        // The pending command is the first two trigger bytes read little-endian; for example 0x05
        // 0x01 gives 0x0105.
        return static_cast<std::uint16_t> (triggers.data()[0] | triggers.data()[1] << 8);
    }
};
} // namespace tree_testing
