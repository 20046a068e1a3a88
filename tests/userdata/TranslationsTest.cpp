/*
 * Tests the translation loader. load reads the language's file below the documents folder and
 * installs it as JUCE's current LocalisedStrings, which TRANS reads. completeText drops lines that
 * end before their translation begins, so that the framework's reader is given only complete
 * lines. fromText builds the mappings with a reader of its own, which one test checks against the
 * framework's reader, line kind by line kind. Other tests cover files that are refused: missing,
 * not a regular file, too large, or with too many entries. The current mappings are process-wide,
 * so every test that loads resets them when it ends.
 */
#include "TemporaryDocuments.h"

#include "device/LogCapture.h"
#include "helpers/NamedPipe.h"
#include "userdata/Translations.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvik::translations
{
namespace
{
    /** The current translations go back to none when the test ends. */
    struct NoTranslationsAfter
    {
        // Without this, translations installed by one test would change what TRANS returns in the
        // tests after it.
        ~NoTranslationsAfter() { juce::LocalisedStrings::setCurrentMappings (nullptr); }
    };
} // namespace

TEST (Translations, aTranslationFileChangesTheTextsAndAMissingOneKeepsEnglish)
{
    test::TemporaryDocuments documents;
    NoTranslationsAfter reset;
    // No file exists yet, so load reports failure and TRANS returns the English text unchanged.
    EXPECT_FALSE (load ("de"));
    EXPECT_EQ (TRANS ("No SORVIK device connected!"), "No SORVIK device connected!");

    // The file sits at translations/<language>.txt; its "language:" line gives the name checked
    // below.
    test::writeText (documents.folder().getChildFile ("SORVIK/TONVANE/translations/de.txt"),
                     juce::String::fromUTF8 (
                         "language: German\n\"No SORVIK device connected!\" = \"Kein SORVIK-Gerät angeschlossen!\"\n"));
    ASSERT_TRUE (load ("de"));
    EXPECT_EQ (TRANS ("No SORVIK device connected!"), juce::String::fromUTF8 ("Kein SORVIK-Gerät angeschlossen!"));
    // Only the exact key matches: a key that differs in case is passed through untranslated.
    EXPECT_EQ (TRANS ("no sorvik device connected!"), "no sorvik device connected!") << "keys keep their case";
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings()->getLanguageName(), "German");
}

TEST (Translations, linesThatEndBeforeTheirTranslationBeginsAreDroppedAndAllOthersKept)
{
    struct Case
    {
        const char* line;
        bool kept;
    };
    // The lines that are dropped stop before an opening quote for the translation. Examples are
    // "Close" = with nothing after it, or a line where every quote after the first is escaped, so
    // the key never closes.
    const Case cases[] = {
        {R"("Close" = "Schliessen")", true},
        {R"(  "Close"="Schliessen"  )", true},
        {R"("Close" = "Schliessen)", true}, // the reader takes the rest of the line as the translation
        {R"("Say \"hi\"" = "Sag \"hallo\"")", true},
        {R"("" = "nothing")", true},
        {R"(")", true}, // an empty text: the reader skips it
        {"language: German", true},
        {"countries: de at", true},
        {"a line of its own", true},
        {"", true},
        {R"("Close)", false},
        {R"("Close" = )", false},
        {R"("Close")", false},
        {R"("Close \")", false},
        {R"("Close \" = \"Schliessen\")", false},
    };
    for (const auto& c : cases)
    {
        const auto line = juce::String::fromUTF8 (c.line);
        // Each line is tried between two kept lines, where dropping it must leave the others
        // intact.
        const auto text = "language: German\n" + line + "\n\"Open\" = \"Oeffnen\"";
        const auto expected = c.kept ? text : juce::String ("language: German\n\"Open\" = \"Oeffnen\"");
        EXPECT_EQ (completeText (text), expected) << c.line;
        // Each line is then tried alone as the whole text, where dropping it leaves an empty
        // string.
        EXPECT_EQ (completeText (line), c.kept ? line : juce::String()) << c.line << ", as the last line";
    }
}

TEST (Translations, aFileWhoseLastLineLacksItsTranslationGivesEveryOtherTranslation)
{
    // Under AddressSanitizer the framework's reader, given the raw text, reads past the end of the last line.
    test::TemporaryDocuments documents;
    NoTranslationsAfter reset;
    // The lines end in CR LF and the last one stops inside its key. Loading still succeeds with
    // the complete line, and "Close" stays English.
    test::writeText (fileFor ("de"), "language: German\r\n\"Manual update\" = \"Manuelles Update\"\r\n\"Close");
    ASSERT_TRUE (load ("de"));
    EXPECT_EQ (TRANS ("Manual update"), "Manuelles Update");
    EXPECT_EQ (TRANS ("Close"), "Close");
}

TEST (Translations, aNameThatIsNoRegularFileIsNotRead)
{
    test::TemporaryDocuments documents;
    NoTranslationsAfter reset;
    const auto file = fileFor ("de");
    // The translations folder must exist before a pipe can be made at the file's name.
    file.getParentDirectory().createDirectory();

    {
        // A pipe would hold the start until someone writes to it.
        test::NamedPipe pipe (file);
        ASSERT_TRUE (pipe.exists());
        EXPECT_FALSE (load ("de"));
        // load returns without opening the pipe for reading, which would block until a writer
        // came.
        EXPECT_FALSE (pipe.releasedAReader()) << "the start waited on the pipe";
    }

    // A directory in place of the file is refused too.
    ASSERT_TRUE (file.createDirectory());
    EXPECT_FALSE (load ("de"));
    file.deleteRecursively();

    // 500,000 copies of a 10-byte line make 5,000,000 bytes.
    test::writeText (file, juce::String::repeatedString ("\"a\" = \"b\"\n", 500'000));
    ASSERT_GT (file.getSize(), maximumFileSize);
    EXPECT_FALSE (load ("de")) << "larger than any translation";
    // A refused load installs no mappings.
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings(), nullptr);
}

TEST (Translations, theReaderGivesWhatTheFrameworksReaderGivesForEveryKindOfLine)
{
    const char* const lines[] = {
        R"("Close" = "Schliessen")",
        R"(  "Open"="Oeffnen"  )",
        R"("Save" = "Sichern)",
        R"("Say \"hi\"" = "Sag \"hallo\" \'du\' \t\r\n \\n \\\" \x")",
        R"("Twice" = "Zweimal")",
        R"("Twice" = "Noch einmal")",
        R"("Empty" = "")",
        R"("" = "nothing")",
        R"(")",
        R"("Close)",
        R"("Close" = )",
        "\"Gr\xC3\xBC\xC3\x9F\xC3\xA9\" = \"\xF0\x9F\x8E\xB8\"",
        "language: German",
        "LANGUAGE:   Deutsch  ",
        "countries: de  at \"c h\"",
        "Countries:ch",
        "a line of its own",
        "",
    };
    juce::String text;
    // Each line ends in CR LF, the empty one included, so the last real line is complete.
    for (const auto* line : lines)
        text << juce::String::fromUTF8 (line) << "\r\n";

    const auto ours = fromText (text);
    ASSERT_NE (ours, nullptr);
    // The framework's reader gets the completed text and the flag false, so its keys are compared
    // with their case, as ours are.
    const juce::LocalisedStrings theirs (completeText (text), false);
    // The later "LANGUAGE:" line wins over "language: German": the header name is matched in any
    // case and its value trimmed.
    EXPECT_EQ (ours->getLanguageName(), "Deutsch");
    EXPECT_EQ (ours->getLanguageName(), theirs.getLanguageName());
    EXPECT_EQ (ours->getCountryCodes(), theirs.getCountryCodes());
    EXPECT_EQ (ours->getMappings(), theirs.getMappings()) << ours->getMappings().getDescription() << "\nagainst\n"
                                                          << theirs.getMappings().getDescription();
    EXPECT_EQ (ours->translate ("Twice"), "Noch einmal") << "the later line counts";
    // Escapes are decoded one backslash at a time, as the framework does. So \t, \r and \n become
    // control characters, while \\n becomes a backslash followed by a line break, and \' becomes a
    // plain quote.
    EXPECT_EQ (ours->translate ("Say \"hi\""), "Sag \"hallo\" 'du' \t\r\n \\\n \\\\\" \\x");
}

TEST (Translations, aFileOfMoreTranslationsThanTheProgramCouldHaveIsNotReadAndOneAtTheLimitIsRead)
{
    test::TemporaryDocuments documents;
    NoTranslationsAfter reset;
    // Texts that differ only at their ends, long: the framework's own reader compared each new one with all before.
    const auto fileOf = [] (std::size_t entries)
    {
        std::string file = "language: German\n";
        const std::string prefix (400, 'x');
        // Every key is 400 x's followed by its index, so two keys differ only in their last
        // digits.
        for (std::size_t i = 0; i < entries; ++i)
            file += "\"" + prefix + std::to_string (i) + "\" = \"y" + std::to_string (i) + "\"\n";
        return file;
    };
    const auto file = fileFor ("de");
    test::writeText (file, fileOf (maximumEntries));
    // A file holding exactly maximumEntries entries must still fit within maximumFileSize, or the
    // entry limit could never be reached.
    ASSERT_LE (file.getSize(), static_cast<juce::int64> (maximumFileSize));
    ASSERT_TRUE (load ("de"));
    // Entry 7's key is 400 x's then "7", and its translation is "y7".
    EXPECT_EQ (TRANS (juce::String (std::string (400, 'x') + "7")), "y7");
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings()->getMappings().size(), static_cast<int> (maximumEntries));

    test::writeText (file, fileOf (maximumEntries + 1));
    testing_support::LogCapture log;
    // One entry over the limit refuses the whole file and logs exactly one line naming the limit.
    EXPECT_FALSE (load ("de"));
    EXPECT_EQ (log.count ("more than 2048 texts"), 1) << log.text();
}
} // namespace sorvik::translations
