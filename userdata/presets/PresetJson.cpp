/*
 * Turns a preset's var tree into the indented JSON text the files hold, and parses such text back
 * through outside::readJson within the preset limits. write recurses over objects, arrays and
 * plain values; writeLines sets out one member per line, two more spaces per level. quoted escapes
 * strings, and formatDouble gives numbers at most three decimals. A value that is no object,
 * array, bool, number or string, and any non-finite double, is written as null.
 */
#include "userdata/presets/PresetJson.h"

#include "userdata/OutsideJson.h"

#include <charconv>
#include <cmath>

namespace sorvik::presets
{
namespace
{
    // This ends each opening bracket and each member; no line end follows the final closing
    // bracket.
    const char* const newLine = "\r\n";

    juce::String formatDouble (double value)
    {
        if (! std::isfinite (value))
            return "null";
        // At this size the fixed form would run to sixteen or more integer digits before its
        // decimals.
        if (std::abs (value) >= 1.0e15)
        {
            // Far beyond any parameter: the shortest exact form, with an exponent, rather than dozens of digits.
            char digits[32];
            const auto result = std::to_chars (std::begin (digits), std::end (digits), value);
            return juce::String (digits, static_cast<size_t> (result.ptr - digits));
        }

        char digits[400];
        // With three fixed decimals, 0.7031 gives "0.703", 2.5 gives "2.500" and -20 gives
        // "-20.000".
        const auto result = std::to_chars (std::begin (digits), std::end (digits), value, std::chars_format::fixed, 3);
        juce::String text (digits, static_cast<size_t> (result.ptr - digits));
        // The loop stops at ".0", so "2.500" becomes "2.5" and "-20.000" becomes "-20.0": a whole
        // value keeps one decimal.
        while (text.endsWithChar ('0') && ! text.endsWith (".0"))
            text = text.dropLastCharacters (1);
        // A small negative value such as -0.0004 rounds to "-0.000", which is trimmed to "-0.0"
        // and written as "0.0".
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
            // Every element but the last is followed by a comma.
            out << (i + 1 < count ? "," : "") << newLine;
        }
        out << juce::String::repeatedString (" ", indent) << juce::String::charToString (close);
    }

    void write (juce::String& out, const juce::var& value, int indent)
    {
        if (auto* object = value.getDynamicObject())
        {
            // Members are written in the object's own property order.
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

juce::var parsePresetText (const juce::String& text)
{
    juce::var parsed;
    // A text that fails to parse, or breaks any limit, gives a void var rather than a partial
    // result.
    return outside::readJson (
               text, {maximumPresetBytes, maximumPresetNesting, maximumPresetMembers, maximumPresetTotalMembers},
               parsed)
                   .wasOk()
               ? parsed
               : juce::var();
}

juce::String formatPresetJson (const juce::var& value)
{
    juce::String out;
    write (out, value, 0);
    return out;
}
} // namespace sorvik::presets
