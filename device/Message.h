#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace SRK
{
/** One fixed-size device message: a packed payload record carried by one USB class request. */
class IMessage
{
public:
    virtual std::uint8_t messageId() const = 0;
    virtual bool isReadable() const = 0;
    virtual bool isWritable() const = 0;
    virtual std::uint8_t apiMajorVersion() const = 0;
    virtual std::uint16_t size() const = 0;
    virtual std::uint8_t* data() = 0;
    virtual const std::uint8_t* data() const = 0;
    /** Prepares the payload for sending; called right before every write. */
    virtual void serialize() = 0;
    /** Takes the payload in after a read that returned at least one byte. */
    virtual void deserialize() = 0;

protected:
    ~IMessage() = default;
};

/** One entry of a record's field table. An empty entry has no name and size 0. */
struct FieldInfo
{
    std::string_view name;
    std::uint16_t offset = 0;
    std::uint16_t size = 0;
    std::string_view type;
};

/** The request value of a message: API major version in the high byte, message id in the low one. */
constexpr std::uint16_t requestValue (std::uint8_t apiMajor, std::uint8_t messageId) noexcept
{
    return static_cast<std::uint16_t> (apiMajor << 8 | messageId);
}

/**
    A device message over the packed record T. The payload buffer is the wire image
    itself: its first bytes are the record, the rest up to size() are reserved bytes
    that are kept as the interface sent them.

    T carries the message's identity as static constants: messageId, apiMajor,
    messageSize, readable and writable. MetaT::info is the record's field table.
*/
template <typename T, typename MetaT>
class PackedStructMessage : public IMessage
{
public:
    using Record = T;
    using Meta = MetaT;

    static constexpr std::uint16_t wireSize = T::messageSize;
    static_assert (sizeof (T) <= wireSize, "record longer than its message");

    std::uint8_t messageId() const override { return T::messageId; }
    bool isReadable() const override { return T::readable; }
    bool isWritable() const override { return T::writable; }
    std::uint8_t apiMajorVersion() const override { return T::apiMajor; }
    std::uint16_t size() const override { return wireSize; }
    std::uint8_t* data() override { return buffer.data(); }
    const std::uint8_t* data() const override { return buffer.data(); }
    void serialize() override {}
    void deserialize() override {}

    static constexpr const auto& fields() noexcept { return MetaT::info; }

    bool operator== (const PackedStructMessage& other) const { return buffer == other.buffer; }

private:
    std::array<std::uint8_t, wireSize> buffer{};
};

/** Looks a field up by its path name; fails to compile when used in a constant expression with an unknown name. */
template <std::size_t N>
constexpr const FieldInfo& findField (const std::array<FieldInfo, N>& table, std::string_view name)
{
    for (const auto& f : table)
        if (! f.name.empty() && f.name == name)
            return f;
    throw std::invalid_argument ("unknown field name");
}

/** Field table of a record that has none. */
struct NoFields
{
    static constexpr std::array<FieldInfo, 0> info{};
};

#pragma pack(push, 1)
/** The protocol-version record, common to both models. */
struct sorvik_api_t
{
    static constexpr std::uint8_t messageId = 10;
    static constexpr std::uint8_t apiMajor = 0;
    static constexpr std::uint16_t messageSize = 64;
    static constexpr bool readable = true;
    static constexpr bool writable = false;

    std::uint8_t major;
    std::uint8_t minor;
};
#pragma pack(pop)
static_assert (sizeof (sorvik_api_t) == 2);

using sorvik_api_meta_t = NoFields;
using ApiVersionMessage = PackedStructMessage<sorvik_api_t, sorvik_api_meta_t>;
} // namespace SRK
