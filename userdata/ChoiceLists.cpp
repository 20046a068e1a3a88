/*
 * Builds the choice lists offered for the interfaces' settings. Each list is a function-local
 * static made on the first call and returned by reference afterwards; C++ makes that first
 * construction happen once even when threads race, and the texts keep the translation in force at
 * that moment. userChannelName is the one function that reads state: it looks up a user setting
 * for a channel pair and falls back to the pair's default name.
 */
#include "userdata/ChoiceLists.h"

#include "userdata/UserSettings.h"

#include "device/DeviceTypes.h"

namespace sorvik::co
{
const std::vector<EnumItem>& getSampleRates()
{
    static const std::vector<EnumItem> items{
        {44100, juce::translate ("44.1 kHz"), {}},
        {48000, juce::translate ("48 kHz"), {}},
        {96000, juce::translate ("96 kHz"), {}},
    };
    return items;
}

const std::vector<EnumItem>& getBufferSizes()
{
    // A lambda run once turns each entry of SRK::supportedBufferSizes into an item whose text is
    // the number itself, so 256 gives value 256 and the text "256" passed through translate.
    static const std::vector<EnumItem> items = []
    {
        std::vector<EnumItem> sizes;
        for (const auto size : SRK::supportedBufferSizes)
        {
            const auto value = static_cast<std::int32_t> (size);
            sizes.push_back ({value, juce::translate (juce::String (value)), {}});
        }
        return sizes;
    }();
    return items;
}

const std::vector<EnumItem>& getMixerSourceChannels()
{
    // The last text starts with a blank, as the interface's own software shows it.
    static const std::vector<EnumItem> items{
        {0, juce::translate ("Mix A"), {}},     {1, juce::translate ("Mix B"), {}},
        {2, juce::translate ("Input 1"), {}},   {3, juce::translate ("Input 2"), {}},
        {4, juce::translate ("Input 1/2"), {}}, {5, juce::translate ("Aux in"), {}},
        {6, juce::translate ("Mobile in"), {}}, {7, juce::translate ("Out 1/2"), {}},
        {8, juce::translate ("Out 3/4"), {}},   {9, juce::translate ("Out 5/6"), {}},
        {10, juce::translate (" Out 7/8"), {}},
    };
    return items;
}

const std::vector<EnumItem>& Kordan2_GetMasterSliderMappings()
{
    static const std::vector<EnumItem> items{
        {0, juce::translate ("None"), {}},
        {1, juce::translate ("Speakers"), {}},
        {2, juce::translate ("Headphones"), {}},
    };
    return items;
}

const std::vector<EnumItem>& Kordan2_GetLEDBrightnesses()
{
    static const std::vector<EnumItem> items{
        {40, juce::translate ("Low"), {}},
        {80, juce::translate ("Medium"), {}},
        {100, juce::translate ("High"), {}},
    };
    return items;
}

const std::vector<ChannelItem>& getChannelItemNames()
{
    // Id 99 closes the list out of sequence and has the same default name as id 0. These texts are
    // not translated.
    static const std::vector<ChannelItem> items{
        {0, "Input 1/2", "Mic/Line/Instr. 1/2", {}},
        {1, "Input 3/4", "Aux in", "Main.AuxIn.Name"},
        {2, "Input 5/6", "Mobile in", "Main.MobileIn.Name"},
        {3, "Input 7/8", "Loopback1", {}},
        {4, "Input 9/10", "Mix A", "Main.MixerA.Name"},
        {5, "Input 11/12", "Mix B", "Main.MixerB.Name"},
        {6, "Input 13/14", "Loopback2", {}},
        {7, "Input 15/16", "Loopback3", {}},
        {99, "Input 17/18", "Mic/Line/Instr. 1/2", {}},
    };
    return items;
}

juce::String userChannelName (const ChannelItem& item)
{
    // Pairs without a name path all read the key "ChannelNames." itself.
    const auto name = settings::UserKey{settings::k_channelNames}.getValue (item.namePath, {});
    // An empty stored name, or no stored name given the empty default, falls back to the default,
    // so the Aux in pair with nothing saved reads "Aux in".
    return name.isNotEmpty() ? name : item.defaultName;
}

const std::vector<EnumItem>& getMasterSliderMappings()
{
    // The values follow the interface, so 3 is skipped and Headphone 2 is 4.
    static const std::vector<EnumItem> items{
        {0, juce::translate ("None"), {}},
        {1, juce::translate ("Speakers"), {}},
        {2, juce::translate ("Headphone 1"), {}},
        {4, juce::translate ("Headphone 2"), {}},
    };
    return items;
}

const std::vector<EnumItem>& getLEDBrightnesses()
{
    // The list is in display order Low, Medium, High while the values follow the interface, so the
    // choice box ids (value + 1) run 2, 1, 3.
    static const std::vector<EnumItem> items{
        {1, juce::translate ("Low"), {}},
        {0, juce::translate ("Medium"), {}},
        {2, juce::translate ("High"), {}},
    };
    return items;
}
} // namespace sorvik::co
