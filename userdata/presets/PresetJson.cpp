#include "userdata/presets/PresetJson.h"

#include <charconv>
#include <cmath>

namespace sorvik::presets
{
namespace
{
    const char* const newLine = "\r\n";

    juce::String formatDouble (double value)
    {
        if (! std::isfinite (value))
            return "null";
        if (std::abs (value) >= 1.0e15)
        {
            // Far beyond any parameter: the shortest exact form, with an exponent, rather than dozens of digits.
            char digits[32];
            const auto result = std::to_chars (std::begin (digits), std::end (digits), value);
            return juce::String (digits, static_cast<size_t> (result.ptr - digits));
        }

        char digits[400];
        const auto result = std::to_chars (std::begin (digits), std::end (digits), value, std::chars_format::fixed, 3);
        juce::String text (digits, static_cast<size_t> (result.ptr - digits));
        while (text.endsWithChar ('0') && ! text.endsWith (".0"))
            text = text.dropLastCharacters (1);
        return text == "-0.0" ? juce::String ("0.0") : text;
    }

    juce::String quoted (const juce::String& text)
    {
        juce::String out ("\"");
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            switch (const auto c = *p)
            {
                case '"': out << "\\\""; break;
                case '\\': out << "\\\\"; break;
                case '\n': out << "\\n"; break;
                case '\r': out << "\\r"; break;
                case '\t': out << "\\t"; break;
                case '\b': out << "\\b"; break;
                case '\f': out << "\\f"; break;
                default:
                    if (c < 0x20)
                        out << "\\u" << juce::String::toHexString (static_cast<int> (c)).paddedLeft ('0', 4);
                    else
                        out << juce::String::charToString (c);
            }
        }
        return out << "\"";
    }

    void write (juce::String& out, const juce::var& value, int indent);

    template <typename Each>
    void writeLines (juce::String& out, char open, char close, int count, int indent, Each&& each)
    {
        out << juce::String::charToString (open) << newLine;
        const auto inner = juce::String::repeatedString (" ", indent + 2);
        for (int i = 0; i < count; ++i)
        {
            out << inner;
            each (i, indent + 2);
            out << (i + 1 < count ? "," : "") << newLine;
        }
        out << juce::String::repeatedString (" ", indent) << juce::String::charToString (close);
    }

    void write (juce::String& out, const juce::var& value, int indent)
    {
        if (auto* object = value.getDynamicObject())
        {
            const auto& members = object->getProperties();
            writeLines (out, '{', '}', members.size(), indent,
                        [&] (int i, int inner)
                        {
                            out << quoted (members.getName (i).toString()) << ": ";
                            write (out, members.getValueAt (i), inner);
                        });
        }
        else if (auto* array = value.getArray())
        {
            writeLines (out, '[', ']', array->size(), indent,
                        [&] (int i, int inner) { write (out, array->getReference (i), inner); });
        }
        else if (value.isBool())
            out << (static_cast<bool> (value) ? "true" : "false");
        else if (value.isInt())
            out << static_cast<int> (value);
        else if (value.isInt64())
            out << static_cast<juce::int64> (value);
        else if (value.isDouble())
            out << formatDouble (static_cast<double> (value));
        else if (value.isString())
            out << quoted (value.toString());
        else
            out << "null";
    }
} // namespace

namespace
{
    bool isDigit (char c)
    {
        return c >= '0' && c <= '9';
    }

    /**
        True when the text stays within what the framework's parser takes safely: no object or
        array nests deeper than the limit (the parser recurses once per level), no number has
        more than 18 digits before its point (gathered in a 64-bit integer) nor more than 9 in
        its exponent (gathered in a 32-bit one), which more digits would overflow, and every
        minus is followed by a digit. Strings and their escapes are skipped.
    */
    bool withinParserLimits (const char* text, std::size_t length)
    {
        int depth = 0;
        bool inString = false;
        for (std::size_t i = 0; i < length; ++i)
        {
            const char c = text[i];
            if (inString)
            {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
            }
            else if (c == '"')
                inString = true;
            else if ((c == '{' || c == '[') && ++depth > maximumPresetNesting)
                return false;
            else if (c == '}' || c == ']')
                --depth;
            else if (c == '-')
            {
                // The parser takes the character after a minus as a digit whatever it is, even the
                // text's end, and would read on past it.
                std::size_t next = i + 1;
                while (next < length && (text[next] == ' ' || (text[next] >= '\t' && text[next] <= '\r')))
                    ++next;
                if (next >= length || ! isDigit (text[next]))
                    return false;
            }
            else if (isDigit (c) && (i == 0 || ! isDigit (text[i - 1])))
            {
                // A run of digits: a number's integer part, its fraction or its exponent.
                const char before = i > 0 ? text[i - 1] : ' ';
                const bool signedExponent = (before == '+' || before == '-') && i > 1 && (text[i - 2] | 0x20) == 'e';
                const bool exponent = signedExponent || (before | 0x20) == 'e';
                std::size_t end = i;
                while (end < length && isDigit (text[end]))
                    ++end;
                if (before != '.' && end - i > (exponent ? 9u : 18u))
                    return false;
            }
        }
        return true;
    }
} // namespace

juce::var parsePresetText (const juce::String& text)
{
    const auto length = text.getNumBytesAsUTF8();
    if (length > maximumPresetBytes || ! withinParserLimits (text.toRawUTF8(), length))
        return {};
    juce::var parsed;
    return juce::JSON::parse (text, parsed).wasOk() ? parsed : juce::var();
}

juce::String formatPresetJson (const juce::var& value)
{
    juce::String out;
    write (out, value, 0);
    return out;
}
} // namespace sorvik::presets
