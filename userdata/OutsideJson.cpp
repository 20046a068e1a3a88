/*
 * Checks JSON text against size, nesting and member limits while building the same juce::var
 * values as the framework's parser. readJson measures the UTF-8 bytes and hands them to an
 * anonymous Reader, which walks them once by a single position. readTopLevel picks an object or
 * array, and readValue dispatches on the first byte. readObject, readArray, readString and
 * readNumber each consume their own part and return a var. Each refusal throws a Refusal carrying
 * a message and byte offset, which readJson catches and turns into a failed Result. Nesting depth
 * is shared state kept by Level guards, and one member budget runs down across the whole text.
 */
#include "userdata/OutsideJson.h"

#include "userdata/OutsideText.h"

#include <string>
#include <string_view>

namespace sorvik::outside
{
namespace
{
    /** A 64-bit integer holds every number of 18 decimal digits. */
    constexpr std::size_t maximumIntegerDigits = 18;
    /** The framework's reader of doubles gathers the exponent in a 32-bit integer. */
    constexpr std::size_t maximumExponentDigits = 9;

    // Tab, line feed, vertical tab, form feed and carriage return lie together at 9 through 13, so
    // one range test covers them along with the space.
    bool isBlank (char c)
    {
        // The framework's parser skips what the C library's iswspace calls white space, which in the program's
        // locale is these.
        return c == ' ' || (c >= '\t' && c <= '\r');
    }

    bool isDigit (char c)
    {
        return c >= '0' && c <= '9';
    }

    // Thrown by Reader on a refusal: what is a literal message, and at is the byte offset into the
    // UTF-8 text where the refused part starts.
    struct Refusal
    {
        const char* what;
        std::size_t at;
    };

    /** A recursive reader of the framework parser's grammar, one level of recursion per level of nesting. */
    class Reader
    {
    public:
        // membersLeft starts at maximumTotalMembers and every object counts it down, so that
        // budget is shared by the whole text, while maximumMembers is checked afresh for each
        // object.
        Reader (std::string_view textToRead, const JsonLimits& limits)
            : text (textToRead)
            , maximumNesting (limits.maximumNesting)
            , maximumMembers (limits.maximumMembers)
            , membersLeft (limits.maximumTotalMembers)
        {
        }

        // Text of blanks only gives void rather than a refusal; after the top-level value returns,
        // the rest of the text is never looked at.
        juce::var readTopLevel()
        {
            skipBlanks();
            const auto at = pos;
            if (atEnd())
                return {};
            if (take ('{'))
                return readObject (at);
            if (take ('['))
                return readArray (at);
            refuse ("expected '{' or '['", at);
        }

    private:
        std::string_view text;
        // The one cursor: every reading method starts at pos and leaves it just past what it
        // consumed.
        std::size_t pos = 0;
        const int maximumNesting, maximumMembers;
        int membersLeft;
        // Counts open objects and arrays; only Level changes it.
        int depth = 0;

        // Unwinds the whole recursion at once; Level destructors restore depth on the way out.
        [[noreturn]] static void refuse (const char* what, std::size_t at) { throw Refusal{what, at}; }

        bool atEnd() const noexcept { return pos >= text.size(); }
        // Giving NUL past the end lets callers test the next byte without a bounds check; NUL
        // matches no case that consumes anything.
        char peek() const noexcept { return atEnd() ? '\0' : text[pos]; }

        bool take (char c) noexcept
        {
            if (atEnd() || text[pos] != c)
                return false;
            ++pos;
            return true;
        }

        bool takeWord (std::string_view word) noexcept
        {
            // substr stops at the end of the text, so a word cut short by the end simply does not
            // match.
            if (text.substr (pos, word.size()) != word)
                return false;
            pos += word.size();
            return true;
        }

        void skipBlanks() noexcept
        {
            while (! atEnd() && isBlank (text[pos]))
                ++pos;
        }

        /** One more level of nesting while it lives. */
        struct Level
        {
            Level (Reader& r, std::size_t at)
                : reader (r)
            {
                // With maximumNesting 1 the outermost object takes depth from 0 to 1, and any
                // object or array inside it is refused at its opening bracket.
                if (reader.depth >= reader.maximumNesting)
                    refuse ("objects and arrays nested too deep", at);
                ++reader.depth;
            }
            ~Level() { --reader.depth; }
            Reader& reader;
        };

        juce::var readValue()
        {
            skipBlanks();
            const auto at = pos;
            // The first byte is consumed before the switch, so each case sees pos just past it;
            // the digit case steps back so that readNumber sees the whole number.
            const char c = peek();
            if (! atEnd())
                ++pos;
            switch (c)
            {
                case '{': return readObject (at);
                case '[': return readArray (at);
                case '"': return readString ('"', at);
                case '\'': return readString ('\'', at);
                case '-':
                    // Blanks may stand between the minus and its digits, so "-  5" reads as -5; a
                    // minus followed by anything else, or by the end, is refused here.
                    skipBlanks();
                    if (! isDigit (peek()))
                        refuse ("a minus without digits", at);
                    return readNumber (true);
                // The letter is already taken, so only the rest of the word is matched; "tru"
                // leaves pos just past the t and falls through to the syntax error.
                case 't':
                    if (takeWord ("rue"))
                        return true;
                    break;
                case 'f':
                    if (takeWord ("alse"))
                        return false;
                    break;
                case 'n':
                    if (takeWord ("ull"))
                        return {};
                    break;
                default:
                    if (isDigit (c))
                    {
                        --pos;
                        return readNumber (false);
                    }
                    break;
            }
            refuse ("syntax error", at);
        }

        juce::var readObject (std::size_t start)
        {
            const Level level (*this, start);
            // The var takes hold of the object at once, so the object is released if a refusal
            // unwinds before it is returned.
            auto* object = new juce::DynamicObject();
            juce::var result (object);
            for (int members = 0;; ++members)
            {
                skipBlanks();
                const auto at = pos;
                if (atEnd())
                    refuse ("the text ends inside an object", start);
                // Tested before the name, so that {} and a trailing comma as in {"a":1,} both end
                // the object.
                if (take ('}'))
                    break;
                if (! take ('"'))
                    refuse ("expected a member name in double quotes", at);
                // Limits are checked before the name is read: with maximumMembers 2, the third
                // name is refused at its opening quote.
                if (members == maximumMembers)
                    refuse ("an object of too many members", at);
                // Post-decrement: with a total of 3, members one to three pass as the count goes
                // 3, 2, 1, and the fourth finds 0 and is refused.
                if (membersLeft-- == 0)
                    refuse ("too many members in all", at);
                const auto name = readString ('"', at);
                // An empty name is refused rather than made into an Identifier.
                if (name.isEmpty())
                    refuse ("an empty member name", at);
                skipBlanks();
                if (! take (':'))
                    refuse ("expected ':'", pos);
                // setProperty replaces a value already under the same name, so a later duplicate
                // member wins.
                object->setProperty (juce::Identifier (name), readValue());
                skipBlanks();
                if (take (','))
                    continue;
                if (take ('}'))
                    break;
                refuse ("expected ',' or '}'", pos);
            }
            return result;
        }

        juce::var readArray (std::size_t start)
        {
            const Level level (*this, start);
            // The var owns the array; array points into it and stays valid while result lives.
            juce::var result (juce::Array<juce::var>{});
            auto* array = result.getArray();
            for (;;)
            {
                skipBlanks();
                // Tested before the end check, so that [] and a trailing comma as in [1,] both
                // close the array.
                if (take (']'))
                    break;
                if (atEnd())
                    refuse ("the text ends inside an array", start);
                array->add (readValue());
                skipBlanks();
                if (take (','))
                    continue;
                if (take (']'))
                    break;
                refuse ("expected ',' or ']'", pos);
            }
            return result;
        }

        /** The four hexadecimal digits of a \u escape, whose backslash and u are read. */
        std::uint32_t readHexUnit (std::size_t at)
        {
            std::uint32_t unit = 0;
            for (int i = 0; i < 4; ++i)
            {
                // The end counts as a non-digit, so a cut-short escape is refused instead of being
                // read past.
                const auto digit =
                    atEnd() ? -1
                            : juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (text[pos]));
                if (digit < 0)
                    refuse ("a \\u escape without four hexadecimal digits", at);
                unit = (unit << 4) | static_cast<std::uint32_t> (digit);
                ++pos;
            }
            return unit;
        }

        std::uint32_t readEscapedCharacter (std::size_t at)
        {
            auto c = readHexUnit (at);
            if (c == 0)
                refuse ("the escape \\u0000", at);
            if (c >= 0xd800 && c <= 0xdbff && text.substr (pos, 2) == "\\u")
            {
                const auto resume = pos;
                pos += 2;
                const auto low = readHexUnit (resume);
                if (low >= 0xdc00 && low <= 0xdfff)
                    return 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                pos = resume; // not the other half: an escape of its own
            }
            // A half left alone, high or low, becomes U+FFFD.
            return c >= 0xd800 && c <= 0xdfff ? 0xfffd : c;
        }

        /** A string whose opening quote is read. */
        juce::String readString (char quote, std::size_t start)
        {
            // Bytes are gathered raw and decoded once at the end, so multibyte characters in the
            // text pass through unchanged and escapes are appended as UTF-8.
            std::string out;
            for (;;)
            {
                if (atEnd())
                    refuse ("the text ends inside a string", start);
                const auto at = pos;
                const char c = text[pos++];
                if (c == quote)
                    break;
                if (c != '\\')
                {
                    out += c;
                    continue;
                }
                // A backslash as the last byte would leave no escaped character to read.
                if (atEnd())
                    refuse ("the text ends inside a string", start);
                switch (const char escaped = text[pos++])
                {
                    case 'a': out += '\a'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    case 'u': appendUtf8 (out, readEscapedCharacter (at)); break;
                    default:
                        out += escaped;
                        break; // quotes, backslash, slash and any other character stand for themselves
                }
            }
            return juce::String::fromUTF8 (out.data(), static_cast<int> (out.size()));
        }

        /** A number whose minus, if any, is read; it begins with a digit. */
        juce::var readNumber (bool negative)
        {
            // Only the digits before the point are counted against the limit; a fraction after the
            // point may be any length.
            const auto start = pos;
            while (! atEnd() && isDigit (text[pos]))
                ++pos;
            // Eighteen nines stay below 2^63, so the loop below cannot overflow the int64.
            if (pos - start > maximumIntegerDigits)
                refuse ("a number with more digits than 64 bits hold", start);

            const char after = peek();
            if (after != '.' && after != 'e' && after != 'E')
            {
                juce::int64 magnitude = 0;
                for (auto i = start; i < pos; ++i)
                    magnitude = magnitude * 10 + (text[i] - '0');
                const auto value = negative ? -magnitude : magnitude;
                // Magnitudes from 2^31 up stay int64: 2147483647 gives an int, while 2147483648
                // and -2147483648 give an int64.
                if ((magnitude >> 31) != 0)
                    return value;
                return static_cast<int> (value);
            }

            // What the framework's reader of doubles takes: the digits, a point and more digits, and an exponent
            // when digits follow its letter and sign.
            if (take ('.'))
                while (! atEnd() && isDigit (text[pos]))
                    ++pos;
            if (peek() == 'e' || peek() == 'E')
            {
                auto digits = pos + 1;
                if (digits < text.size() && (text[digits] == '+' || text[digits] == '-'))
                    ++digits;
                auto last = digits;
                while (last < text.size() && isDigit (text[last]))
                    ++last;
                // Only the digits after the letter and its sign count: 1e+0000000001 has ten and
                // is refused.
                if (last - digits > maximumExponentDigits)
                    refuse ("an exponent with more digits than 32 bits hold", pos);
                // An e without digits is left unread, so 1e ends the number at 1 and the e then
                // fails as the next token of its object or array.
                if (last > digits)
                    pos = last;
            }
            // The copy ends with NUL right after the number, so the framework's reader cannot run
            // on into the rest of the text.
            const std::string number (text.substr (start, pos - start));
            auto reader = juce::CharPointer_UTF8 (number.c_str());
            const auto value = juce::CharacterFunctions::readDoubleValue (reader);
            // The sign is applied after reading, since blanks may have stood between the minus and
            // the digits.
            return negative ? -value : value;
        }
    };
} // namespace

juce::Result readJson (const juce::String& text, const JsonLimits& limits, juce::var& result)
{
    // Reset first, so that any failure, the size refusal included, leaves result void.
    result = juce::var();
    // The limit counts UTF-8 bytes, not characters.
    const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (bytes.size() > limits.maximumBytes)
        return juce::Result::fail ("more than " + juce::String (limits.maximumBytes) + " bytes of JSON");
    try
    {
        result = Reader (bytes, limits).readTopLevel();
        return juce::Result::ok();
    }
    catch (const Refusal& refusal)
    {
        // Gives a message such as "expected ':' at byte 7".
        return juce::Result::fail (juce::String (refusal.what) + " at byte " + juce::String (refusal.at));
    }
}
} // namespace sorvik::outside
