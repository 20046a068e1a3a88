/*
 * Turns bytes from outside into juce::String and reads files into bytes under hard size limits.
 * readTextFile chains the two: readFileBytes opens the name once, its descriptor overload checks
 * with fstat and reads to the end, and textFromBytes then chooses UTF-16, UTF-8 or Windows-1252 by
 * a byte-order mark and a validity test. The decoders gather code points in Characters and build
 * the String in one step. utf8CharacterLength is the one-character check that isStrictUtf8 loops
 * over, and appendUtf8 encodes in the other direction.
 */
#include "userdata/OutsideText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvik::outside
{
namespace
{
    /** Characters gathered one by one and made a text at once, in time that grows with their number. */
    class Characters
    {
    public:
        // One slot more than the most characters, so the terminator that text() appends needs no
        // reallocation.
        explicit Characters (std::size_t most) { characters.reserve (most + 1); }
        void add (std::uint32_t c) { characters.push_back (static_cast<juce::juce_wchar> (c)); }
        juce::String text()
        {
            // The 0 ends the UTF-32 text that the String is built from.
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
        // Units never outnumber size / 2, so the reservation always suffices.
        Characters text (size / 2);
        // Whole units only: an odd last byte is no character.
        for (std::size_t i = 0; i + 1 < size; i += 2)
        {
            auto c = unitAt (i);
            // A NUL unit ends the text, as for the other decodings.
            if (c == 0)
                break;
            // i + 3 < size makes sure both bytes of the following unit exist before it is read; a
            // high half with no room after it becomes U+FFFD.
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

    struct Descriptor
    {
        // Closes the descriptor on every return from the scope that holds it.
        ~Descriptor() { ::close (fd); }
        int fd;
    };

    juce::String fromWindows1252 (const char* data, std::size_t size)
    {
        Characters text (size);
        // Each byte makes exactly one character, and a NUL byte ends the text.
        for (std::size_t i = 0; i < size && data[i] != 0; ++i)
            text.add (static_cast<std::uint32_t> (
                juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage (static_cast<juce::uint8> (data[i]))));
        return text.text();
    }
} // namespace

juce::String textFromBytes (std::string_view bytes)
{
    // Beyond the int range the length could not be passed to the framework's functions below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return {};

    const auto* raw = reinterpret_cast<const unsigned char*> (bytes.data());
    // FE FF marks big-endian and FF FE little-endian; the two mark bytes are skipped.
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
    // Bytes that are not valid UTF-8 still give text, since every byte maps to a character in
    // Windows-1252.
    return fromWindows1252 (bytes.data(), bytes.size());
}

juce::String textFromBytes (const void* data, std::size_t size)
{
    return data == nullptr ? juce::String() : textFromBytes (std::string_view (static_cast<const char*> (data), size));
}

FileBytes readFileBytes (const juce::File& file, std::size_t maximumBytes, bool followLinks)
{
    // Not blocking: a pipe under the name opens at once (and is then refused) instead of waiting for a writer.
    const int fd =
        ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0)
    {
        // A missing name and a non-folder in the middle of the path both count as missing.
        if (errno == ENOENT || errno == ENOTDIR)
            return {FileRead::missing, {}};
        // ELOOP is what O_NOFOLLOW gives for a link, so a link counts as no regular file when
        // links are not followed.
        return {errno == ELOOP ? FileRead::notRegular : FileRead::unreadable, {}};
    }
    const Descriptor closing{fd};
    return readFileBytes (fd, maximumBytes);
}

FileBytes readFileBytes (int fd, std::size_t maximumBytes)
{
    struct stat st
    {
    };
    if (::fstat (fd, &st) != 0)
        return {FileRead::unreadable, {}};
    if (! S_ISREG (st.st_mode))
        return {FileRead::notRegular, {}};
    // Checked before any byte is read, so a file that is too large costs no allocation.
    if (st.st_size < 0 || static_cast<std::uint64_t> (st.st_size) > maximumBytes)
        return {FileRead::tooLarge, {}};

    // The size may change while it is read: one byte more than allowed tells that there is more.
    FileBytes result{FileRead::read, {}};
    // Example: st_size 100 and maximumBytes 1000 give a buffer of 101; a read that fills all 101
    // means the file grew.
    result.bytes.resize (std::min<std::size_t> (static_cast<std::size_t> (st.st_size), maximumBytes) + 1);
    std::size_t filled = 0;
    for (;;)
    {
        if (filled == result.bytes.size())
        {
            // A full buffer of maximumBytes + 1 proves the file holds more than allowed.
            if (filled > maximumBytes)
                return {FileRead::tooLarge, {}};
            // The buffer doubles for a growing file: 101 becomes 202, never more than maximumBytes
            // + 1.
            result.bytes.resize (std::min (maximumBytes + 1, filled * 2));
        }
        const auto n = ::read (fd, result.bytes.data() + filled, result.bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {FileRead::unreadable, {}};
        // Zero bytes read is the end of the file.
        if (n == 0)
            break;
        filled += static_cast<std::size_t> (n);
    }
    if (filled > maximumBytes)
        return {FileRead::tooLarge, {}};
    result.bytes.resize (filled);
    return result;
}

std::optional<juce::String> readTextFile (const juce::File& file, std::size_t maximumBytes)
{
    // Capped at the int range, so that textFromBytes never rejects a file that was read for its
    // size.
    auto content =
        readFileBytes (file, std::min (maximumBytes, static_cast<std::size_t> (std::numeric_limits<int>::max())));
    if (content.outcome != FileRead::read)
        return std::nullopt;
    return textFromBytes (content.bytes);
}

std::size_t utf8CharacterLength (std::string_view bytes) noexcept
{
    if (bytes.empty())
        return 0;
    const auto lead = static_cast<unsigned char> (bytes[0]);
    // NUL counts as no character, which is how isStrictUtf8 rejects it.
    if (lead == 0)
        return 0;
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    // Leads C0 and C1 could only start overlong two-byte forms, and F5 and up only codes past
    // U+10FFFF, so they start none.
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2, code = lead & 0x1fu;
    else if (lead >= 0xe0 && lead <= 0xef)
        length = 3, code = lead & 0x0fu;
    else if (lead >= 0xf0 && lead <= 0xf4)
        length = 4, code = lead & 0x07u;
    else
        return 0;
    if (bytes.size() < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k)
    {
        const auto next = static_cast<unsigned char> (bytes[k]);
        if ((next & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3fu);
    }
    // E0 80 80 decodes to 0 (overlong), ED A0 80 to 0xD800 (a surrogate) and F4 90 80 80 to
    // 0x110000 (too high); each gives 0.
    if ((length == 3 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff))) ||
        (length == 4 && (code < 0x10000 || code > 0x10ffff)))
        return 0;
    return length;
}

bool isStrictUtf8 (std::string_view bytes) noexcept
{
    while (! bytes.empty())
    {
        // Plain ASCII runs take most of any file: step over them eight bytes at a time.
        while (bytes.size() >= 8)
        {
            std::uint64_t word;
            std::memcpy (&word, bytes.data(), 8);
            constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
            // The first test is nonzero exactly when some byte is zero, the second when some byte
            // has its high bit set; the memcpy above reads the eight bytes whatever their
            // alignment.
            if (((word - ones) & ~word & highs) != 0 || (word & highs) != 0) // a zero byte, or one beyond ASCII
                break;
            bytes.remove_prefix (8);
        }
        if (bytes.empty())
            break;
        // Bytes beyond ASCII, or NUL, are judged one character at a time, and then the fast loop
        // resumes.
        const auto length = utf8CharacterLength (bytes);
        if (length == 0)
            return false;
        bytes.remove_prefix (length);
    }
    return true;
}

void appendUtf8 (std::string& out, std::uint32_t c)
{
    // Example: U+20AC gives E2 82 AC.
    if (c < 0x80)
        out += static_cast<char> (c);
    else if (c < 0x800)
    {
        out += static_cast<char> (0xc0 | (c >> 6));
        out += static_cast<char> (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char> (0xe0 | (c >> 12));
        out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char> (0x80 | (c & 0x3f));
    }
    else
    {
        out += static_cast<char> (0xf0 | (c >> 18));
        out += static_cast<char> (0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char> (0x80 | (c & 0x3f));
    }
}
} // namespace sorvik::outside
