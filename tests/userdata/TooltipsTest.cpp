/*
 * Tests the tooltip table. parseTooltipText turns a file's text into a map from number to text.
 * Tooltips loads one language file from the documents folder, or the English one when that is
 * absent. The display functions send a control's text to a TooltipDisplayComponent above it, or
 * clear it there. The display tests share a fixture whose table file lives in a TemporaryDocuments
 * folder, while the on/off switch lives in the process-wide settings store, so the fixture turns
 * tooltips back on when each test ends.
 */
#include "TemporaryDocuments.h"

#include "userdata/Tooltips.h"

#include <gtest/gtest.h>

#include <ctime>

namespace sorvik::tooltips
{
namespace
{
    using Texts = std::map<std::uint32_t, juce::String>;

    /** The processor time this thread has used, in milliseconds: a busy machine does not stretch it. */
    double threadCpuMs()
    {
        // CLOCK_THREAD_CPUTIME_ID counts only the processor time spent by the calling thread, so
        // waiting for the CPU on a loaded machine adds nothing.
        timespec t{};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        // For example, tv_sec 2 and tv_nsec 500,000,000 give 2000 + 500 = 2500 ms.
        return static_cast<double> (t.tv_sec) * 1000.0 + static_cast<double> (t.tv_nsec) / 1.0e6;
    }

    // One parser case: what labels a failure, file holds the raw UTF-8 bytes, and expected is the
    // exact map the parser must return.
    struct ParseCase
    {
        const char* what;
        const char* file;
        Texts expected;
    };

    // The key of each entry is atoi of everything that stands between the previous entry's closing
    // quote and the next "=", taken as 32 bits unsigned. So a heading "Kordan tooltips,
    // English\n12" reads as 0, "2024 edition\n12" as 2024, and "no entry\n\n14" as 0. Likewise -3
    // becomes 2^32 - 3 = 4294967293 and 4294967296 becomes 0. If only one character stands before
    // the first "=", nothing loads: "é" counts as one although it is two bytes, while "\n5" on a
    // later line is two.
    const ParseCase parseCases[] = {
        {"one entry per line", "12=\"Gain of input 1\"\n7=\"Mute\"\n", {{12, "Gain of input 1"}, {7, "Mute"}}},
        {"a one-digit number first loads nothing", "5=\"Phantom power\"\n16=\"Pad\"", {}},
        {"a one-digit number on a later line", "16=\"Pad\"\n5=\"Phantom power\"", {{16, "Pad"}, {5, "Phantom power"}}},
        {"one character before the first \"=\", however many bytes", "\xc3\xa9=\"x\"\n12=\"a\"", {}},
        {"a later entry wins", "12=\"old\"\n12=\"new\"\n", {{12, "new"}}},
        {"line breaks stay in the text", "12=\"first\nsecond\"\n13=\"x\"", {{12, "first\nsecond"}, {13, "x"}}},
        {"CR LF line ends", "12=\"a\"\r\n13=\"b\"\r\n", {{12, "a"}, {13, "b"}}},
        {"blanks around the number", "  12 =\"a\"", {{12, "a"}}},
        {"an empty text is stored", "12=\"\"\n13=\"b\"", {{12, ""}, {13, "b"}}},
        {"two entries on one line", "12=\"a\" 13=\"b\"", {{12, "a"}, {13, "b"}}},
        {"a heading line becomes part of the first number",
         "Kordan tooltips, English\n12=\"a\"\n13=\"b\"",
         {{0, "a"}, {13, "b"}}},
        {"a heading that starts with digits", "2024 edition\n12=\"a\"", {{2024, "a"}}},
        {"a blank before the quote ends the reading", "12=\"a\"\n13= \"b\"\n14=\"c\"", {{12, "a"}}},
        {"a line without \"=\" ends the reading", "12=\"a\"\nno entry\n\n14=\"c\"", {{12, "a"}, {0, "c"}}},
        {"\"=\" right after the last entry ends the reading", "12=\"a\"\n=\"d\"\n14=\"c\"", {{12, "a"}}},
        {"an unclosed last entry is not stored", "12=\"a\"\n13=\"b", {{12, "a"}}},
        // The number as atoi reads it, then taken as 32 bits unsigned.
        {"numbers read as atoi reads them",
         "10=\"a\"\n-3=\"b\"\n1x=\"c\"\n+4=\"d\"\n4294967296=\"e\"\n99999999999999999999=\"f\"",
         {{10, "a"}, {4294967293u, "b"}, {1, "c"}, {4, "d"}, {0, "e"}, {4294967295u, "f"}}},
        {"no \"=\" at all", "no tooltips here\n\"quoted\"\n", {}},
    };
} // namespace

// Each file goes through juce::String::fromUTF8, so a multi-byte character counts as one
// character, and a failure names its case.
TEST (Tooltips, ReadsEntriesUntilTheFirstMalformedOne)
{
    for (const auto& c : parseCases)
        EXPECT_EQ (parseTooltipText (juce::String::fromUTF8 (c.file)), c.expected) << c.what;
}

TEST (Tooltips, ReadsAFileInTimeThatGrowsWithItsLengthNotItsSquare)
{
    // A guard against quadratic reading, with a wide margin: a linear reader takes a few hundredths
    // of a second of processor time here, a quadratic one half a minute.
    std::string file;
    // Numbering starts at 10 so that no key is a single digit, since a one-digit first key loads
    // nothing. The range 10..16009 gives 16000 entries, and each text carries "ä" so that
    // non-ASCII text is read too.
    for (int n = 10; n < 16010; ++n)
        file += std::to_string (n) + "=\"Tooltip " + std::to_string (n) + ": Verst\xc3\xa4rkung des Eingangs\"\n";
    const auto text = juce::String::fromUTF8 (file.data(), static_cast<int> (file.size()));
    // Thread CPU time rather than wall time, so parallel test processes cannot push a linear
    // reader past the 2000 ms bound.
    const auto started = threadCpuMs();
    const auto texts = parseTooltipText (text);
    const auto elapsed = threadCpuMs() - started;
    EXPECT_EQ (texts.size(), 16000u);
    // The last entry is checked to show that reading ran to the end of the text.
    EXPECT_EQ (texts.at (16009), juce::String::fromUTF8 ("Tooltip 16009: Verst\xc3\xa4rkung des Eingangs"));
    EXPECT_LT (elapsed, 2000.0);
}

TEST (Tooltips, LoadsTheLanguageFileOrFallsBackToEnglish)
{
    test::TemporaryDocuments documents;
    // The tooltips folder sits below the overridden documents folder, at SORVIK/TONVANE/Tooltips.
    const auto folder = documents.folder().getChildFile ("SORVIK/TONVANE/Tooltips");
    EXPECT_EQ (Tooltips::getTooltipsDirectory(), folder);

    Tooltips table;
    // "de" is asked for first, with "en" as the fallback, and at this point neither file exists.
    table.loadTooltips ("de", "en");
    EXPECT_EQ (table.size(), 0u) << "no files: an empty table";
    // Loading must not create the folder it looks in.
    EXPECT_FALSE (folder.exists()) << "the folder is only read";

    // Only the English file exists, so the fallback is what loads.
    test::writeText (folder.getChildFile ("tooltips_en.txt"), "12=\"Gain\"\n13=\"Mute\"");
    table.loadTooltips ("de", "en");
    EXPECT_EQ (table.getText (12), "Gain");

    // A byte-order mark in front of the first number is no part of it.
    test::writeText (folder.getChildFile ("tooltips_de.txt"), juce::String::fromUTF8 ("\xef\xbb\xbf"
                                                                                      "12=\"Verstärkung\""));
    // Once the German file exists it replaces the English one entirely, which is why 13 comes back
    // empty below.
    table.loadTooltips ("de", "en");
    EXPECT_EQ (table.getText (12), juce::String::fromUTF8 ("Verstärkung"));
    EXPECT_EQ (table.getText (13), "") << "the fallback file is not merged in";

    test::writeText (folder.getChildFile ("tooltips_de.txt"), juce::String::fromUTF8 ("\xef\xbb\xbf"));
    // A German file holding only a byte-order mark still counts as present: the English file,
    // which has entries, is not used, and the table is empty.
    table.loadTooltips ("de", "en");
    EXPECT_EQ (table.size(), 0u) << "a byte-order mark alone holds no entry";

    // With the folder gone, the load finds nothing, and the texts from the previous load must be
    // dropped.
    folder.deleteRecursively();
    table.loadTooltips ("de", "en");
    EXPECT_EQ (table.size(), 0u) << "a failed load leaves no old texts behind";
}

namespace
{
    // Records the last text shown and the number of calls; starting at "previous" lets a test see
    // whether anything was written.
    struct Display : juce::Component, TooltipDisplayComponent
    {
        void setTooltipText (const juce::String& text) override
        {
            shown = text;
            ++calls;
        }
        juce::String shown{"previous"};
        int calls = 0;
    };

    class TooltipDisplay : public ::testing::Test
    {
    protected:
        // The control sits two levels below the display, with panel between them, so finding the
        // display means climbing past a component that is no display.
        TooltipDisplay()
        {
            page.addChildComponent (panel);
            panel.addChildComponent (control);
            // 43 has an empty text, and 4294967295 is the largest 32-bit key, used by the wrapping
            // range.
            writeTable ("42=\"Threshold\"\n43=\"\"\n4294967295=\"Last\"\n");
        }

        // The settings store outlives each test, so a test that switches tooltips off must not
        // leave them off for the next one.
        ~TooltipDisplay() override { settings::UserKey{settings::k_general}.setValue (settings::k_showTooltips, true); }

        void writeTable (const juce::String& text)
        {
            test::writeText (Tooltips::getTooltipsDirectory().getChildFile ("tooltips_en.txt"), text);
            table.loadTooltips ("en", "en");
        }

        // The tests treat a ControlId as the numbers from begin up to, but not including, end.
        // (42, 43) covers 42 alone, (42, 42) covers nothing, and (4294967295, 0) wraps to cover
        // 4294967295 alone.
        ControlId id (std::uint32_t begin, std::uint32_t end) { return {begin, end, &table}; }

        test::TemporaryDocuments documents;
        Tooltips table;
        Display page;
        juce::Component panel, control;
    };
} // namespace

TEST_F (TooltipDisplay, ShowsTheTextOnTheNearestDisplayAndClearsIt)
{
    displayTooltipTextForControlId (&control, id (42, 43));
    EXPECT_EQ (page.shown, "Threshold");
    // Clearing writes an empty text to the same display.
    clearTooltipTextForControlId (&control, id (42, 43));
    EXPECT_EQ (page.shown, "");

    displayTooltipTextForControlId (&control, id (4294967295u, 0));
    EXPECT_EQ (page.shown, "Last") << "the range wraps to exactly one number";
}

TEST_F (TooltipDisplay, IdsThatNameNoControlShowAndClearNothing)
{
    // None of these ids reaches an entry with a text, and neither showing nor clearing may touch
    // the display for them.
    for (auto none : {ControlId::none, id (0, 1), id (100, 200), id (42, 42)})
    {
        displayTooltipTextForControlId (&control, none);
        clearTooltipTextForControlId (&control, none);
    }
    EXPECT_EQ (page.calls, 0);
}

TEST_F (TooltipDisplay, NothingToShowLeavesTheDisplayAsItWas)
{
    // An empty text is treated like a missing one: the display keeps what it showed.
    displayTooltipTextForControlId (&control, id (43, 44)); // an empty text
    displayTooltipTextForControlId (&control, id (44, 45)); // no entry
    // A ControlId with no table, and a null control, also leave the display untouched.
    displayTooltipTextForControlId (&control, {42, 43, nullptr});
    displayTooltipTextForControlId (nullptr, id (42, 43));
    EXPECT_EQ (page.calls, 0);

    juce::Component orphan;
    // The orphan has no display above it, so neither call reaches page.
    displayTooltipTextForControlId (&orphan, id (42, 43));
    clearTooltipTextForControlId (&orphan, id (42, 43));
    EXPECT_EQ (page.calls, 0);
}

TEST_F (TooltipDisplay, SwitchedOffTooltipsShowNothingButStillClear)
{
    // The switch is read from the general settings key showTooltips, which the fixture's
    // destructor sets back to true.
    settings::UserKey{settings::k_general}.setValue (settings::k_showTooltips, false);
    displayTooltipTextForControlId (&control, id (42, 43));
    EXPECT_EQ (page.calls, 0);
    // Clearing ignores the switch, so a text shown before it was turned off does not linger.
    clearTooltipTextForControlId (&control, id (42, 43));
    EXPECT_EQ (page.shown, "");
}
} // namespace sorvik::tooltips
