#include "surface/kordan2/wizard/AutoSetupChoicePanels.h"

#include "surface/kordan2/wizard/AutoSetupBaseComponent.h"
#include "tree/Identifiers.h"

namespace sorvik::component::kordan2
{
namespace
{
    /** The list of a page that builds its own: the empty path, then channel/property. */
    ref::Paths channelPaths (AutoSetupBaseComponent* wizard, const juce::Identifier& property)
    {
        return ref::Paths{ref::Path{}, channelOf (wizard->wizardType) / property};
    }

    const std::vector<wizard::Line> forRecording{
        {"Good for recording"}, {"Capture the raw signal"}, {"and process it later", false}};
} // namespace

OnOffChoicePanel::OnOffChoicePanel (AutoSetupBaseComponent* w, const Design& design, ref::Paths list)
    : ChoicePanel (w,
                   ChoicePanel::Design{design.picture,
                                       design.title,
                                       Arrangement::twoHalves,
                                       {design.onCaption, design.offCaption},
                                       {design.onLines, design.offLines}},
                   std::move (list))
    , property (design.property)
    , microphoneOnly (design.microphoneOnly)
{
}

juce::Identifier OnOffChoicePanel::channel() const
{
    return microphoneOnly ? id::Microphone : channelOf (wizard->wizardType);
}

void OnOffChoicePanel::onButtonChoiceClicked (ButtonChoice choice)
{
    write (channel() / property, choice == On);
    moveOn (choice);
}

AutoSetupPhantomPowerSelectPanel::AutoSetupPhantomPowerSelectPanel (AutoSetupBaseComponent* w, ref::Paths list)
    : OnOffChoicePanel (w,
                        {"k2wizard_phantom_power",
                         "Does your microphone need +48V?",
                         id::PhantomPower,
                         true,
                         "+48V ON",
                         {{"Condenser microphones"}, {"Active dynamic microphones"}},
                         "+48V OFF",
                         {{"Passive dynamic microphones"}, {"Passive ribbon microphones"}}},
                        std::move (list))
{
}

void AutoSetupPhantomPowerSelectPanel::moveOn (ButtonChoice)
{
    wizard->switchToView (LowCutAfterPhantomPower);
}

AutoSetupCompressorPanel::AutoSetupCompressorPanel (AutoSetupBaseComponent* w)
    : OnOffChoicePanel (w,
                        {"k2wizard_compressor",
                         "Would you like to use a compressor?",
                         id::Compress,
                         false,
                         "Compressor ON",
                         {{"Provides a consistent level"}, {"Signal sounds louder"}, {"Ideal for finished sound"}},
                         "Compressor OFF",
                         {{"Capture the raw signal"}, {"and process it later", false}}},
                        channelPaths (w, id::Compress))
{
}

void AutoSetupCompressorPanel::moveOn (ButtonChoice)
{
    wizard->switchToViewByOffset (1);
}

AutoSetupExpanderPanel::AutoSetupExpanderPanel (AutoSetupBaseComponent* w)
    : OnOffChoicePanel (w,
                        {"k2wizard_expander",
                         "Would you like to reduce background noise?",
                         id::Denoise,
                         false,
                         "Denoise ON",
                         {{"Good for live streaming"}},
                         "Denoise OFF",
                         forRecording},
                        channelPaths (w, id::Denoise))
{
}

void AutoSetupExpanderPanel::moveOn (ButtonChoice choice)
{
    if (choice == On)
        wizard->switchToViewByOffset (1);
    else
        wizard->switchToView (PeakwardChoice);
}

AutoSetupPeakwardPanel::AutoSetupPeakwardPanel (AutoSetupBaseComponent* w)
    : OnOffChoicePanel (w,
                        {"k2wizard_peakward",
                         "Would you like to use a peakward?",
                         id::ClipGain,
                         false,
                         "Peakward ON",
                         {{"Protection from distortion"}, {"Streaming"}, {"Online meetings"}},
                         "Peakward OFF",
                         forRecording},
                        channelPaths (w, id::ClipGain))
{
}

void AutoSetupPeakwardPanel::moveOn (ButtonChoice)
{
    wizard->switchToViewByOffset (1);
}
} // namespace sorvik::component::kordan2
