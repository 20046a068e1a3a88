#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace sorvik::component
{
class MultiRes;
}

namespace sorvik::co
{
/** One entry of a choice list; a choice box shows `text` under the item id `value` + 1. */
struct EnumItem
{
    std::int32_t value = 0;
    juce::String text;
    std::shared_ptr<component::MultiRes> image; // optional picture shown with the entry
};

/** One channel pair of the Kordan 6 as the computer sees it, with the source that feeds it. */
struct ChannelItem
{
    std::int32_t id = 0;
    juce::String label;
    juce::String defaultName;
    /** Tree path of the source's editable name, elements joined by "."; empty when it has none. */
    juce::String namePath;
};

/** 44.1, 48 and 96 kHz; texts translated with the translation in force at the first call. */
const std::vector<EnumItem>& getSampleRates();
/** 32 to 2048 samples, each the double of the one before; texts translated at the first call. */
const std::vector<EnumItem>& getBufferSizes();
/**
    The eleven sources a Kordan 6 output can play, values 0 to 10 as the mixer mapping
    holds them (the two mixes, the inputs, Aux and Mobile in, the four software
    channels); texts translated at the first call.
*/
const std::vector<EnumItem>& getMixerSourceChannels();
/** What the computer's own volume keys control on a Kordan 2: 0 nothing, 1 the speakers, 2 the headphones; translated
 * at the first call. */
const std::vector<EnumItem>& Kordan2_GetMasterSliderMappings();
/** The Kordan 2's three LED brightness levels, 40, 80 and 100; translated at the first call. */
const std::vector<EnumItem>& Kordan2_GetLEDBrightnesses();
/** The nine channel pairs of the Kordan 6 (ids 0 to 7 and 99), in English. */
const std::vector<ChannelItem>& getChannelItemNames();

/**
    The name the user gave the source of a channel pair (the user setting "ChannelNames."
    and its name path), or its default name. The pairs whose source has no name path share
    the key "ChannelNames." alone; a name stored empty counts as none.
*/
juce::String userChannelName (const ChannelItem& item);

/**
    The Kordan 6 outputs its native volume keys can be mapped to: None 0, Speakers 1,
    Headphone 1 2, Headphone 2 4 (the interface's own values); texts translated at the first call.
*/
const std::vector<EnumItem>& getMasterSliderMappings();
/** The Kordan 6 LED brightness levels Low 1, Medium 0, High 2; texts translated at the first call. */
const std::vector<EnumItem>& getLEDBrightnesses();
} // namespace sorvik::co
