#include "TemporaryDocuments.h"

#include "helpers/NamedPipe.h"
#include "userdata/Translations.h"

#include <gtest/gtest.h>

namespace sorvik::translations
{
namespace
{
    /** The current translations go back to none when the test ends. */
    struct NoTranslationsAfter
    {
        ~NoTranslationsAfter() { juce::LocalisedStrings::setCurrentMappings (nullptr); }
    };
} // namespace

TEST (Translations, aTranslationFileChangesTheTextsAndAMissingOneKeepsEnglish)
{
    test::TemporaryDocuments documents;
    NoTranslationsAfter reset;
    EXPECT_FALSE (load ("de"));
    EXPECT_EQ (TRANS ("No SORVIK device connected!"), "No SORVIK device connected!");

    test::writeText (documents.folder().getChildFile ("SORVIK/TONVANE/translations/de.txt"),
                     juce::String::fromUTF8 (
                         "language: German\n\"No SORVIK device connected!\" = \"Kein SORVIK-Gerät angeschlossen!\"\n"));
    ASSERT_TRUE (load ("de"));
    EXPECT_EQ (TRANS ("No SORVIK device connected!"), juce::String::fromUTF8 ("Kein SORVIK-Gerät angeschlossen!"));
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
        const auto text = "language: German\n" + line + "\n\"Open\" = \"Oeffnen\"";
        const auto expected = c.kept ? text : juce::String ("language: German\n\"Open\" = \"Oeffnen\"");
        EXPECT_EQ (completeText (text), expected) << c.line;
        EXPECT_EQ (completeText (line), c.kept ? line : juce::String()) << c.line << ", as the last line";
    }
}

TEST (Translations, aFileWhoseLastLineLacksItsTranslationGivesEveryOtherTranslation)
{
    // Under AddressSanitizer the framework's reader, given the raw text, reads past the end of the last line.
    test::TemporaryDocuments documents;
    NoTranslationsAfter reset;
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
    file.getParentDirectory().createDirectory();

    {
        // A pipe would hold the start until someone writes to it.
        test::NamedPipe pipe (file);
        ASSERT_TRUE (pipe.exists());
        EXPECT_FALSE (load ("de"));
        EXPECT_FALSE (pipe.releasedAReader()) << "the start waited on the pipe";
    }

    ASSERT_TRUE (file.createDirectory());
    EXPECT_FALSE (load ("de"));
    file.deleteRecursively();

    test::writeText (file, juce::String::repeatedString ("\"a\" = \"b\"\n", 500'000));
    ASSERT_GT (file.getSize(), maximumFileSize);
    EXPECT_FALSE (load ("de")) << "larger than any translation";
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings(), nullptr);
}
} // namespace sorvik::translations
