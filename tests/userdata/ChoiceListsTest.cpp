/*
 * Checks that the shared choice lists for sample rates, buffer sizes, channel names, mixer
 * sources, volume keys and brightnesses are each built once. Each list keeps the texts of the
 * translation that was in force when it was first asked for. The first test installs a translation
 * and takes a reference to every list. It then removes the translation before comparing, so any
 * translated text in a list proves the text was fixed when the list was built. A second test
 * checks the shared folder names and single-character glyph strings.
 */
#include "userdata/ChoiceLists.h"
#include "userdata/SharedConstants.h"

#include <gtest/gtest.h>

namespace sorvik::co
{
namespace
{
    // Flattens items into value and text pairs that EXPECT_EQ can compare as a whole. It also
    // expects every item to carry no image; an item with an image still goes into the result, so
    // the later comparison runs as well.
    std::vector<std::pair<int, juce::String>> valuesAndTexts (const std::vector<EnumItem>& items)
    {
        std::vector<std::pair<int, juce::String>> result;
        for (const auto& item : items)
        {
            EXPECT_EQ (item.image, nullptr);
            result.emplace_back (item.value, item.text);
        }
        return result;
    }
} // namespace

// The only test of this binary that builds the lists: their texts are fixed at the first call.
TEST (ChoiceLists, AreBuiltOnceWithTheTranslationInForceAtTheFirstCall)
{
    // The translation must be in force before the first call to each getter below. The false
    // argument is the LocalisedStrings flag for ignoring the case of keys.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: German\n"
                                                                            "\"48 kHz\" = \"48 kHz (de)\"\n"
                                                                            "\"1024\" = \"1024 (de)\"\n"
                                                                            "\"Aux in\" = \"Aux-Eingang\"\n"
                                                                            "\"Headphones\" = \"Kopfhoerer\"\n"
                                                                            "\"Medium\" = \"Mittel\"\n",
                                                                            false));
    const auto& rates = getSampleRates();
    const auto& sizes = getBufferSizes();
    const auto& channels = getChannelItemNames();
    const auto& sources = getMixerSourceChannels();
    const auto& volumeKeys = Kordan2_GetMasterSliderMappings();
    const auto& brightnesses = Kordan2_GetLEDBrightnesses();
    // The mapping is cleared before any check, so a translated text can only come from the moment
    // the list was built. Only texts that have a key in the mapping differ, such as 48 kHz and
    // 1024.
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    using Items = std::vector<std::pair<int, juce::String>>;
    EXPECT_EQ (valuesAndTexts (rates), (Items{{44100, "44.1 kHz"}, {48000, "48 kHz (de)"}, {96000, "96 kHz"}}));
    EXPECT_EQ (
        valuesAndTexts (sizes),
        (Items{{32, "32"}, {64, "64"}, {128, "128"}, {256, "256"}, {512, "512"}, {1024, "1024 (de)"}, {2048, "2048"}}));
    // Same address: a later call returns the very list built by the first call and does not
    // rebuild it under the now empty translation.
    EXPECT_EQ (&getSampleRates(), &rates);
    EXPECT_EQ (getSampleRates()[1].text, "48 kHz (de)") << "the list keeps the texts of its first call";
    EXPECT_EQ (valuesAndTexts (volumeKeys), (Items{{0, "None"}, {1, "Speakers"}, {2, "Kopfhoerer"}}));
    EXPECT_EQ (valuesAndTexts (brightnesses), (Items{{40, "Low"}, {80, "Mittel"}, {100, "High"}}));

    // An output's choice box shows item value + 1 and writes the value into the mixer mapping.
    EXPECT_EQ (valuesAndTexts (sources), (Items{{0, "Mix A"},
                                                {1, "Mix B"},
                                                {2, "Input 1"},
                                                {3, "Input 2"},
                                                {4, "Input 1/2"},
                                                {5, "Aux-Eingang"},
                                                {6, "Mobile in"},
                                                {7, "Out 1/2"},
                                                {8, "Out 3/4"},
                                                {9, "Out 5/6"},
                                                {10, " Out 7/8"}}));
    EXPECT_EQ (&getMixerSourceChannels(), &sources);

    struct Row
    {
        int id;
        const char *label, *defaultName, *namePath;
    };
    // The default names stay untranslated even where the mapping has an entry for them, such as
    // Aux in. The rows are checked field by field, so a failure names the exact field.
    const Row expected[] = {
        {0, "Input 1/2", "Mic/Line/Instr. 1/2", ""},
        {1, "Input 3/4", "Aux in", "Main.AuxIn.Name"},
        {2, "Input 5/6", "Mobile in", "Main.MobileIn.Name"},
        {3, "Input 7/8", "Loopback1", ""},
        {4, "Input 9/10", "Mix A", "Main.MixerA.Name"},
        {5, "Input 11/12", "Mix B", "Main.MixerB.Name"},
        {6, "Input 13/14", "Loopback2", ""},
        {7, "Input 15/16", "Loopback3", ""},
        {99, "Input 17/18", "Mic/Line/Instr. 1/2", ""},
    };
    // ASSERT stops the test on a size mismatch, so the loop below never indexes past the end of
    // expected.
    ASSERT_EQ (channels.size(), std::size (expected));
    for (std::size_t i = 0; i < channels.size(); ++i)
    {
        EXPECT_EQ (channels[i].id, expected[i].id);
        EXPECT_EQ (channels[i].label, expected[i].label);
        EXPECT_EQ (channels[i].defaultName, expected[i].defaultName) << "channel names are never translated";
        EXPECT_EQ (channels[i].namePath, expected[i].namePath);
    }
}

// The folder names are compared as plain text. Each glyph must be exactly one character long, and
// its UTF-8 bytes must equal the given sequence byte for byte.
TEST (SharedConstants, HoldTheFolderNamesAndGlyphs)
{
    EXPECT_EQ (dataSubdir, "SORVIK/TONVANE");
    EXPECT_EQ (presetsSubdir, "SORVIK/KORDAN6");
    const std::pair<const juce::String*, const char*> glyphs[] = {
        {&k_LeftwardsArrow, "\xe2\x86\x90"},
        {&k_BulletPoint, "\xe2\x80\xa2"},
        {&bulletSymbol, "\xe2\x80\xa2"},
        {&endlessSymbol, "\xe2\x88\x9e"},
    };
    for (auto [glyph, utf8] : glyphs)
    {
        EXPECT_EQ (glyph->length(), 1);
        EXPECT_STREQ (glyph->toRawUTF8(), utf8);
    }
}
} // namespace sorvik::co
