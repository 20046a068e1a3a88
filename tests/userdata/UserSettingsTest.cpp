/*
 * Tests the settings store. UserSettings keeps its values in an XML file below the documents
 * folder and reads that file with its own checks. When the file cannot be used, it moves the file
 * aside under a ".damaged" name (or the next free one), logs one line, starts from the defaults,
 * and on the next save writes a fresh file, replacing it through a rename. Most tests build a
 * private store inside a TemporaryDocuments folder and destroy it to force a save. A few use the
 * process-wide instance that UserDataEnvironment created, clearing it first. UserKey joins a
 * prefix and a name, and only marks the file when a value really changes.
 */
#include "TemporaryDocuments.h"

#include "device/LogCapture.h"
#include "helpers/NamedPipe.h"
#include "userdata/OutsideText.h"
#include "userdata/SettingsText.h"
#include "userdata/UserSettings.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace sorvik::settings
{
namespace
{
    // The store's file name, below whichever documents folder is current.
    juce::File settingsFileBelow (const juce::File& documents)
    {
        // The full name has spaces in it, and the log and aside names are matched on it below.
        return documents.getChildFile ("SORVIK/TONVANE/SORVIK TONVANE.settings");
    }

    // Full names take the form "general.<name>", as checked in the UserKey test.
    const UserKey general{k_general};

    // Writes raw bytes, unlike writeText, so that files holding bytes which are not UTF-8 can be
    // made.
    void writeBytes (const juce::File& file, const std::string& bytes)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }

    std::string bytesOf (const juce::String& text)
    {
        // Yields the UTF-8 bytes, so values are compared byte for byte rather than as JUCE
        // strings.
        return text.toRawUTF8();
    }

    // 53 bytes long: the XML declaration, two line breaks, "<PROPERTIES>" and one line break.
    const std::string fileStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";

    /** A settings file as the store writes it, with these values. */
    std::string settingsFileOf (const std::string& values)
    {
        return fileStart + values + "</PROPERTIES>\n";
    }
} // namespace

TEST (UserSettings, WritesItsXmlFileUnderTheDocumentsFolderAndReadsItBack)
{
    test::TemporaryDocuments documents;
    const auto file = settingsFileBelow (documents.folder());
    {
        // A private store whose destructor saves, ending the block.
        UserSettings store;
        auto* properties = store.getUserSettings();
        EXPECT_EQ (properties->getFile(), file);
        // Opening the store alone must not create the file.
        EXPECT_FALSE (file.exists()) << "nothing is written before a change";

        properties->setValue (general.getFullName (k_showTooltips), false);
        properties->setValue (general.getFullName (k_automaticUpdates), true);
        properties->setValue (UserKey{k_channelNames}.getFullName ("Main.AuxIn.Name"),
                              juce::String::fromUTF8 ("Gäste"));
        // Deleting the store writes what has not been saved yet (the 3 s delay has not run).
    }

    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    std::map<juce::String, juce::String> stored;
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        stored[value->getStringAttribute ("name")] = value->getStringAttribute ("val");
    // Booleans are stored as the texts "0" and "1".
    EXPECT_EQ (stored["general.showTooltips"], "0");
    EXPECT_EQ (stored["general.automaticUpdates"], "1");
    EXPECT_EQ (stored["ChannelNames.Main.AuxIn.Name"], juce::String::fromUTF8 ("Gäste"));

    // A second store reads the file the first one wrote.
    UserSettings reread;
    auto* properties = reread.getUserSettings();
    EXPECT_FALSE (properties->getBoolValue ("general.showTooltips", true));
    EXPECT_TRUE (properties->getBoolValue ("general.automaticUpdates", false));
    EXPECT_EQ (properties->getValue ("ChannelNames.Main.AuxIn.Name", "Aux in"), juce::String::fromUTF8 ("Gäste"));
}

TEST (UserSettings, ADamagedFileIsKeptAsideAndLoggedInsteadOfBeingOverwritten)
{
    test::TemporaryDocuments documents;
    const auto file = settingsFileBelow (documents.folder());
    // The text stops in the middle of an attribute name, so the file is not well-formed XML.
    const juce::String damaged = R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="ChannelNames.Main.AuxIn.Name" val="Keys"/>
  <VALUE name="general.showTooltips" va)";
    test::writeText (file, damaged);
    // A ".damaged" file already exists, so the store must choose another name and leave this one
    // alone.
    test::writeText (file.getSiblingFile ("SORVIK TONVANE.settings.damaged"), "kept from an earlier time");

    testing_support::LogCapture log;
    {
        UserSettings store;
        auto* properties = store.getUserSettings();
        // No value is taken from a damaged file, not even the complete AuxIn entry before the cut.
        EXPECT_EQ (properties->getValue ("ChannelNames.Main.AuxIn.Name", "Aux in"), "Aux in") << "the defaults apply";
        properties->setValue ("general.dataAnalytics", false);
    }

    // "-2" is the next free name after ".damaged".
    const auto aside = file.getSiblingFile ("SORVIK TONVANE.settings.damaged-2");
    EXPECT_EQ (aside.loadFileAsString(), damaged) << "what the damaged file held is still there";
    EXPECT_EQ (file.getSiblingFile ("SORVIK TONVANE.settings.damaged").loadFileAsString(), "kept from an earlier time");
    // The log line names the file it was set aside as.
    EXPECT_EQ (log.count ("SORVIK TONVANE.settings.damaged-2"), 1) << log.text();

    // Setting a value made the store write a new, valid file in place of the damaged one.
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr) << "a fresh file was written";
    auto* stored = xml->getChildByAttribute ("name", "general.dataAnalytics");
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("val"), "0");
}

TEST (UserSettings, ADeeplyNestedFileIsSetAsideWithoutRecursingThroughIt)
{
    // 50,000 nested elements, 350 KB: a recursive reader runs out of stack on it.
    test::TemporaryDocuments documents;
    const auto file = settingsFileBelow (documents.folder());
    // 50,000 "<v>" tags are 150,000 bytes and 50,000 "</v>" tags are 200,000, so 350,000 bytes
    // before the surrounding text.
    const auto nested =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"general.showTooltips\">" +
        juce::String::repeatedString ("<v>", 50'000) + "0" + juce::String::repeatedString ("</v>", 50'000) +
        "</VALUE>\n</PROPERTIES>\n";
    test::writeText (file, nested);
    ASSERT_GT (file.getSize(), 350'000);

    testing_support::LogCapture log;
    {
        UserSettings store;
        auto* properties = store.getUserSettings();
        EXPECT_EQ (properties->size(), 0u) << "the settings start from their defaults";
        EXPECT_TRUE (properties->getBoolValue ("general.showTooltips", true));
        properties->setValue ("general.dataAnalytics", false);
    }
    EXPECT_EQ (file.getSiblingFile ("SORVIK TONVANE.settings.damaged").loadFileAsString(), nested);
    EXPECT_EQ (log.count ("nest too deeply"), 1) << log.text();
    // A new store must find the false written by the first one, so the defaults were not merely
    // kept in memory.
    EXPECT_TRUE (UserSettings().getUserSettings()->getBoolValue ("general.dataAnalytics", true) == false)
        << "a fresh file was written and is read again";
}

TEST (UserSettings, ANameThatIsNoRegularFileIsSetAsideWithoutWaitingOnIt)
{
    test::TemporaryDocuments documents;
    const auto file = settingsFileBelow (documents.folder());
    // Opening a pipe to read waits for a writer: the start would hang on it.
    test::NamedPipe pipe (file);
    ASSERT_TRUE (pipe.exists());
    {
        UserSettings store;
        EXPECT_EQ (store.getUserSettings()->size(), 0u);
    }
    EXPECT_FALSE (pipe.releasedAReader()) << "the store waited on the pipe";
    // The pipe was moved to the ".damaged" name, and reading it there, up to 100 bytes, reports
    // that it is no regular file.
    EXPECT_EQ (outside::readFileBytes (file.getSiblingFile ("SORVIK TONVANE.settings.damaged"), 100).outcome,
               outside::FileRead::notRegular);
    EXPECT_FALSE (file.exists()) << "gone from its place";
}

TEST (UserSettings, ReplacesItsFileAsAWholeThroughARename)
{
    test::TemporaryDocuments documents;
    const auto file = settingsFileBelow (documents.folder());
    {
        UserSettings store;
        store.getUserSettings()->setValue ("general.showTooltips", false);
    }
    // A second name for the old file: a file written in place would change under it too.
    const auto oldName = file.getSiblingFile ("old.settings");
    // After this, the old content has two names; writing into the same file would change what
    // oldName shows.
    std::filesystem::create_hard_link (file.getFullPathName().toStdString(), oldName.getFullPathName().toStdString());
    const auto before = oldName.loadFileAsString();
    {
        UserSettings store;
        store.getUserSettings()->setValue ("general.showTooltips", true);
    }
    // oldName still holds the old bytes, so the new content went into a new file renamed over the
    // name.
    EXPECT_EQ (oldName.loadFileAsString(), before);
    EXPECT_NE (file.loadFileAsString(), before);
    // Only the settings file and old.settings remain in the folder.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 2)
        << "no temporary file is left";
}

TEST (UserSettings, ReadsStoredTextsAsEachReaderExpectsAndFallsBackToItsDefault)
{
    // This is the instance UserDataEnvironment built, shared by every test in the process, so it
    // is cleared first.
    auto* properties = UserSettings::getInstance()->getUserSettings();
    properties->clear();
    test::writeText (properties->getFile(), R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="general.dataAnalytics" val="2"/>
  <VALUE name="general.automaticUpdates" val="abc"/>
  <VALUE name="general.ShowTooltips" val="0"/>
  <VALUE name="ChannelNames.Main.MixerA.Name" val=""/>
</PROPERTIES>
)");
    // reload reads the file just written into the same instance.
    ASSERT_TRUE (properties->reload());

    EXPECT_TRUE (general.getBoolValue (k_dataAnalytics, false)) << "any non-zero number is true";
    EXPECT_FALSE (general.getBoolValue (k_automaticUpdates, true)) << "text that is no number is false";
    // The stored key is "ShowTooltips" with a capital S, which does not match "showTooltips".
    EXPECT_TRUE (general.getBoolValue (k_showTooltips, true)) << "keys are case-sensitive";
    EXPECT_FALSE (general.getBoolValue (k_onboardingDidNotRunYet, false)) << "a missing key gives the reader's default";
    EXPECT_TRUE (general.getBoolValue (k_onboardingDidNotRunYet, true));

    const UserKey names{k_channelNames};
    EXPECT_EQ (names.getValue ("Main.MixerA.Name", "Mix A"), "") << "a stored empty name is still stored";
    EXPECT_EQ (names.getValue ("Main.MixerB.Name", "Mix B"), "Mix B");
}

TEST (UserKey, JoinsPrefixAndNameAndWritesOnlyRealChanges)
{
    EXPECT_EQ (general.getFullName ("showTooltips"), "general.showTooltips");
    // An empty prefix gives the name alone, with no dot.
    EXPECT_EQ (UserKey{}.getFullName ("showTooltips"), "showTooltips");
    EXPECT_EQ (UserKey{}.getFullName (""), "");

    auto* properties = UserSettings::getInstance()->getUserSettings();
    properties->clear();
    // Saving right after clear makes needsToBeSaved start from false.
    properties->saveIfNeeded();

    // An empty full name is not stored and does not mark the file.
    UserKey{}.setValue ("", true);
    EXPECT_EQ (properties->size(), 0u) << "an empty key is ignored";
    EXPECT_FALSE (properties->needsToBeSaved());

    general.setValue (k_showTooltips, false);
    EXPECT_EQ (properties->getValue ("general.showTooltips"), "0");
    EXPECT_TRUE (properties->needsToBeSaved());
    properties->saveIfNeeded();

    // Storing "0" again when "0" is already there leaves the file unmarked.
    general.setValue (k_showTooltips, false);
    EXPECT_FALSE (properties->needsToBeSaved()) << "the same text again does not mark the file";
    general.setValue (k_showTooltips, true);
    EXPECT_TRUE (properties->needsToBeSaved());
    EXPECT_TRUE (general.getBoolValue (k_showTooltips, false));
}

TEST (UserSettings, AFileThatGivesNothingStartsTheDefaultsAndIsSetAsideOnceWithOneLogLine)
{
    // The content is placed as child nodes of the VALUE element instead of a val attribute.
    const auto valueHolding = [] (const std::string& content)
    { return settingsFileOf ("  <VALUE name=\"ChannelNames.Main.Input1.Name\">" + content + "</VALUE>\n"); };
    // 300,000 "<x>" tags are opened and none is closed.
    std::string deep = fileStart + "<VALUE name=\"a\">";
    for (int i = 0; i < 300'000; ++i)
        deep += "<x>";

    struct Case
    {
        const char* what;
        std::string bytes;
        const char* logged;
    };
    // "a file cut short" keeps 70 bytes: the 53 of fileStart plus 17, ending just after name="a".
    // "a file larger than is read" holds maximumFileSize spaces plus the file's start and end, so
    // it is over the limit.
    const Case cases[] = {
        // An earlier version wrote a typed name that looked like XML as elements; the framework's
        // reader crashed on this one at every start, and looped for ever on the next.
        {"a value held as elements", valueHolding ("<x>t<y><z/></y></x>"), "written as markup"},
        {"a value held as an instruction and text", valueHolding ("<x><?p?>t</x>"), "written as markup"},
        {"elements nested 300,000 deep", deep, "nest too deeply"},
        {"bytes that are no UTF-8", settingsFileOf ("  <VALUE name=\"a\" val=\"G\xE4ste\"/>\n"), "not UTF-8 text"},
        {"a file cut short", settingsFileOf ("  <VALUE name=\"a\" val=\"b\"/>\n").substr (0, 70),
         "not well-formed XML"},
        {"an entity that expands into itself",
         "<!DOCTYPE PROPERTIES [<!ENTITY a \"&a;\">]><PROPERTIES><VALUE name=\"a\" val=\"&a;\"/></PROPERTIES>",
         "document type"},
        {"another root", "<SETTINGS><VALUE name=\"a\" val=\"b\"/></SETTINGS>", "holds no settings"},
        {"a file larger than is read", settingsFileOf (std::string (maximumFileSize, ' ')), "too large"},
    };
    for (const auto& c : cases)
    {
        // Each case gets its own documents folder, so no aside file from one case affects the
        // next.
        test::TemporaryDocuments documents;
        const auto file = settingsFileBelow (documents.folder());
        writeBytes (file, c.bytes);
        {
            testing_support::LogCapture log;
            UserSettings store;
            auto* properties = store.getUserSettings();
            EXPECT_EQ (properties->size(), 0u) << c.what;
            EXPECT_TRUE (properties->getBoolValue ("general.showTooltips", true)) << c.what;
            // Each case logs its own reason exactly once.
            EXPECT_EQ (log.count (c.logged), 1) << c.what << ": " << log.text();
            // The closing quote in the search text matches only the plain ".damaged" name, not
            // "-2" or the like.
            EXPECT_EQ (log.count ("SORVIK TONVANE.settings.damaged\""), 1) << c.what << ": " << log.text();
            // A change makes the store write a fresh file when it is destroyed.
            properties->setValue ("general.dataAnalytics", false);
        }
        juce::MemoryBlock aside;
        ASSERT_TRUE (file.getSiblingFile ("SORVIK TONVANE.settings.damaged").loadFileAsData (aside)) << c.what;
        // The aside file holds exactly the bytes that were written, not a re-encoding of them.
        EXPECT_EQ (aside.toString().toStdString(), c.bytes) << c.what << ": the file is kept as it was";

        // The next start reads the file the first one wrote, and sets nothing aside.
        testing_support::LogCapture log;
        UserSettings restarted;
        EXPECT_FALSE (restarted.getUserSettings()->getBoolValue ("general.dataAnalytics", true)) << c.what;
        // The restarted store must find a valid file and log nothing.
        EXPECT_EQ (log.text(), "") << c.what;
    }
}

TEST (UserSettings, AFileOfAnEarlierVersionGivesEveryValueItHoldsAsTextAndIsKeptAsItWas)
{
    test::TemporaryDocuments documents;
    const auto file = settingsFileBelow (documents.folder());
    // MixerA's value is held as a child element, and the other two values as val attributes.
    const auto earlier =
        settingsFileOf ("  <VALUE name=\"ChannelNames.Main.AuxIn.Name\" val=\"Keys\"/>\n"
                        "  <VALUE name=\"ChannelNames.Main.MixerA.Name\">\n    <b>Vox</b>\n  </VALUE>\n"
                        "  <VALUE name=\"general.showTooltips\" val=\"0\"/>\n");
    writeBytes (file, earlier);
    {
        testing_support::LogCapture log;
        UserSettings store;
        auto* properties = store.getUserSettings();
        EXPECT_EQ (properties->getValue ("ChannelNames.Main.AuxIn.Name"), "Keys");
        EXPECT_FALSE (properties->getBoolValue ("general.showTooltips", true));
        // Only the value held as markup is skipped; the other values still load.
        EXPECT_FALSE (properties->containsKey ("ChannelNames.Main.MixerA.Name"))
            << "a value held as markup is not read";
        EXPECT_EQ (log.count ("SORVIK TONVANE.settings.damaged\""), 1) << log.text();
        // The file was set aside, and what was read has already been written back in a fresh file,
        // so nothing is pending.
        EXPECT_FALSE (properties->needsToBeSaved()) << "the values read are written anew at once";
    }
    juce::MemoryBlock aside;
    ASSERT_TRUE (file.getSiblingFile ("SORVIK TONVANE.settings.damaged").loadFileAsData (aside));
    EXPECT_EQ (aside.toString().toStdString(), earlier);

    UserSettings restarted;
    EXPECT_EQ (restarted.getUserSettings()->getValue ("ChannelNames.Main.AuxIn.Name"), "Keys");
    // Two values survive: AuxIn and showTooltips.
    EXPECT_EQ (restarted.getUserSettings()->size(), 2u);
}

TEST (UserSettings, AFileTheFrameworkWroteWithCharactersThatAreNoUnicodeGivesEveryValueWithOnlyThoseReplaced)
{
    // Half a surrogate pair (from a broken paste) and a broken character beyond U+10FFFF, as earlier versions kept
    // them in a name and wrote them through the framework's properties file, which read them back.
    const auto character = [] (juce::juce_wchar c) { return juce::String::charToString (c); };
    // 0xd83c is one half of a surrogate pair. 1373428 lies above 0x10FFFF, which is 1114111.
    const std::map<juce::String, juce::String> written = {
        {"ChannelNames.Main.Input1.Name", character (0xd83c) + "Vox"},
        {"ChannelNames.Main.Input2.Name", "Keys " + character (1373428)},
        {"ChannelNames.Main.AuxIn.Name", juce::String::fromUTF8 ("G\xC3\xA4ste & <Keys> \"'\n\xF0\x9F\x8E\xB8")},
        {"general.showTooltips", "0"},
    };
    // The bytes EF BF BD are U+FFFD in UTF-8, which takes the place of each character that is no
    // Unicode.
    const std::map<juce::String, std::string> read = {
        {"ChannelNames.Main.Input1.Name", "\xEF\xBF\xBDVox"},
        {"ChannelNames.Main.Input2.Name", "Keys \xEF\xBF\xBD"},
        {"ChannelNames.Main.AuxIn.Name", "G\xC3\xA4ste & <Keys> \"'\n\xF0\x9F\x8E\xB8"},
        {"general.showTooltips", "0"},
    };

    test::TemporaryDocuments documents;
    const auto file = settingsFileBelow (documents.folder());
    file.getParentDirectory().createDirectory();
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A negative delay means the framework never saves by itself, so save() below is the only
    // write.
    options.millisecondsBeforeSaving = -1;
    {
        juce::PropertiesFile framework (file, options);
        for (const auto& [key, value] : written)
            framework.setValue (key, value);
        ASSERT_TRUE (framework.save());
    }
    const auto bytes = file.loadFileAsString().toStdString();
    // The framework writes these characters as numeric character references: 0xd83c is 55356.
    ASSERT_NE (bytes.find ("val=\"&#55356;Vox\""), std::string::npos) << bytes;
    ASSERT_NE (bytes.find ("val=\"Keys &#1373428;\""), std::string::npos) << bytes;

    testing_support::LogCapture log;
    {
        UserSettings store;
        auto* properties = store.getUserSettings();
        // All four values load, with only the two characters that are no Unicode replaced.
        EXPECT_EQ (properties->size(), read.size());
        for (const auto& [key, value] : read)
            EXPECT_EQ (bytesOf (properties->getValue (key)), value) << key;
        EXPECT_FALSE (properties->getBoolValue ("general.showTooltips", true));
    }
    EXPECT_EQ (log.text(), "") << "nothing is set aside";
    EXPECT_FALSE (file.getSiblingFile ("SORVIK TONVANE.settings.damaged").exists());
    // A file that can be read is left byte for byte as it was.
    EXPECT_EQ (file.loadFileAsString().toStdString(), bytes);

    // The framework reads the file the same way, but for the characters that are no Unicode, which it keeps.
    const auto replaced = [] (const juce::String& text)
    {
        juce::String out;
        for (auto c = text.getCharPointer(); ! c.isEmpty();)
        {
            const auto u = static_cast<std::uint32_t> (c.getAndAdvance());
            out += u > 0x10ffff || (u >= 0xd800 && u <= 0xdfff) ? juce::juce_wchar (0xfffd) : juce::juce_wchar (u);
        }
        return out;
    };
    juce::PropertiesFile framework (file, options);
    EXPECT_EQ (framework.getAllProperties().size(), static_cast<int> (read.size()));
    for (const auto& [key, value] : read)
    {
        // The framework keeps the characters that are no Unicode exactly as written; only after
        // they are replaced do its values match ours.
        EXPECT_EQ (framework.getValue (key), written.at (key)) << key;
        EXPECT_EQ (bytesOf (replaced (framework.getValue (key))), value) << key;
    }
}

TEST (UserSettings, ALargeFileOfManyValuesGivesThemAll)
{
    // 190,000 values, 4 MB: the framework's store took 262 s over them.
    test::TemporaryDocuments documents;
    const auto file = settingsFileBelow (documents.folder());
    // Four base-36 digits, least significant first. For example, 37 gives "1100". 36^4 = 1,679,616
    // exceeds 190,000, so all keys differ.
    const auto keyOf = [] (int i)
    {
        std::string key;
        for (int digit = 0; digit < 4; ++digit, i /= 36)
            key += "0123456789abcdefghijklmnopqrstuvwxyz"[i % 36];
        return key;
    };
    std::string values;
    for (int i = 0; i < 190'000; ++i)
        values += "<VALUE name=\"" + keyOf (i) + "\"/>\n";
    writeBytes (file, settingsFileOf (values));
    // Each line is 21 bytes ("<VALUE name=\"" 13, key 4, "\"/>" 3, line break 1), and 21 × 190,000
    // = 3,990,000 before the file's start and end.
    ASSERT_GT (file.getSize(), 3'990'000);

    UserSettings store;
    auto* properties = store.getUserSettings();
    EXPECT_EQ (properties->size(), 190'000u);
    EXPECT_TRUE (properties->containsKey (keyOf (0)));
    EXPECT_TRUE (properties->containsKey (keyOf (189'999)));
    // A large file is read as it is and not set aside.
    EXPECT_FALSE (file.getSiblingFile ("SORVIK TONVANE.settings.damaged").exists());
}

TEST (UserSettings, ALinkInPlaceOfTheFileIsSetAsideAndWhatItPointsAtIsLeftAlone)
{
    // The name could be made to point elsewhere between two looks; the file is opened once, and never through a link.
    test::TemporaryDocuments documents;
    const auto file = settingsFileBelow (documents.folder());
    const auto elsewhere = documents.folder().getChildFile ("elsewhere.settings");
    const auto target = settingsFileOf ("  <VALUE name=\"general.showTooltips\" val=\"0\"/>\n");
    writeBytes (elsewhere, target);
    file.getParentDirectory().createDirectory();
    // The settings name becomes a symbolic link to a valid file elsewhere.
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
    {
        UserSettings store;
        // The false in the link's target is not read, so the default true applies.
        EXPECT_TRUE (store.getUserSettings()->getBoolValue ("general.showTooltips", true));
        store.getUserSettings()->setValue ("general.dataAnalytics", false);
    }
    // The link itself is moved aside, still a link, and a new regular file takes its name.
    EXPECT_TRUE (file.getSiblingFile ("SORVIK TONVANE.settings.damaged").isSymbolicLink());
    EXPECT_FALSE (file.isSymbolicLink()) << "a file of its own was written";
    // The file the link pointed at is neither read into the store nor changed.
    EXPECT_EQ (elsewhere.loadFileAsString().toStdString(), target);
}

TEST (UserSettings, EveryTypedTextReadsBackExactlyAfterARestartAndEarlierVersionsReadItToo)
{
    struct Case
    {
        const char* what;
        juce::String typed;
        std::string stored; // its bytes
    };
    // For most cases the stored bytes are just the typed text's UTF-8.
    const auto same = [] (const char* what, const juce::String& typed) { return Case{what, typed, bytesOf (typed)}; };
    juce::String tenThousand;
    // Each repetition is 10 characters, so 1,000 repetitions make 10,000.
    for (int i = 0; i < 1'000; ++i)
        tenThousand << juce::String::fromUTF8 ("<a&\xC3\xA4>\"\n'\tx");
    // In the last case only 4 bytes are taken: "a", 0xFF, "b", 0xC3. Each of the two broken bytes
    // becomes EF BF BD.
    const Case cases[] = {
        same ("elements", "<x>t<y><z/></y></x>"),
        same ("an instruction and text", "<x><?p?>t</x>"),
        same ("a CDATA section", "<![CDATA[x]]>"),
        same ("an entity", "&amp;"),
        same ("quotes and brackets", "\"'<>"),
        same ("10,000 characters", tenThousand),
        same ("line breaks, tabs and control characters", "a\nb\r\nc\td\x01"
                                                          "e\x7f"),
        same ("spaces at the ends", "  Vox  "),
        same ("text beyond ASCII", juce::String::fromUTF8 ("G\xC3\xA4ste \xF0\x9F\x8E\xB8 \xE2\x80\xAE")),
        same ("a reference to no character", "&#0;"),
        same ("a document type", "<!DOCTYPE x [<!ENTITY a \"&a;\">]>"),
        {"bytes that are no UTF-8",
         juce::String::fromUTF8 ("a\xFF"
                                 "b\xC3",
                                 4),
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},
    };
    // One key per case: Input0, Input1 and so on.
    const auto keyOf = [] (std::size_t i)
    { return "ChannelNames.Main.Input" + juce::String (static_cast<int> (i)) + ".Name"; };

    test::TemporaryDocuments documents;
    const auto file = settingsFileBelow (documents.folder());
    {
        UserSettings store;
        for (std::size_t i = 0; i < std::size (cases); ++i)
        {
            store.getUserSettings()->setValue (keyOf (i), cases[i].typed);
            // The value reads back already converted in the same store, before any restart.
            EXPECT_EQ (bytesOf (store.getUserSettings()->getValue (keyOf (i))), cases[i].stored) << cases[i].what;
        }
        // A key is kept the same way (the framework's copy of it ran past its end under AddressSanitizer).
        store.getUserSettings()->setValue (juce::String::fromUTF8 ("Names.\xE0"
                                                                   "Main.Input1",
                                                                   18),
                                           "broken key");
    }

    testing_support::LogCapture log;
    UserSettings restarted;
    for (std::size_t i = 0; i < std::size (cases); ++i)
        EXPECT_EQ (bytesOf (restarted.getUserSettings()->getValue (keyOf (i))), cases[i].stored) << cases[i].what;
    // The key was 18 bytes: "Names." (6), 0xE0 (1) and "Main.Input1" (11). 0xE0 opens a three-byte
    // sequence that "M" does not continue, so it became U+FFFD.
    EXPECT_EQ (restarted.getUserSettings()->getValue (juce::String::fromUTF8 ("Names.\xEF\xBF\xBDMain.Input1")),
               "broken key");
    EXPECT_EQ (log.text(), "");

    // The framework's reader, which earlier versions read the file with, finds every value as text.
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    for (std::size_t i = 0; i < std::size (cases); ++i)
    {
        auto* value = xml->getChildByAttribute ("name", keyOf (i));
        ASSERT_NE (value, nullptr) << cases[i].what;
        // No VALUE element has child elements, so each text sits in the val attribute and is never
        // written as markup.
        EXPECT_EQ (value->getFirstChildElement(), nullptr) << cases[i].what;
        EXPECT_EQ (bytesOf (value->getStringAttribute ("val")), cases[i].stored) << cases[i].what;
    }
}

TEST (UserSettings, AValueThatWouldMakeTheFileTooLargeToReadIsNotStored)
{
    test::TemporaryDocuments documents;
    UserSettings store;
    auto* properties = store.getUserSettings();
    properties->setValue ("ChannelNames.Main.Input1.Name", "Vox");
    // Saved, so that needsToBeSaved starts from false before the oversized value.
    properties->saveIfNeeded();

    testing_support::LogCapture log;
    // The value alone is maximumFileSize characters, so the file would exceed the limit. It is
    // refused, "Vox" stays, and one line is logged.
    properties->setValue ("ChannelNames.Main.Input1.Name", juce::String::repeatedString ("x", maximumFileSize));
    EXPECT_EQ (properties->getValue ("ChannelNames.Main.Input1.Name"), "Vox");
    EXPECT_FALSE (properties->needsToBeSaved());
    EXPECT_EQ (log.count ("is not stored"), 1) << log.text();

    // Up to the limit is fine, and reads back.
    const auto largest = maximumFileSize - emptySettingsTextBytes() - settingsEntryBytes ("k", "");
    properties->removeValue ("ChannelNames.Main.Input1.Name");
    // largest is the file limit minus an empty settings file and an entry "k" with an empty value,
    // so this one value fills the file exactly to maximumFileSize.
    properties->setValue ("k", juce::String::repeatedString ("x", static_cast<int> (largest)));
    ASSERT_TRUE (properties->save());
    EXPECT_EQ (settingsFileBelow (documents.folder()).getSize(), static_cast<juce::int64> (maximumFileSize));
    // A new store reads the value back at its full length, so a file at the limit is still read.
    EXPECT_EQ (UserSettings().getUserSettings()->getValue ("k").length(), static_cast<int> (largest));
}
} // namespace sorvik::settings
