/*
 * Tests the settings text reader and writer on strings alone. readSettingsText turns a whole
 * document into name/value pairs in order, a FileProblem and a count of values held as markup, and
 * on any problem returns no values at all. SettingsTextWriter builds the text, and
 * settingsEntryBytes with emptySettingsTextBytes predicts its exact size. asStoredText turns
 * arbitrary bytes into the text that is kept. The reading cases cover what earlier writes
 * contained, skipped and refused XML features, nesting and size limits, and byte-level UTF-8
 * checks.
 */
#include "userdata/SettingsText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace sorvik::settings
{
namespace
{
    using Values = std::vector<std::pair<std::string, std::string>>;

    // Keeps the reader's order and duplicates, so comparisons check both.
    Values valuesOf (const SettingsText& read)
    {
        Values values;
        for (const auto& [key, value] : read.values)
            values.emplace_back (key.toStdString(), value.toStdString());
        return values;
    }

    // Builds a VALUE named a holding levels nested v elements; for levels 2 it gives
    // <PROPERTIES><VALUE name="a"><v><v></v></v></VALUE></PROPERTIES>. With closed false, nothing
    // is closed, outer tags included.
    std::string nestedValue (std::size_t levels, bool closed = true)
    {
        std::string s = "<PROPERTIES><VALUE name=\"a\">";
        for (std::size_t i = 0; i < levels; ++i)
            s += "<v>";
        for (std::size_t i = 0; closed && i < levels; ++i)
            s += "</v>";
        return closed ? s + "</VALUE></PROPERTIES>" : s;
    }

    const std::string xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
} // namespace

// Every refused case expects empty values, so a problem must discard pairs already read, not only
// stop further reading.
TEST (SettingsText, ReadsWhatEveryVersionWroteAndRefusesWholeWhatItCannotReadWhole)
{
    struct Case
    {
        const char* what;
        std::string text;
        FileProblem problem;
        Values values;
        // Left at 0 except where values are held as element content.
        std::size_t heldAsMarkup = 0;
    };
    // Values come in file order with duplicates kept. A VALUE without a name or with an empty one
    // is dropped, one without val gives empty text, and the first of two val attributes wins.
    // VALUEs inside other elements, comments, instructions, CDATA and stray text are skipped. Any
    // content inside a VALUE counts as markup and gives no pair. Nesting of maximumDepth - 2
    // passes and one level more is tooDeep. A numeric reference naming no character becomes a
    // replacement character, and twelve digits pass while thirteen are notXml.
    const Case cases[] = {
        {"as the store writes it",
         xmlDeclaration +
             "\n<PROPERTIES>\n  <VALUE name=\"ChannelNames.Main.AuxIn.Name\" val=\"G&#228;ste &amp; &lt;Keys&gt;\"/>\n"
             "  <VALUE name=\"general.showTooltips\" val=\"0\"/>\n</PROPERTIES>\n",
         FileProblem::none,
         {{"ChannelNames.Main.AuxIn.Name", "G\xC3\xA4ste & <Keys>"}, {"general.showTooltips", "0"}}},
        {"a value an earlier version kept as elements, among others",
         "<PROPERTIES>\n  <VALUE name=\"a\">\n    <b x='1'>Vox<i/></b>\n  </VALUE>\n  <VALUE name=\"c\" val=\"d\"/>\n"
         "  <VALUE name=\"e\"><x><?p?>t</x></VALUE><VALUE name=\"f\"><![CDATA[x]]></VALUE>"
         "<VALUE name=\"g\">text</VALUE></PROPERTIES>",
         FileProblem::none,
         {{"c", "d"}},
         4},
        {"an empty store", xmlDeclaration + "<PROPERTIES/>", FileProblem::none, {}},
        {"a byte-order mark, comments, instructions and sections between the values",
         "\xEF\xBB\xBF" + xmlDeclaration +
             "<!-- mine --><PROPERTIES a='1'><?x y?><!-- <VALUE> --><![CDATA[<VALUE name=\"no\"/>]]>text &amp; more"
             "<VALUE name=\"k\" val=\"v\"><!-- c --> \n<?i?></VALUE></PROPERTIES>\r\n<!-- end -->",
         FileProblem::none,
         {{"k", "v"}}},
        {"values without a name, without a text and given twice",
         "<PROPERTIES><VALUE val=\"x\"/><VALUE name=\"\" val=\"y\"/><VALUE name=\"k\"/><VALUE name=\"d\" val=\"1\"/>"
         "<VALUE name=\"d\" val=\"2\"/></PROPERTIES>",
         FileProblem::none,
         {{"k", ""}, {"d", "1"}, {"d", "2"}}},
        {"attributes in single quotes, spaced, twice, and a bracket that closes nothing",
         "<PROPERTIES><VALUE  val = 'a>b\"c'  name='k' val='second'  /></PROPERTIES>",
         FileProblem::none,
         {{"k", "a>b\"c"}}},
        {"other elements between the values",
         "<PROPERTIES><OTHER name=\"x\" val=\"y\"><VALUE name=\"inner\" val=\"z\"/></OTHER>"
         "<VALUE name=\"k\" val=\"v\"/></PROPERTIES>",
         FileProblem::none,
         {{"k", "v"}}},
        {"text beyond ASCII",
         "<PROPERTIES><VALUE name=\"\xC3\xA4\" val=\"\xF0\x9F\x8E\xB8 &#x1F3B8;\"/></PROPERTIES>",
         FileProblem::none,
         {{"\xC3\xA4", "\xF0\x9F\x8E\xB8 \xF0\x9F\x8E\xB8"}}},
        {"line breaks kept as they stand and as references",
         "<PROPERTIES><VALUE name=\"k\" val=\"a\nb&#10;c&#x9;d\"/></PROPERTIES>",
         FileProblem::none,
         {{"k", "a\nb\nc\td"}}},
        {"the root far into the file", "<!--" + std::string (20000, 'x') + "--><PROPERTIES/>", FileProblem::none, {}},
        {"nesting at the limit", nestedValue (maximumDepth - 2), FileProblem::none, {}, 1},
        {"nesting past the limit", nestedValue (maximumDepth - 1), FileProblem::tooDeep, {}},
        {"deep nesting left open", nestedValue (300'000, false), FileProblem::tooDeep, {}},
        {"a document type",
         xmlDeclaration + "<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\"><PROPERTIES/>",
         FileProblem::documentType,
         {}},
        {"an entity that expands into itself",
         xmlDeclaration +
             "<!DOCTYPE PROPERTIES [<!ENTITY a \"&a;\">]><PROPERTIES><VALUE name=\"a\" val=\"&a;\"/></PROPERTIES>",
         FileProblem::documentType,
         {}},
        {"a xmlDeclaration inside the root", "<PROPERTIES><!ENTITY a \"b\"></PROPERTIES>", FileProblem::notXml, {}},
        {"an entity of its own", "<PROPERTIES><VALUE name=\"a\" val=\"&a;\"/></PROPERTIES>", FileProblem::notXml, {}},
        {"an ampersand alone", "<PROPERTIES>a & b</PROPERTIES>", FileProblem::notXml, {}},
        // Earlier versions wrote half a surrogate pair (a broken paste) or a broken character beyond U+10FFFF
        // typed into a name as the number it stood for, and read it back: only that character is lost.
        {"references to numbers that name no character, as earlier versions wrote them",
         "<PROPERTIES><VALUE name=\"k&#55356;\" val=\"&#55356;Vox &#1373428;\"/><VALUE name=\"hex\" "
         "val=\"&#xD83C;&#XDFFF;&#x14F4F4;&#x110000;&#xFFFFFFFFFFFF;\"/><VALUE name=\"ends\" "
         "val=\"&#0;&#x0;&#000000000000;&#55295;&#57344;&#1114111;&#1114112;&#999999999999;\"/>"
         "&#xD800;<x>&#0;</x></PROPERTIES>",
         FileProblem::none,
         {{"k\xEF\xBF\xBD", "\xEF\xBF\xBDVox \xEF\xBF\xBD"},
          {"hex", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
          {"ends", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF\xEF\xBF\xBD"
                   "\xEF\xBF\xBD"}}},
        {"a reference of thirteen digits", "<PROPERTIES>&#0000000000065;</PROPERTIES>", FileProblem::notXml, {}},
        {"a reference of thirteen hexadecimal digits",
         "<PROPERTIES><VALUE name=\"a\" val=\"&#x0000000000041;\"/></PROPERTIES>",
         FileProblem::notXml,
         {}},
        {"a reference that is not decimal", "<PROPERTIES>&#6a;</PROPERTIES>", FileProblem::notXml, {}},
        {"a reference without digits",
         "<PROPERTIES><VALUE name=\"a\" val=\"&#x;\"/></PROPERTIES>",
         FileProblem::notXml,
         {}},
        {"a reference without its semicolon",
         "<PROPERTIES><VALUE name=\"a\" val=\"&#55356\"/></PROPERTIES>",
         FileProblem::notXml,
         {}},
        {"a reference with a sign",
         "<PROPERTIES><VALUE name=\"a\" val=\"&#-1;\"/></PROPERTIES>",
         FileProblem::notXml,
         {}},
        {"a lone continuation byte", "<PROPERTIES>\x80</PROPERTIES>", FileProblem::notUtf8, {}},
        {"a character cut short at the end", "<PROPERTIES/>\xE2\x82", FileProblem::notUtf8, {}},
        {"an overlong encoding", "<PROPERTIES>\xC0\xBC</PROPERTIES>", FileProblem::notUtf8, {}},
        {"an encoded surrogate", "<PROPERTIES>\xED\xA0\x80</PROPERTIES>", FileProblem::notUtf8, {}},
        {"a null byte", std::string ("<PROPERTIES>\0</PROPERTIES>", 26), FileProblem::notUtf8, {}},
        {"Windows-1252 text",
         "<PROPERTIES><VALUE name=\"a\" val=\"G\xE4ste\"/></PROPERTIES>",
         FileProblem::notUtf8,
         {}},
        {"the framework's binary form", "PROP\x01", FileProblem::notXml, {}},
        {"an empty file", "", FileProblem::notXml, {}},
        {"an element left open", "<PROPERTIES><VALUE name=\"a\" val=\"b\"/>", FileProblem::notXml, {}},
        {"a closing tag of another element", "<PROPERTIES><VALUE></PROPERTIES></VALUE>", FileProblem::notXml, {}},
        {"a bracket inside a value", "<PROPERTIES><VALUE name=\"<a>\"/></PROPERTIES>", FileProblem::notXml, {}},
        {"an attribute without quotes", "<PROPERTIES><VALUE name=a/></PROPERTIES>", FileProblem::notXml, {}},
        {"a value never closed", "<PROPERTIES><VALUE name=\"a/></PROPERTIES>", FileProblem::notXml, {}},
        {"a second root", "<PROPERTIES/><PROPERTIES/>", FileProblem::notXml, {}},
        {"text after the root", "<PROPERTIES/>trailing", FileProblem::notXml, {}},
        {"a comment never closed", "<PROPERTIES/><!-- end", FileProblem::notXml, {}},
        {"an instruction never closed",
         "<PROPERTIES><VALUE name=\"a\"><x><?p</x></VALUE></PROPERTIES>",
         FileProblem::notXml,
         {}},
        {"another root",
         xmlDeclaration + "<SETTINGS><VALUE name=\"a\" val=\"b\"/></SETTINGS>",
         FileProblem::notSettings,
         {}},
        {"a file too large",
         "<PROPERTIES>" + std::string (maximumFileSize, 'x') + "</PROPERTIES>",
         FileProblem::tooLarge,
         {}},
    };
    for (const auto& c : cases)
    {
        // The whole text is read in one call with no file involved.
        const auto read = readSettingsText (c.text);
        // describe turns the problem into words for the failure message.
        EXPECT_EQ (read.problem, c.problem) << c.what << " (" << describe (read.problem) << ")";
        EXPECT_EQ (valuesOf (read), c.values) << c.what;
        EXPECT_EQ (read.valuesHeldAsMarkup, c.heldAsMarkup) << c.what;
    }
}

TEST (SettingsText, WritesEveryValueAsAnAttributeEscapedSoThatItIsNeverMarkup)
{
    SettingsTextWriter writer;
    const auto key = juce::String ("ChannelNames.Main.Input1.Name");
    // Gathers markup characters, both quotes, a line break, a tab, control bytes and a CDATA end,
    // each of which must come out as plain escaped attribute text.
    const auto value = juce::String::fromUTF8 ("<x>t</x> & \"'\n\t\x01\x7f \xC3\xA4 ]]>");
    writer.add (key, value);
    const auto text = writer.finish();
    // Angle brackets, the ampersand and both quotes become named entities; line break, tab and
    // control bytes become decimal references; UTF-8 bytes stay as they are; the closing bracket
    // of ]]> is escaped as well.
    const auto line = "  <VALUE name=\"ChannelNames.Main.Input1.Name\" val=\"&lt;x&gt;t&lt;/x&gt; &amp; "
                      "&quot;&apos;&#10;&#9;&#1;&#127; \xC3\xA4 ]]&gt;\"/>\n";
    EXPECT_EQ (text,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n" + std::string (line) + "</PROPERTIES>\n");
    // The predicted size of one entry must equal its line's exact byte length.
    EXPECT_EQ (settingsEntryBytes (key, value), std::strlen (line));
    // Together with the empty document's size, the entry size must give the whole text's length.
    EXPECT_EQ (emptySettingsTextBytes() + settingsEntryBytes (key, value), text.size());
}

TEST (SettingsText, KeepsUtf8AsItIsAndEveryOtherByteAsAReplacementCharacter)
{
    // Pairs the bytes as typed with the bytes expected once stored.
    const struct
    {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"plain", "plain"},
        {"G\xC3\xA4ste \xF0\x9F\x8E\xB8", "G\xC3\xA4ste \xF0\x9F\x8E\xB8"},
        {"a\xFF\xFE"
         "b",
         "a\xEF\xBF\xBD\xEF\xBF\xBD"
         "b"},
        {"\xC3"
         "c",
         "\xEF\xBF\xBD"
         "c"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"end \xF0\x9F", "end \xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    // Well-formed UTF-8 passes unchanged, and each byte outside a well-formed sequence becomes one
    // replacement character, so a three-byte encoded surrogate gives three and an overlong pair
    // gives two.
    for (const auto& c : cases)
    {
        // With its length given, the framework keeps the bytes as they are.
        const auto stored = asStoredText (c.typed);
        // toRawUTF8 exposes the stored bytes for an exact comparison.
        EXPECT_EQ (std::string (stored.toRawUTF8()), c.stored) << c.typed;
    }
}
} // namespace sorvik::settings
