#include "userdata/SettingsText.h"

#include "userdata/OutsideText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace sorvik::settings
{
namespace
{
    const char* const header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";
    const char* const footer = "</PROPERTIES>\n";

    bool isSpace (char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    /** The characters XML readers take in tag and attribute names, and any beyond ASCII. */
    bool isNameChar (char c)
    {
        const auto u = static_cast<unsigned char> (c);
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-' ||
               u == ':' || u == '.' || u >= 0x80;
    }

    /**
        One pass over the whole text. Elements are followed with a list of the names open around the reader, never
        by recursion; every step moves forward, and every search for the end of a comment, a section or an
        instruction starts where the last one stopped.
    */
    class Reader
    {
    public:
        explicit Reader (std::string_view bytes)
            : p (bytes.data())
            , end (bytes.data() + bytes.size())
        {
        }

        void read (SettingsText& out)
        {
            if (startsWith ("\xEF\xBB\xBF"))
                p += 3;
            skipMisc();
            if (startsWith ("<!DOCTYPE"))
                throw FileProblem::documentType;
            if (! skip ("<") || startsWith ("!"))
                throw FileProblem::notXml;
            const auto root = name();
            const bool empty = attributes ({});
            if (root != "PROPERTIES")
                throw FileProblem::notSettings;
            if (! empty)
                values (out);
            skipMisc();
            if (p != end)
                throw FileProblem::notXml;
        }

    private:
        /** An attribute to keep, decoded, when the tag holds it. */
        struct Wanted
        {
            std::string_view name;
            std::optional<std::string>* value;
        };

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

        void skipPast (std::string_view terminator)
        {
            const auto* found = std::search (p, end, terminator.begin(), terminator.end());
            if (found == end)
                throw FileProblem::notXml;
            p = found + terminator.size();
        }

        void skipSpace()
        {
            while (p != end && isSpace (*p))
                ++p;
        }

        /** A comment or a processing instruction (the XML declaration is one); false when neither starts here. */
        bool skipCommentOrInstruction()
        {
            if (skip ("<!--"))
                skipPast ("-->");
            else if (skip ("<?"))
                skipPast ("?>");
            else
                return false;
            return true;
        }

        /** White space, comments and processing instructions, before and after the root. */
        void skipMisc()
        {
            do
                skipSpace();
            while (skipCommentOrInstruction());
        }

        std::string_view name()
        {
            const auto* first = p;
            while (p != end && isNameChar (*p))
                ++p;
            if (p == first)
                throw FileProblem::notXml;
            return {first, static_cast<std::size_t> (p - first)};
        }

        /**
            After the '&': one of the five named entities, or a reference to a character, "&#" and up to twelve decimal
            digits or "&#x" and up to twelve hexadecimal ones, then ';'. Decoded when out is set. A number that names
            no character (0, a surrogate, or one beyond U+10FFFF) reads as U+FFFD, as typed bytes that are no UTF-8
            are kept: earlier versions wrote half a surrogate pair or a broken character typed into a name so, and
            read it back.
        */
        void reference (std::string* out)
        {
            ++p;
            static constexpr std::pair<std::string_view, char> named[] = {
                {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
            for (const auto& [entity, character] : named)
                if (skip (entity))
                {
                    if (out != nullptr)
                        *out += character;
                    return;
                }
            if (! skip ("#"))
                throw FileProblem::notXml;
            const bool hex = skip ("x") || skip ("X");
            std::uint32_t code = 0;
            std::size_t digits = 0;
            for (; p != end && *p != ';'; ++p, ++digits)
            {
                const auto digit = juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (*p));
                if (digit < 0 || (! hex && digit > 9) || digits == 12)
                    throw FileProblem::notXml;
                code =
                    std::min<std::uint32_t> (code * (hex ? 16u : 10u) + static_cast<std::uint32_t> (digit), 0x110000u);
            }
            if (digits == 0 || ! skip (";"))
                throw FileProblem::notXml;
            if (out == nullptr)
                return;
            const bool namesACharacter = code != 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
            outside::appendUtf8 (*out, namesACharacter ? code : 0xfffdu);
        }

        /** The rest of a start tag after its name; true when it closes itself ("/>"). */
        bool attributes (std::initializer_list<Wanted> wanted)
        {
            for (;;)
            {
                skipSpace();
                if (skip (">"))
                    return false;
                if (skip ("/>"))
                    return true;
                const auto attribute = name();
                skipSpace();
                if (! skip ("="))
                    throw FileProblem::notXml;
                skipSpace();
                if (p == end || (*p != '"' && *p != '\''))
                    throw FileProblem::notXml;
                const char quote = *p++;

                std::string* keep = nullptr;
                for (const auto& w : wanted)
                    if (w.name == attribute && ! w.value->has_value()) // the first of two counts
                        keep = &w.value->emplace();
                while (p != end && *p != quote)
                {
                    if (*p == '<')
                        throw FileProblem::notXml;
                    if (*p == '&')
                    {
                        reference (keep);
                        continue;
                    }
                    const auto* run = p;
                    while (p != end && *p != quote && *p != '<' && *p != '&')
                        ++p;
                    if (keep != nullptr)
                        keep->append (run, static_cast<std::size_t> (p - run));
                }
                if (p == end)
                    throw FileProblem::notXml;
                ++p;
            }
        }

        /**
            The content of an element whose start tag has been read, up to and with its end tag; true when it holds
            more than white space, comments and processing instructions. levelsAbove counts the elements around it.
        */
        bool skipContent (std::string_view tag, std::size_t levelsAbove)
        {
            std::vector<std::string_view> open{tag};
            bool holdsSomething = false;
            while (! open.empty())
            {
                if (p == end)
                    throw FileProblem::notXml;
                if (*p == '&')
                {
                    reference (nullptr);
                    holdsSomething = true;
                }
                else if (*p != '<')
                {
                    holdsSomething = holdsSomething || ! isSpace (*p);
                    ++p;
                }
                else if (skipCommentOrInstruction())
                    continue;
                else if (skip ("<![CDATA["))
                {
                    skipPast ("]]>");
                    holdsSomething = true;
                }
                else if (skip ("</"))
                {
                    if (name() != open.back())
                        throw FileProblem::notXml;
                    skipSpace();
                    if (! skip (">"))
                        throw FileProblem::notXml;
                    open.pop_back();
                }
                else
                {
                    ++p;
                    if (p != end && *p == '!')
                        throw FileProblem::notXml; // a declaration inside an element
                    const auto inner = name();
                    holdsSomething = true;
                    if (! attributes ({}))
                    {
                        open.push_back (inner);
                        if (levelsAbove + open.size() > maximumDepth)
                            throw FileProblem::tooDeep;
                    }
                }
            }
            return holdsSomething;
        }

        /** The root's content: the values, and whatever else lies between them. */
        void values (SettingsText& out)
        {
            for (;;)
            {
                if (p == end)
                    throw FileProblem::notXml;
                if (*p == '&')
                    reference (nullptr);
                else if (*p != '<')
                    ++p;
                else if (skipCommentOrInstruction())
                    continue;
                else if (skip ("<![CDATA["))
                    skipPast ("]]>");
                else if (skip ("</"))
                {
                    if (name() != "PROPERTIES")
                        throw FileProblem::notXml;
                    skipSpace();
                    if (! skip (">"))
                        throw FileProblem::notXml;
                    return;
                }
                else
                {
                    ++p;
                    if (p != end && *p == '!')
                        throw FileProblem::notXml;
                    const auto tag = name();
                    std::optional<std::string> key, value;
                    const bool isValue = tag == "VALUE";
                    const bool empty = isValue ? attributes ({{"name", &key}, {"val", &value}}) : attributes ({});
                    const bool holdsSomething = ! empty && skipContent (tag, 1);
                    if (! isValue || ! key.has_value() || key->empty())
                        continue;
                    if (holdsSomething)
                        ++out.valuesHeldAsMarkup;
                    else
                        out.values.emplace_back (juce::String::fromUTF8 (key->data(), static_cast<int> (key->size())),
                                                 juce::String::fromUTF8 (value ? value->data() : "",
                                                                         value ? static_cast<int> (value->size()) : 0));
                }
            }
        }

        const char* p;
        const char* const end;
    };

    /** Appends text as the content of an attribute in double quotes. */
    void appendEscaped (std::string& out, const juce::String& text)
    {
        for (const auto* c = text.toRawUTF8(); *c != 0; ++c)
        {
            switch (*c)
            {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&apos;"; break;
                default:
                    // Line breaks and tabs too: a reader may turn them into spaces where they stand as they are.
                    if (static_cast<unsigned char> (*c) < 0x20 || *c == 0x7f)
                        out += "&#" + std::to_string (static_cast<int> (*c)) + ";";
                    else
                        out += *c;
            }
        }
    }

    void appendEntry (std::string& out, const juce::String& key, const juce::String& value)
    {
        out += "  <VALUE name=\"";
        appendEscaped (out, key);
        out += "\" val=\"";
        appendEscaped (out, value);
        out += "\"/>\n";
    }
} // namespace

SettingsText readSettingsText (std::string_view bytes)
{
    SettingsText out;
    try
    {
        if (bytes.size() > maximumFileSize)
            throw FileProblem::tooLarge;
        if (! outside::isStrictUtf8 (bytes))
            throw FileProblem::notUtf8;
        Reader (bytes).read (out);
    }
    catch (FileProblem problem)
    {
        out = {};
        out.problem = problem;
    }
    return out;
}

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
        case FileProblem::notSettings: return "it holds no settings";
        case FileProblem::keptChanging: return "it was replaced again and again while it was read";
    }
    return "unknown";
}

juce::String asStoredText (const char* text)
{
    const std::string_view bytes (text);
    if (outside::isStrictUtf8 (bytes))
        return juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size()));
    std::string repaired;
    for (auto rest = bytes; ! rest.empty();)
    {
        const auto length = outside::utf8CharacterLength (rest);
        repaired.append (length != 0 ? rest.substr (0, length) : std::string_view ("\xEF\xBF\xBD"));
        rest.remove_prefix (std::max<std::size_t> (length, 1));
    }
    return juce::String::fromUTF8 (repaired.data(), static_cast<int> (repaired.size()));
}

std::size_t emptySettingsTextBytes()
{
    return std::strlen (header) + std::strlen (footer);
}

std::size_t settingsEntryBytes (const juce::String& key, const juce::String& value)
{
    std::string line;
    appendEntry (line, key, value);
    return line.size();
}

SettingsTextWriter::SettingsTextWriter()
    : text (header)
{
}

void SettingsTextWriter::add (const juce::String& key, const juce::String& value)
{
    appendEntry (text, key, value);
}

std::string SettingsTextWriter::finish()
{
    return std::move (text) + footer;
}
} // namespace sorvik::settings
