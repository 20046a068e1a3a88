#include "userdata/OutsideText.h"

#include <filesystem>
#include <limits>
#include <vector>

namespace sorvik::outside
{
namespace
{
    /** Characters gathered one by one and made a text at once, in time that grows with their number. */
    class Characters
    {
    public:
        explicit Characters (std::size_t most) { characters.reserve (most + 1); }
        void add (std::uint32_t c) { characters.push_back (static_cast<juce::juce_wchar> (c)); }
        juce::String text()
        {
            characters.push_back (0);
            return juce::String (juce::CharPointer_UTF32 (characters.data()));
        }

    private:
        std::vector<juce::juce_wchar> characters;
    };

    juce::String fromUtf16 (const unsigned char* data, std::size_t size, bool bigEndian)
    {
        const auto unitAt = [&] (std::size_t i)
        {
            const auto first = static_cast<std::uint32_t> (data[i]), second = static_cast<std::uint32_t> (data[i + 1]);
            return bigEndian ? (first << 8) | second : (second << 8) | first;
        };
        Characters text (size / 2);
        // Whole units only: an odd last byte is no character.
        for (std::size_t i = 0; i + 1 < size; i += 2)
        {
            auto c = unitAt (i);
            if (c == 0)
                break;
            if (c >= 0xd800 && c <= 0xdbff && i + 3 < size)
            {
                const auto low = unitAt (i + 2);
                if (low >= 0xdc00 && low <= 0xdfff)
                {
                    c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                    i += 2;
                }
            }
            text.add (c >= 0xd800 && c <= 0xdfff ? 0xfffd : c); // half of a pair stands for nothing
        }
        return text.text();
    }

    juce::String fromWindows1252 (const char* data, std::size_t size)
    {
        Characters text (size);
        for (std::size_t i = 0; i < size && data[i] != 0; ++i)
            text.add (static_cast<std::uint32_t> (
                juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage (static_cast<juce::uint8> (data[i]))));
        return text.text();
    }
} // namespace

juce::String textFromBytes (std::string_view bytes)
{
    if (bytes.empty() || bytes.size() > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return {};

    const auto* raw = reinterpret_cast<const unsigned char*> (bytes.data());
    if (bytes.size() >= 2 && ((raw[0] == 0xfe && raw[1] == 0xff) || (raw[0] == 0xff && raw[1] == 0xfe)))
        return fromUtf16 (raw + 2, bytes.size() - 2, raw[0] == 0xfe);

    if (bytes.size() >= 3 && juce::CharPointer_UTF8::isByteOrderMark (raw))
        bytes.remove_prefix (3);
    // The framework's own conversion looks at the first byte before it checks the length, which after a
    // byte-order mark alone is the byte past the end.
    if (bytes.empty())
        return {};

    const auto size = static_cast<int> (bytes.size());
    if (juce::CharPointer_UTF8::isValidString (bytes.data(), size))
        return juce::String::fromUTF8 (bytes.data(), size);
    return fromWindows1252 (bytes.data(), bytes.size());
}

juce::String textFromBytes (const void* data, std::size_t size)
{
    return data == nullptr ? juce::String() : textFromBytes (std::string_view (static_cast<const char*> (data), size));
}

std::optional<juce::String> readTextFile (const juce::File& file, std::size_t maximumBytes)
{
    std::error_code error;
    if (! std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error))
        return std::nullopt;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;
    // One byte more than allowed tells that there is more.
    juce::MemoryBlock bytes;
    const auto wanted = std::min (maximumBytes, static_cast<std::size_t> (std::numeric_limits<int>::max()) - 1) + 1;
    in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (wanted));
    if (in.getStatus().failed() || bytes.getSize() > maximumBytes)
        return std::nullopt;
    return textFromBytes (bytes.getData(), bytes.getSize());
}
} // namespace sorvik::outside
