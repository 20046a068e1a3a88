/*
 * Tests the preset text layer. formatPresetJson writes a var tree in a fixed layout: two-space
 * indents, CRLF line ends, numbers to three decimals and escaped strings. parsePresetText gives a
 * non-void result only for text within the nesting and size limits whose numbers it can take.
 * checkPresetName refuses a name only for a slash. The object helper builds the nested
 * DynamicObject values that the cases feed to the formatter.
 */
#include "userdata/presets/PresetJson.h"
#include "userdata/presets/PresetName.h"

#include <gtest/gtest.h>

namespace sorvik::presets
{
namespace
{
    // Builds a var holding a DynamicObject with the given properties; the var holds the object by
    // reference count. The expected layout below depends on the properties coming out in the order
    // listed here.
    juce::var object (std::initializer_list<std::pair<const char*, juce::var>> members)
    {
        auto* o = new juce::DynamicObject();
        for (const auto& [name, value] : members)
            o->setProperty (name, value);
        return juce::var (o);
    }
} // namespace

TEST (PresetJson, WritesTheFileLayoutExactly)
{
    const auto preset = object ({
        {"name", juce::String::fromUTF8 ("Stimme \"warm\" Ä")},
        {"presetVersion", 2},
        {"scope", "Equalizer"},
        {"payload", object ({
                        {"Active", true},
                        {"Gain", -20.0},
                        {"Q", 0.70710678},
                        {"Zero", 0.0},
                        {"Channel1", object ({{"Enabled", false}, {"Frequency", 1000}, {"Type", 2}})},
                        {"Empty", object ({})},
                    })},
    });

    // Traced: Q 0.70710678 is cut to 0.707, whole doubles keep ".0" (-20.0) while ints stay bare
    // (1000, 2), an empty object still spans two lines, and no line end follows the final brace.
    const auto expected = juce::String::fromUTF8 ("{\r\n"
                                                  "  \"name\": \"Stimme \\\"warm\\\" \xc3\x84\",\r\n"
                                                  "  \"presetVersion\": 2,\r\n"
                                                  "  \"scope\": \"Equalizer\",\r\n"
                                                  "  \"payload\": {\r\n"
                                                  "    \"Active\": true,\r\n"
                                                  "    \"Gain\": -20.0,\r\n"
                                                  "    \"Q\": 0.707,\r\n"
                                                  "    \"Zero\": 0.0,\r\n"
                                                  "    \"Channel1\": {\r\n"
                                                  "      \"Enabled\": false,\r\n"
                                                  "      \"Frequency\": 1000,\r\n"
                                                  "      \"Type\": 2\r\n"
                                                  "    },\r\n"
                                                  "    \"Empty\": {\r\n"
                                                  "    }\r\n"
                                                  "  }\r\n"
                                                  "}");
    EXPECT_EQ (formatPresetJson (preset), expected);
}

TEST (PresetJson, FormatsNumbersAndEscapesText)
{
    const std::pair<juce::var, const char*> cases[] = {
        {1.23456, "1.235"},
        {-0.0004, "0.0"},
        {2.5, "2.5"},
        {1.0e7, "10000000.0"},
        {0.1, "0.1"},
        {-3, "-3"},
        {juce::int64 (1) << 40, "1099511627776"},
        {std::nan (""), "null"},
        // Far beyond any parameter, a value is written with an exponent: dozens of digits would not read back.
        {1.0e300, "1e+300"},
        {-2.5e15, "-2.5e+15"},
        {juce::var(), "null"},
        {"a\\b\n\t\x01/", "\"a\\\\b\\n\\t\\u0001/\""},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (formatPresetJson (value), text);

    // What the file holds reads back as the same values and types.
    juce::var parsed;
    // The ".0" kept on -20.0 is what lets the parser give back a double rather than an int.
    ASSERT_TRUE (juce::JSON::parse (formatPresetJson (object ({{"d", -20.0}, {"i", 7}, {"b", true}})), parsed));
    EXPECT_TRUE (parsed["d"].isDouble());
    EXPECT_TRUE (parsed["i"].isInt());
    EXPECT_TRUE (parsed["b"].isBool());
}

TEST (PresetJson, ReadsOnlyTextThatTheParserTakesSafely)
{
    // Builds the given number of opening brackets followed by as many closing ones, so depth (2)
    // is "[[]]".
    const auto depth = [] (int levels) { return std::string (levels, '[') + std::string (levels, ']'); };
    struct Case
    {
        std::string text;
        bool read;
    };
    // Brackets inside a string do not count toward nesting. An 18-digit integer reads but a
    // 19-digit one does not, nor 19 digits with a fraction. 1e+300 and 2E-123456789 read, but an
    // exponent of ten digits fails either way. "-  7" with blanks is accepted, and so is 1e-5.
    // Padding to maximumPresetBytes and unfinished text are refused.
    const Case cases[] = {
        {R"({"a":1})", true},
        {depth (maximumPresetNesting), true},
        {depth (maximumPresetNesting + 1), false},
        {R"({"a":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})", true},
        {R"({"a":123456789012345678})", true},
        {R"({"a":-1234567890123456789})", false},
        {R"({"a":1234567890123456789.5})", false},
        {R"({"a":0.12345678901234567890123, "b":1e+300, "c":"12345678901234567890", "d":2E-123456789})", true},
        {R"({"a":1.5e5535555555})", false},
        {R"({"a":-  7, "b":1e-5})", true},
        {R"({"a":-)", false},
        {R"({"a":-x})", false},
        {R"({"a":1.5E-5535555555})", false},
        {R"({"a":1})" + std::string (maximumPresetBytes, ' '), false},
        {"{\"a\":", false},
    };
    // A case counts as read when the result is not void; the first 80 characters of the text name
    // a failing case.
    for (const auto& c : cases)
        EXPECT_EQ (
            ! parsePresetText (juce::String::fromUTF8 (c.text.data(), static_cast<int> (c.text.size()))).isVoid(),
            c.read)
            << c.text.substr (0, 80);
}

TEST (PresetName, RefusesOnlyANameWithASeparator)
{
    // Every other name is used as it comes: its file lies in the preset folder whatever dots or blanks it holds, and
    // a name too long for a file name is left to the write, which fails.
    for (auto name : {"Vocal", "My.Vocal", ".Vocal", "Vocal 2 (live)", "Stimme \xc3\xa4", "a.b.c", "Take..2", "..", ".",
                      "...", "a..b", "   ", "", "a\\b", "Vocal\n", "tab\there", "del\x7f"})
        EXPECT_EQ (checkPresetName (juce::String::fromUTF8 (name)), "") << name;
    // A 300-character name passes as well, since checkPresetName does not check length.
    EXPECT_EQ (checkPresetName (juce::String::repeatedString ("x", 300)), "");

    // Only names holding a slash get this message, wherever the slash stands, even a lone "/".
    for (auto name : {"../Vocal", "a/b", "/etc/passwd", "Sub/", "/"})
        EXPECT_EQ (checkPresetName (name), "A preset name cannot contain /.") << name;
}
} // namespace sorvik::presets
