/*
 * Tests a bounded JSON reader that must accept exactly what juce::JSON::parse accepts and produce
 * the same values. It must refuse input beyond its configured limits on byte size, nesting depth,
 * members per object and members in total, and numbers with too many integer digits. Helpers build
 * nested and wide texts for the limit cases. Every refusal must also leave the result void. A
 * final test covers how escaped surrogate halves are joined or marked.
 */
#include "userdata/OutsideJson.h"
#include "helpers/SameVar.h"

#include <gtest/gtest.h>

namespace sorvik::outside
{
namespace
{
    // These limits are wide enough for every case except those that test them: 1 MiB of text, 64
    // levels of nesting and 1024 members per object. The fourth field, the members in total, is
    // left unset here.
    constexpr JsonLimits roomy{1 << 20, 64, 1024};

    // Reads a text that must parse. A failure is reported, but the caller still gets whatever
    // value was produced.
    juce::var read (const char* text)
    {
        juce::var result;
        EXPECT_TRUE (readJson (juce::String::fromUTF8 (text), roomy, result).wasOk()) << text;
        return result;
    }

    // Returns true when the reader fails. On failure, result must still be void; on success,
    // result may be anything.
    bool refused (const std::string& text, const JsonLimits& limits = roomy)
    {
        juce::var result;
        const auto outcome =
            readJson (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())), limits, result);
        EXPECT_TRUE (outcome.wasOk() || result.isVoid()) << "a refusal gives no value";
        return outcome.failed();
    }

    // Wraps inner in levels copies of open and close. For example, nested (2, "[", "", "]") gives
    // [[]].
    std::string nested (int levels, const std::string& open, const std::string& inner, const std::string& close)
    {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += open;
        text += inner;
        for (int i = 0; i < levels; ++i)
            text += close;
        return text;
    }
    // Builds an object of count members, each with the value 0. With distinct set the names are
    // m0, m1 and so on; without it every name is m. For example, members (2) gives
    // {"m0":0,"m1":0}.
    std::string members (int count, bool distinct = true)
    {
        std::string text = "{";
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? ",\"m" : "\"m") + (distinct ? std::to_string (i) : std::string()) + "\":0";
        return text + "}";
    }
} // namespace

TEST (OutsideJson, ReadsWhatTheFrameworksParserReadsToTheSameValues)
{
    struct Case
    {
        const char* text;
        bool read;
    };
    // These cases record the framework's parser as it behaves. Empty input, trailing commas,
    // repeated names, text after the top value and single-quoted strings are all read. A bare
    // number, string or literal at the top level is not.
    const Case cases[] = {
        // Layout.
        {"", true},
        {" \r\n\t\v\f ", true},
        {"{}", true},
        {"[]", true},
        {R"({"a":1,"b":[true,false,null],"c":{"d":"e"},"f":[[[]]]})", true},
        {R"({"a":1,})", true},
        {"[1,2,]", true},
        {R"({"a":1,"b":2,"a":3})", true},
        {R"({"a":1} and whatever follows)", true},
        {"[,]", false},
        {R"({"a" 1})", false},
        {R"({"a":1 "b":2})", false},
        {"[1 2]", false},
        {R"({"a":1)", false},
        {"5", false},
        {R"("text")", false},
        {"true", false},
        {"[tru]", false},
        {"[nul]", false},
        // Names and strings.
        {R"({"":1})", false},
        {R"({'a':1})", false},
        {R"({"a":'single "quoted" \' ]}'})", true},
        {R"(["\a\b\f\n\r\t\/\\\"\'\q"])", true},
        {R"(["\u00e9\u20AC"])", true},
        {"[\"Gr\xc3\xbc\xc3\x9f"
         "e \xe8\xbe\x93\xe5\x85\xa5\", \"line\nbreak\"]",
         true},
        {R"(["\u12"])", false},
        {R"(["\u12G4"])", false},
        {R"(["unterminated)", false},
        {R"(["ends in a backslash\)", false},
        // Numbers.
        {"[0, -0, 7, - 7, -\n7, 007, 2147483647, 2147483648, -2147483647, -2147483648]", true},
        {"[123456789012345678, -123456789012345678, 4294967296]", true},
        {"[1.5, -1.5e3, 1E+2, 2e-3, 1., 1.e5, 0.12345678901234567890123, 3.0, -0.0, 1e308, 1e400, 1e-400]", true},
        {"[1e-123456789, 1.25e123456789]", true},
        {"[1.5.5]", false},
        {"[1e]", false},
        {"[1x]", false},
        {"[.5]", false},
        {"[+5]", false},
        {"[1-2]", false},
    };
    // Both parsers read every text. The expected flag must hold for both of them, and the values
    // are compared with sameVar even when both parsers fail.
    for (const auto& c : cases)
    {
        juce::var ours, theirs;
        const auto ok = readJson (juce::String::fromUTF8 (c.text), roomy, ours).wasOk();
        const auto theirsOk = juce::JSON::parse (juce::String::fromUTF8 (c.text), theirs).wasOk();
        EXPECT_EQ (ok, c.read) << c.text;
        EXPECT_EQ (theirsOk, c.read) << c.text << " (the framework's parser)";
        EXPECT_TRUE (test::sameVar (ours, theirs)) << c.text << ": " << juce::JSON::toString (ours, true) << " against "
                                                   << juce::JSON::toString (theirs, true);
    }
}

// Each case sits just inside or just past one of roomy's limits, so the boundary itself is pinned.
// For example, 64 levels pass and 65 are refused, and 1024 members pass while 1025 are refused.
TEST (OutsideJson, RefusesWhatTheFrameworksParserCannotTakeSafely)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool refused;
    };
    // The digit limit applies to the integer part only: 18 digits read, and 19 are refused even
    // before a decimal point. A fraction may have any length, and an exponent may have up to nine
    // digits.
    const Case cases[] = {
        {"arrays as deep as the limit", nested (64, "[", "", "]"), false},
        {"arrays deeper than the limit", nested (65, "[", "", "]"), true},
        {"objects as deep as the limit", nested (64, R"({"a":)", "1", "}"), false},
        {"objects deeper than the limit", nested (65, R"({"a":)", "1", "}"), true},
        {"65,400 opening brackets", std::string (65400, '['), true},
        // The framework's object looks at every member to add one: a megabyte of them took seconds.
        {"an object of as many members as the limit", members (1024), false},
        {"an object of more members than the limit", members (1025), true},
        {"the same member more often than the limit", members (1025, false), true},
        // A reader that skipped only double-quoted strings counted these closing brackets as closing.
        {"deep nesting behind a string in single quotes",
         R"({"x":')" + std::string (1000, ']') + R"(', "y":)" + nested (1000, "[", "", "]") + "}", true},
        {"eighteen digits", "[123456789012345678]", false},
        {"nineteen digits", "[1234567890123456789]", true},
        {"thirty digits", "[123456789012345678901234567890]", true},
        {"nineteen digits before a point", "[-1234567890123456789.5]", true},
        {"a fraction of any length", "[0." + std::string (1000, '3') + "]", false},
        {"an exponent of nine digits", "[1e-123456789]", false},
        {"an exponent of ten digits", "[1.5e5535555555]", true},
        {"a minus at the end", "[-", true},
        {"a minus before a bracket", "[-]", true},
        {"a minus before a letter", "[-x]", true},
        {"a minus before white space alone", "[- ]", true},
        {"the escape of character zero", R"(["a\u0000b"])", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ (refused (c.text), c.refused) << c.what;

    // With a limit of 16 bytes, [1] followed by 13 spaces is exactly 16 bytes and passes, while 14
    // spaces make 17 bytes and are refused. The quoted text below has 18 bytes but fewer
    // characters, and is refused.
    const JsonLimits sixteenBytes{16, 64, 1024};
    EXPECT_FALSE (refused ("[1]" + std::string (13, ' '), sixteenBytes));
    EXPECT_TRUE (refused ("[1]" + std::string (14, ' '), sixteenBytes));
    EXPECT_TRUE (refused ("[\"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\"]", sixteenBytes))
        << "the limit counts bytes, not characters";

    // Every member's name goes into the framework's pool of names, whose every new name costs a move of all after it.
    const JsonLimits threeInAll{1 << 20, 64, 1024, 3};
    // This sample holds four members in all: a, b, c and d. So a total limit of 4 passes and a
    // limit of 3 refuses. The array below has four members with only two distinct names, so the
    // count is taken per member.
    EXPECT_FALSE (refused (R"({"a": {"b": 1}, "c": [{"d": 2}]})", {1 << 20, 64, 1024, 4}));
    EXPECT_TRUE (refused (R"({"a": {"b": 1}, "c": [{"d": 2}]})", threeInAll));
    EXPECT_TRUE (refused (R"([{"a": 1, "b": 2}, {"a": 1, "b": 2}])", threeInAll)) << "members are counted, not names";
}

// A high half followed by a low half becomes one four-byte character. A lone half, a half followed
// by anything else, or a low half standing first becomes a single replacement mark. Two high
// halves mark the first and pair the second with the low half that follows.
TEST (OutsideJson, JoinsTheHalvesOfAnEscapedSurrogatePair)
{
    struct Case
    {
        const char* text;
        const char* expected; // UTF-8
    };
    const Case cases[] = {
        {R"(["\ud83d\ude00"])", "\xf0\x9f\x98\x80"},
        {R"(["\uD83D\uDE00!"])", "\xf0\x9f\x98\x80!"},
        {R"(["\ud83d x"])", "\xef\xbf\xbd x"},
        {R"(["\ude00"])", "\xef\xbf\xbd"},
        {R"(["\ud83d\u0041"])", "\xef\xbf\xbd"
                                "A"},
        {R"(["\ud83d\ud83d\ude00"])", "\xef\xbf\xbd\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (read (c.text)[0].toString(), juce::String::fromUTF8 (c.expected)) << c.text;
}
} // namespace sorvik::outside
