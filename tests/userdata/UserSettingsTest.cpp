#include "TemporaryDocuments.h"

#include "userdata/UserSettings.h"
#include "device/LogCapture.h"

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
