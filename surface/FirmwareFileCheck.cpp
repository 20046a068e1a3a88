#include "surface/FirmwareFileCheck.h"

#include "device/SorvikDevice.h"

#include <array>

namespace sorvik::component
{
namespace dfufile
{
    namespace
    {
        constexpr std::array<std::uint32_t, 256> crcTable = []
        {
            std::array<std::uint32_t, 256> t{};
            for (std::uint32_t i = 0; i < 256; ++i)
            {
                std::uint32_t c = i;
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[i] = c;
            }
            return t;
        }();

        std::uint16_t le16 (const std::uint8_t* p) noexcept
        {
            return static_cast<std::uint16_t> (p[0] | p[1] << 8);
        }

        void putLe16 (std::vector<std::uint8_t>& out, std::uint16_t v)
        {
            out.push_back (static_cast<std::uint8_t> (v));
            out.push_back (static_cast<std::uint8_t> (v >> 8));
        }
    } // namespace

    std::uint32_t crc (const std::uint8_t* bytes, std::size_t count) noexcept
    {
        std::uint32_t r = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < count; ++i)
            r = crcTable[(r ^ bytes[i]) & 0xFF] ^ (r >> 8);
        return r;
    }

    std::optional<SRK::SorvikDeviceFWHolder> parse (std::vector<std::uint8_t> bytes)
    {
        const auto n = bytes.size();
        if (n < minimumSize || n > static_cast<std::size_t> (maximumSize))
            return std::nullopt;

        const auto* suffix = bytes.data() + n - suffixLength;
        if (suffix[8] != 'U' || suffix[9] != 'F' || suffix[10] != 'D')
            return std::nullopt;

        const auto* stored = bytes.data() + n - 4;
        const std::uint32_t expected =
            static_cast<std::uint32_t> (stored[0]) | static_cast<std::uint32_t> (stored[1]) << 8 |
            static_cast<std::uint32_t> (stored[2]) << 16 | static_cast<std::uint32_t> (stored[3]) << 24;
        if (crc (bytes.data(), n - 4) != expected)
            return std::nullopt;

        SRK::SorvikDeviceFWHolder h;
        const std::uint8_t low = suffix[0], high = suffix[1];
        h.major = static_cast<std::uint16_t> (10 * (high >> 4) + (high & 0x0F));
        h.minor = static_cast<std::uint16_t> (low >> 4);
        h.patch = static_cast<std::uint16_t> (low & 0x0F);
        h.productId = le16 (suffix + 2);
        h.vendorId = le16 (suffix + 4);
        bytes.resize (n - suffixLength);
        h.image = std::move (bytes);
        return h;
    }

    std::vector<std::uint8_t> make (const std::vector<std::uint8_t>& image, std::uint16_t vendorId,
                                    std::uint16_t productId, std::uint16_t major, std::uint16_t minor,
                                    std::uint16_t patch)
    {
        auto out = image;
        out.push_back (static_cast<std::uint8_t> ((minor & 0x0F) << 4 | (patch & 0x0F)));
        out.push_back (static_cast<std::uint8_t> ((major / 10 % 10) << 4 | major % 10));
        putLe16 (out, productId);
        putLe16 (out, vendorId);
        putLe16 (out, 0x0100);
        out.insert (out.end(), {'U', 'F', 'D', static_cast<std::uint8_t> (suffixLength)});
        const auto c = crc (out.data(), out.size());
        for (int i = 0; i < 4; ++i)
            out.push_back (static_cast<std::uint8_t> (c >> (8 * i)));
        return out;
    }
} // namespace dfufile

FirmwareFileCheck checkFirmwareFile (const juce::File& file, SRK::SorvikDevice& device)
{
    FirmwareFileCheck check;
    const auto fail = [&check] (FirmwareFileProblem p)
    {
        check.problem = p;
        return check;
    };

    if (file == juce::File() || file.getFullPathName().isEmpty())
        return fail (FirmwareFileProblem::nothingChosen);
    if (! file.existsAsFile())
        return fail (FirmwareFileProblem::unreadable);

    const auto size = file.getSize();
    if (size == 0)
        return fail (FirmwareFileProblem::empty);
    if (size > dfufile::maximumSize)
        return fail (FirmwareFileProblem::notFirmware);

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return fail (FirmwareFileProblem::unreadable);

    std::vector<std::uint8_t> bytes (static_cast<std::size_t> (size));
    if (in.read (bytes.data(), static_cast<int> (size)) != static_cast<int> (size))
        return fail (FirmwareFileProblem::unreadable);

    auto firmware = dfufile::parse (std::move (bytes));
    if (! firmware)
        return fail (FirmwareFileProblem::notFirmware);
    if (! device.isFWForMe (*firmware))
        return fail (FirmwareFileProblem::notForThisDevice);

    check.firmware = std::move (*firmware);
    return check;
}

juce::String describe (FirmwareFileProblem problem)
{
    switch (problem)
    {
        case FirmwareFileProblem::none:
        case FirmwareFileProblem::nothingChosen: return {};
        case FirmwareFileProblem::empty: return juce::translate ("The chosen file is empty.");
        case FirmwareFileProblem::unreadable: return juce::translate ("The chosen file cannot be read.");
        case FirmwareFileProblem::notFirmware:
            return juce::translate ("The chosen file is not a firmware file (.dfu) or it is damaged.");
        case FirmwareFileProblem::notForThisDevice:
            return juce::translate ("The firmware in the chosen file is made for another device.");
    }
    return {};
}
} // namespace sorvik::component
