/*
 * Tests of the user settings store: that it keeps an XML file under the documents folder and reads
 * it back, how stored texts turn into booleans and strings, and how UserKey joins a prefix to a
 * name and marks the file only on a real change. The first test uses a temporary documents folder
 * and two stores of its own. The other two use the shared instance and clear its properties before
 * they start.
 */
#include "AppTestSupport.h"

#include "app/userdata/UserSettings.h"

#include <gtest/gtest.h>

namespace sorvik::settings
{
namespace
{
    // The file's expected place below a documents folder, which the first test compares with the
    // store's own getFile.
    juce::File settingsFileBelow (const juce::File& documents)
    {
        return documents.getChildFile ("SORVIK/TONVANE/SORVIK TONVANE.settings");
    }

    // Full names built from this key start with "general.", as the third test shows.
    const UserKey general{k_general};
} // namespace

TEST (UserSettings, WritesItsXmlFileUnderTheDocumentsFolderAndReadsItBack)
{
    test::TemporaryDocuments documents;
    const auto file = settingsFileBelow (documents.folder());
    {
        // Scoped so that this store is gone, and its file written, before the file is parsed
        // below.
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
    // Each VALUE element holds a key in its name attribute and the text in its val attribute, so
    // the map can be checked without relying on element order.
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        stored[value->getStringAttribute ("name")] = value->getStringAttribute ("val");
    // Booleans are stored as the text "0" or "1".
    EXPECT_EQ (stored["general.showTooltips"], "0");
    EXPECT_EQ (stored["general.automaticUpdates"], "1");
    EXPECT_EQ (stored["ChannelNames.Main.AuxIn.Name"], juce::String::fromUTF8 ("Gäste"));

    // A second store that finds the file the first one wrote.
    UserSettings reread;
    auto* properties = reread.getUserSettings();
    EXPECT_FALSE (properties->getBoolValue ("general.showTooltips", true));
    EXPECT_TRUE (properties->getBoolValue ("general.automaticUpdates", false));
    EXPECT_EQ (properties->getValue ("ChannelNames.Main.AuxIn.Name", "Aux in"), juce::String::fromUTF8 ("Gäste"));
}

TEST (UserSettings, ReadsStoredTextsAsEachReaderExpectsAndFallsBackToItsDefault)
{
    auto* properties = UserSettings::getInstance()->getUserSettings();
    properties->clear();
    // The text covers a number other than 0 or 1, a non-number, a key that differs only in case,
    // and an empty value.
    test::writeText (properties->getFile(), R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="general.dataAnalytics" val="2"/>
  <VALUE name="general.automaticUpdates" val="abc"/>
  <VALUE name="general.ShowTooltips" val="0"/>
  <VALUE name="ChannelNames.Main.MixerA.Name" val=""/>
</PROPERTIES>
)");
    // Rereads the file just written into the cleared properties.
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
    // With no prefix, the name comes back unchanged, even when it is empty.
    EXPECT_EQ (UserKey{}.getFullName (""), "");

    auto* properties = UserSettings::getInstance()->getUserSettings();
    properties->clear();
    // Saving right after clearing starts the checks below with needsToBeSaved false.
    properties->saveIfNeeded();

    UserKey{}.setValue ("", true);
    EXPECT_TRUE (properties->getAllProperties().size() == 0) << "an empty key is ignored";
    EXPECT_FALSE (properties->needsToBeSaved());

    general.setValue (k_showTooltips, false);
    EXPECT_EQ (properties->getValue ("general.showTooltips"), "0");
    EXPECT_TRUE (properties->needsToBeSaved());
    properties->saveIfNeeded();

    // After the save, "0" is already stored, so writing false again changes nothing.
    general.setValue (k_showTooltips, false);
    EXPECT_FALSE (properties->needsToBeSaved()) << "the same text again does not mark the file";
    general.setValue (k_showTooltips, true);
    EXPECT_TRUE (properties->needsToBeSaved());
    EXPECT_TRUE (general.getBoolValue (k_showTooltips, false));
}
} // namespace sorvik::settings
