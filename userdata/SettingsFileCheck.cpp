/*
 * Decides whether settings text, or the file at a path, would be refused, and names the reason as
 * a FileProblem. checkSettingsFile opens and reads the file, then hands the bytes to
 * checkSettingsText. checkSettingsText checks three things in turn: the size, then strict UTF-8
 * with no NUL byte, then one forward pass of XmlShape over the whole document. XmlShape keeps only
 * a stack of the open tag names, as views into the bytes, so the bytes must outlive the check.
 * describe turns each problem into the phrase the settings log messages put in parentheses.
 */
#include "userdata/SettingsFileCheck.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvik::settings
{
namespace
{
    /** The reader first reads this much of the file to find the root's tag, cutting wherever it falls. */
    constexpr std::size_t firstLook = 8192;

    // Accepts only shortest-form sequences up to U+10FFFF, without surrogates and without NUL. For
    // example, E0 80 80 decodes to 0, which is below 0x800, so it fails; ED A0 80 decodes to
    // 0xD800 and fails as a surrogate.
    bool isValidUtf8WithoutNul (const unsigned char* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n;)
        {
            const unsigned lead = p[i];
            if (lead == 0)
                return false;
            if (lead < 0x80)
            {
                ++i;
                continue;
            }
            std::size_t length = 0;
            unsigned code = 0;
            // Leads C0 and C1 can only start overlong two-byte forms, and leads F5 to FF go beyond
            // U+10FFFF, so the else branch refuses them, along with any stray continuation byte 80
            // to BF.
            if (lead >= 0xC2 && lead <= 0xDF)
                length = 2, code = lead & 0x1F;
            else if (lead >= 0xE0 && lead <= 0xEF)
                length = 3, code = lead & 0x0F;
            else if (lead >= 0xF0 && lead <= 0xF4)
                length = 4, code = lead & 0x07;
            else
                return false;
            // A sequence cut off by the end of the buffer is refused.
            if (n - i < length)
                return false;
            for (std::size_t k = 1; k < length; ++k)
            {
                if ((p[i + k] & 0xC0) != 0x80)
                    return false;
                code = code << 6 | (p[i + k] & 0x3F);
            }
            // Two-byte forms need no range check here, because a lead of at least C2 already gives
            // at least 0x80.
            if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
                (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
                return false;
            i += length;
        }
        return true;
    }

    bool isSpace (char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    /** The characters the framework's reader takes in tag and attribute names, and any beyond ASCII. */
    bool isNameChar (char c)
    {
        const auto u = static_cast<unsigned char> (c);
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-' ||
               u == ':' || u == '.' || u >= 0x80;
    }

    /**
        Walks a whole document without recursion, element by element, the way XML is
        written; the framework's reader reaches at most the depth seen here in a document
        that passes.
    */
    class XmlShape
    {
    public:
        XmlShape (const char* data, std::size_t size)
            : start (data)
            , p (data)
            , end (data + size)
        {
        }

        // Returns none only when a single root element, closed in the right order and surrounded
        // only by space, comments and processing instructions, covers the buffer to its end.
        FileProblem check()
        {
            if (startsWith ("\xEF\xBB\xBF"))
                p += 3;
            if (! skipMisc())
                return FileProblem::notXml;
            if (startsWith ("<!DOCTYPE"))
                return FileProblem::documentType;
            // After skipMisc, nothing here can start with "<?", so the first pass of the loop
            // below always takes the start-tag branch.
            if (! startsWith ("<") || startsWith ("<!"))
                return FileProblem::notXml;

            // Each view points into the caller's buffer, and a closing tag must match the top
            // entry byte for byte.
            std::vector<std::string_view> open;
            // root holds only on the first pass, which is the root's start tag.
            for (bool root = true;; root = false)
            {
                if (p == end)
                    return FileProblem::notXml; // an element left open
                if (startsWith ("</"))
                {
                    p += 2;
                    std::string_view closing;
                    if (open.empty() || ! name (closing) || closing != open.back())
                        return FileProblem::notXml;
                    skipSpace();
                    if (! skip (">"))
                        return FileProblem::notXml;
                    open.pop_back();
                    // The root has closed; anything after it may only be space, comments or
                    // processing instructions.
                    if (open.empty())
                        break;
                }
                else if (startsWith ("<!--") || startsWith ("<?"))
                {
                    // This branch is tested before CDATA, so "<!--" never reaches the CDATA or
                    // start-tag branches.
                    if (! skipMarkup())
                        return FileProblem::notXml;
                }
                else if (startsWith ("<![CDATA["))
                {
                    p += 9;
                    if (! skipPast ("]]>"))
                        return FileProblem::notXml;
                }
                else if (startsWith ("<"))
                {
                    std::string_view tag;
                    bool empty = false;
                    if (! startTag (tag, empty))
                        return FileProblem::notXml;
                    // The offset counts from the buffer's first byte, so a byte-order mark and the
                    // prolog count too. For example, a 9000-byte leading comment pushes the root's
                    // ">" past 8192 bytes and is refused.
                    if (root && static_cast<std::size_t> (p - start) > firstLook)
                        return FileProblem::notXml;
                    // A self-closing root, such as "<a/>", is a whole document.
                    if (empty && root)
                        break;
                    if (! empty)
                        open.push_back (tag);
                    // The depth counts open elements only; a self-closing child never adds to it.
                    if (open.size() > maximumDepth)
                        return FileProblem::tooDeep;
                }
                else if (*p == '&')
                {
                    if (! reference())
                        return FileProblem::notXml;
                }
                else
                {
                    // Character data is passed over one byte at a time; its UTF-8 was checked
                    // before.
                    ++p;
                }
            }
            return skipMisc() && p == end ? FileProblem::none : FileProblem::notXml;
        }

    private:
        bool startsWith (std::string_view s) const
        {
            return static_cast<std::size_t> (end - p) >= s.size() && std::memcmp (p, s.data(), s.size()) == 0;
        }

        bool skip (std::string_view s)
        {
            if (! startsWith (s))
                return false;
            p += s.size();
            return true;
        }

        bool skipPast (std::string_view terminator)
        {
            const auto* found = std::search (p, end, terminator.begin(), terminator.end());
            if (found == end)
                return false;
            p = found + terminator.size();
            return true;
        }

        void skipSpace()
        {
            while (p != end && isSpace (*p))
                ++p;
        }

        /** A comment or a processing instruction (the XML declaration is one). */
        bool skipMarkup()
        {
            if (skip ("<!--"))
                return skipPast ("-->");
            if (skip ("<?"))
                return skipPast ("?>");
            return false;
        }

        /** White space, comments and processing instructions, before and after the root. */
        bool skipMisc()
        {
            for (;;)
            {
                skipSpace();
                if (! startsWith ("<!--") && ! startsWith ("<?"))
                    return true;
                if (! skipMarkup())
                    return false;
            }
        }

        // Fails on an empty name, which turns "<!" inside an element, or "< a", into notXml.
        bool name (std::string_view& out)
        {
            const auto* first = p;
            while (p != end && isNameChar (*p))
                ++p;
            out = std::string_view (first, static_cast<std::size_t> (p - first));
            return ! out.empty();
        }

        /** The five named entities and character references to characters that exist; nothing else. */
        bool reference()
        {
            ++p; // '&'
            for (std::string_view named : {"amp;", "lt;", "gt;", "quot;", "apos;"})
                if (skip (named))
                    return true;
            if (! skip ("#"))
                return false;
            const bool hex = skip ("x") || skip ("X");
            // A leading zero counts as a digit, so a ninth hex digit, or a thirteenth decimal one,
            // is refused.
            const std::size_t maximumDigits = hex ? 8 : 12; // as many as the framework's reader takes
            std::uint64_t code = 0;
            std::size_t digits = 0;
            for (; p != end && *p != ';'; ++p, ++digits)
            {
                int value = -1;
                if (*p >= '0' && *p <= '9')
                    value = *p - '0';
                else if (hex && *p >= 'a' && *p <= 'f')
                    value = *p - 'a' + 10;
                else if (hex && *p >= 'A' && *p <= 'F')
                    value = *p - 'A' + 10;
                if (value < 0 || digits == maximumDigits)
                    return false;
                // The value stops at 0x110000, which is already out of range, so twelve decimal
                // digits cannot overflow the 64-bit code.
                code = std::min<std::uint64_t> (code * (hex ? 16 : 10) + static_cast<std::uint64_t> (value), 0x110000);
            }
            if (digits == 0 || ! skip (";"))
                return false;
            // "&#x1F600;" passes. "&#0;", "&#xD800;" and "&#x110000;" are refused, and so is
            // "&#;", because it has no digits.
            return code >= 1 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        }

        // Attribute values must be quoted, may not hold "<", and every "&" in them must be a valid
        // reference.
        bool startTag (std::string_view& tag, bool& empty)
        {
            ++p; // '<'
            if (! name (tag))
                return false;
            for (;;)
            {
                skipSpace();
                if (skip (">"))
                    return true;
                if (skip ("/>"))
                {
                    empty = true;
                    return true;
                }
                std::string_view attribute;
                if (! name (attribute))
                    return false;
                skipSpace();
                if (! skip ("="))
                    return false;
                skipSpace();
                // An unquoted value, or a name with no value, is refused here.
                if (p == end || (*p != '"' && *p != '\''))
                    return false;
                const char quote = *p++;
                while (p != end && *p != quote)
                {
                    if (*p == '<')
                        return false;
                    if (*p == '&')
                    {
                        if (! reference())
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }
                if (p == end)
                    return false;
                ++p;
            }
        }

        const char* const start;
        const char* p;
        const char* const end;
    };

    // Closes the descriptor on every return path of checkSettingsFile.
    struct ScopedDescriptor
    {
        ~ScopedDescriptor()
        {
            if (fd >= 0)
                ::close (fd);
        }
        int fd = -1;
    };
} // namespace

// The size is checked first, so a large buffer is refused without being scanned.
FileProblem checkSettingsText (const char* data, std::size_t size)
{
    if (size > maximumFileSize)
        return FileProblem::tooLarge;
    if (! isValidUtf8WithoutNul (reinterpret_cast<const unsigned char*> (data), size))
        return FileProblem::notUtf8;
    return XmlShape (data, size).check();
}

// Unlike SettingsFile's reader, this open follows a symbolic link, so a link to a regular file is
// checked as that file.
FileProblem checkSettingsFile (const juce::File& file)
{
    // Not blocking: a pipe under the name opens at once (and is then refused).
    ScopedDescriptor in{::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0)
        return errno == ENOENT ? FileProblem::none : FileProblem::unreadable;
    struct stat st
    {
    };
    if (::fstat (in.fd, &st) != 0)
        return FileProblem::unreadable;
    // A pipe, device or folder is refused before anything is read from it.
    if (! S_ISREG (st.st_mode))
        return FileProblem::notRegular;

    std::string bytes;
    char buffer[16384];
    // Interrupted reads are tried again. Reading stops as soon as the bytes pass maximumFileSize,
    // so a growing file cannot hold this loop for long.
    for (;;)
    {
        const auto n = ::read (in.fd, buffer, sizeof (buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileProblem::unreadable;
        if (n == 0)
            break;
        bytes.append (buffer, static_cast<std::size_t> (n));
        if (bytes.size() > maximumFileSize)
            return FileProblem::tooLarge;
    }
    return checkSettingsText (bytes.data(), bytes.size());
}

// These phrases are worded to follow "could not be read (" in the log messages.
const char* describe (FileProblem problem) noexcept
{
    switch (problem)
    {
        case FileProblem::none: return "readable";
        case FileProblem::notRegular: return "it is not a regular file";
        case FileProblem::unreadable: return "it cannot be read";
        case FileProblem::tooLarge: return "it is too large";
        case FileProblem::notUtf8: return "it is not UTF-8 text";
        case FileProblem::notXml: return "it is not well-formed XML";
        case FileProblem::documentType: return "it declares a document type";
        case FileProblem::tooDeep: return "its elements nest too deeply";
    }
    // Reached only for a value outside the listed enumerators.
    return "unknown";
}
} // namespace sorvik::settings
