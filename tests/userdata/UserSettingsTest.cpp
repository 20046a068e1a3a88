#include "TemporaryDocuments.h"

#include "device/LogCapture.h"
#include "helpers/NamedPipe.h"
#include "userdata/SettingsFileCheck.h"
#include "userdata/UserSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sorvik::settings
{
namespace
{
    juce::File settingsFileBelow (const juce::File& documents)
    {
        return documents.getChildFile ("SORVIK/TONVANE/SORVIK TONVANE.settings");
    }

    const UserKey general{k_general};
} // namespace

TEST (UserSettings, WritesItsXmlFileUnderTheDocumentsFolderAndReadsItBack)
{
    test::TemporaryDocuments documents;
    const auto file = settingsFileBelow (documents.folder());
    {
        UserSettings store;
        auto* properties = store.getUserSettings();
        EXPECT_EQ (properties->getFile(), file);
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
    EXPECT_EQ (stored["general.showTooltips"], "0");
    EXPECT_EQ (stored["general.automaticUpdates"], "1");
    EXPECT_EQ (stored["ChannelNames.Main.AuxIn.Name"], juce::String::fromUTF8 ("Gäste"));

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
    const juce::String damaged = R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="ChannelNames.Main.AuxIn.Name" val="Keys"/>
  <VALUE name="general.showTooltips" va)";
    test::writeText (file, damaged);
    test::writeText (file.getSiblingFile ("SORVIK TONVANE.settings.damaged"), "kept from an earlier time");

    testing_support::LogCapture log;
    {
        UserSettings store;
        auto* properties = store.getUserSettings();
        EXPECT_EQ (properties->getValue ("ChannelNames.Main.AuxIn.Name", "Aux in"), "Aux in") << "the defaults apply";
        properties->setValue ("general.dataAnalytics", false);
    }

    const auto aside = file.getSiblingFile ("SORVIK TONVANE.settings.damaged-2");
    EXPECT_EQ (aside.loadFileAsString(), damaged) << "what the damaged file held is still there";
    EXPECT_EQ (file.getSiblingFile ("SORVIK TONVANE.settings.damaged").loadFileAsString(), "kept from an earlier time");
    EXPECT_EQ (log.count ("SORVIK TONVANE.settings.damaged-2"), 1) << log.text();

    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr) << "a fresh file was written";
    auto* stored = xml->getChildByAttribute ("name", "general.dataAnalytics");
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("val"), "0");
}

TEST (UserSettings, ADeeplyNestedFileIsSetAsideBeforeTheFrameworksReaderRecursesThroughIt)
{
    // 50,000 nested elements, 350 KB: the framework's recursive reader ran out of stack on it at every start.
    test::TemporaryDocuments documents;
    const auto file = settingsFileBelow (documents.folder());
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
        EXPECT_EQ (properties->getAllProperties().size(), 0) << "the settings start from their defaults";
        EXPECT_TRUE (properties->getBoolValue ("general.showTooltips", true));
        properties->setValue ("general.dataAnalytics", false);
    }
    EXPECT_EQ (file.getSiblingFile ("SORVIK TONVANE.settings.damaged").loadFileAsString(), nested);
    EXPECT_EQ (log.count ("nest too deeply"), 1) << log.text();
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
        EXPECT_EQ (store.getUserSettings()->getAllProperties().size(), 0);
    }
    EXPECT_FALSE (pipe.releasedAReader()) << "the store waited on the pipe";
    EXPECT_EQ (checkSettingsFile (file.getSiblingFile ("SORVIK TONVANE.settings.damaged")), FileProblem::notRegular);
    EXPECT_EQ (checkSettingsFile (file), FileProblem::none) << "gone from its place";
}

TEST (SettingsFileCheck, PassesWhatTheStoreWritesAndRefusesWhatTheFrameworksReaderCannotTakeSafely)
{
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    auto nested = [] (int levels)
    {
        std::string s = "<PROPERTIES><VALUE name=\"a\">";
        for (int i = 0; i < levels; ++i)
            s += "<v>";
        for (int i = 0; i < levels; ++i)
            s += "</v>";
        return s + "</VALUE></PROPERTIES>";
    };
    struct Case
    {
        const char* name;
        std::string text;
        FileProblem problem;
    };
    const Case cases[] = {
        {"as the store writes it",
         declaration +
             "\n<PROPERTIES>\n  <VALUE name=\"ChannelNames.Main.AuxIn.Name\" val=\"G&#228;ste &amp; &lt;Keys&gt;\"/>\n"
             "  <VALUE name=\"general.showTooltips\" val=\"0\"/>\n</PROPERTIES>\n",
         FileProblem::none},
        {"a value kept as XML", "<PROPERTIES><VALUE name=\"a\"><b x='1'>Vox<i/></b></VALUE></PROPERTIES>",
         FileProblem::none},
        {"an empty store", declaration + "<PROPERTIES/>", FileProblem::none},
        {"a byte-order mark, comments and instructions",
         "\xEF\xBB\xBF" + declaration +
             "<!-- mine --><PROPERTIES><?x y?><!-- <VALUE> --><![CDATA[<a>]]></PROPERTIES>\r\n<!-- end -->",
         FileProblem::none},
        {"text beyond ASCII", "<PROPERTIES><VALUE name=\"\xC3\xA4\" val=\"\xF0\x9F\x8E\xB8 &#x1F3B8;\"/></PROPERTIES>",
         FileProblem::none},
        {"nesting at the limit", nested (static_cast<int> (maximumDepth) - 2), FileProblem::none},
        {"nesting past the limit", nested (static_cast<int> (maximumDepth) - 1), FileProblem::tooDeep},
        {"deep nesting left open",
         []
         {
             std::string s = "<PROPERTIES>";
             for (int i = 0; i < 5000; ++i)
                 s += "<v>";
             return s;
         }(),
         FileProblem::tooDeep},
        {"a document type", declaration + "<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\"><PROPERTIES/>",
         FileProblem::documentType},
        {"an entity that expands into itself",
         declaration +
             "<!DOCTYPE PROPERTIES [<!ENTITY a \"&xa;\">]><PROPERTIES><VALUE name=\"a\" val=\"&a;\"/></PROPERTIES>",
         FileProblem::documentType},
        {"an entity of its own", "<PROPERTIES><VALUE name=\"a\" val=\"&a;\"/></PROPERTIES>", FileProblem::notXml},
        {"an ampersand alone", "<PROPERTIES>a & b</PROPERTIES>", FileProblem::notXml},
        {"a reference to no character", "<PROPERTIES>&#0;</PROPERTIES>", FileProblem::notXml},
        {"a reference past Unicode", "<PROPERTIES>&#x110000;</PROPERTIES>", FileProblem::notXml},
        {"a reference to a surrogate", "<PROPERTIES>&#xD800;</PROPERTIES>", FileProblem::notXml},
        {"a reference longer than the reader takes", "<PROPERTIES>&#0000000000065;</PROPERTIES>", FileProblem::notXml},
        {"a reference that is not decimal", "<PROPERTIES>&#6x;</PROPERTIES>", FileProblem::notXml},
        {"a lone continuation byte", "<PROPERTIES>\x80</PROPERTIES>", FileProblem::notUtf8},
        {"a character cut short at the end", "<PROPERTIES/>\xE2\x82", FileProblem::notUtf8},
        {"an overlong encoding", "<PROPERTIES>\xC0\xBC</PROPERTIES>", FileProblem::notUtf8},
        {"a null byte", std::string ("<PROPERTIES>\0</PROPERTIES>", 26), FileProblem::notUtf8},
        {"Windows-1252 text", "<PROPERTIES><VALUE name=\"a\" val=\"G\xE4ste\"/></PROPERTIES>", FileProblem::notUtf8},
        {"the framework's binary form", "PROP\x01\x00\x00\x00", FileProblem::notXml},
        {"an empty file", "", FileProblem::notXml},
        {"an element left open", "<PROPERTIES><VALUE name=\"a\" val=\"b\"/>", FileProblem::notXml},
        {"a closing tag of another element", "<PROPERTIES><VALUE></PROPERTIES></VALUE>", FileProblem::notXml},
        {"a bracket inside a value", "<PROPERTIES><VALUE name=\"<a>\"/></PROPERTIES>", FileProblem::notXml},
        {"an attribute without quotes", "<PROPERTIES><VALUE name=a/></PROPERTIES>", FileProblem::notXml},
        {"a value never closed", "<PROPERTIES><VALUE name=\"a/></PROPERTIES>", FileProblem::notXml},
        {"a second root", "<PROPERTIES/><PROPERTIES/>", FileProblem::notXml},
        {"text after the root", "<PROPERTIES/>trailing", FileProblem::notXml},
        {"a comment never closed", "<PROPERTIES/><!-- end", FileProblem::notXml},
        {"the root tag beyond what the reader looks at first",
         "<!--" + std::string (8200, '-').replace (0, 1, " ") + "--><PROPERTIES/>", FileProblem::notXml},
        {"the root tag cut within a character", "<PROPERTIES a=\"" + std::string (8191 - 15, 'x') + "\xE2\x82\xAC\"/>",
         FileProblem::notXml},
        {"a large file whose root tag comes early", "<PROPERTIES>" + std::string (20000, 'x') + "</PROPERTIES>",
         FileProblem::none},
        {"a file too large", "<PROPERTIES>" + std::string (maximumFileSize, 'x') + "</PROPERTIES>",
         FileProblem::tooLarge},
    };
    for (const auto& c : cases)
        EXPECT_EQ (checkSettingsText (c.text.data(), c.text.size()), c.problem)
            << c.name << " (" << describe (checkSettingsText (c.text.data(), c.text.size())) << ")";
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
    std::filesystem::create_hard_link (file.getFullPathName().toStdString(), oldName.getFullPathName().toStdString());
    const auto before = oldName.loadFileAsString();
    {
        UserSettings store;
        store.getUserSettings()->setValue ("general.showTooltips", true);
    }
    EXPECT_EQ (oldName.loadFileAsString(), before);
    EXPECT_NE (file.loadFileAsString(), before);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 2)
        << "no temporary file is left";
}

TEST (UserSettings, ReadsStoredTextsAsEachReaderExpectsAndFallsBackToItsDefault)
{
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
    ASSERT_TRUE (properties->reload());

    EXPECT_TRUE (general.getBoolValue (k_dataAnalytics, false)) << "any non-zero number is true";
    EXPECT_FALSE (general.getBoolValue (k_automaticUpdates, true)) << "text that is no number is false";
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
    EXPECT_EQ (UserKey{}.getFullName ("showTooltips"), "showTooltips");
    EXPECT_EQ (UserKey{}.getFullName (""), "");

    auto* properties = UserSettings::getInstance()->getUserSettings();
    properties->clear();
    properties->saveIfNeeded();

    UserKey{}.setValue ("", true);
    EXPECT_TRUE (properties->getAllProperties().size() == 0) << "an empty key is ignored";
    EXPECT_FALSE (properties->needsToBeSaved());

    general.setValue (k_showTooltips, false);
    EXPECT_EQ (properties->getValue ("general.showTooltips"), "0");
    EXPECT_TRUE (properties->needsToBeSaved());
    properties->saveIfNeeded();

    general.setValue (k_showTooltips, false);
    EXPECT_FALSE (properties->needsToBeSaved()) << "the same text again does not mark the file";
    general.setValue (k_showTooltips, true);
    EXPECT_TRUE (properties->needsToBeSaved());
    EXPECT_TRUE (general.getBoolValue (k_showTooltips, false));
}
} // namespace sorvik::settings
