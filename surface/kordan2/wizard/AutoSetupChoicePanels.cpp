/*
 * Defines the yes-or-no pages of the wizard on one base: OnOffChoicePanel writes the chosen switch
 * under the channel it resolves, then hands control to the subclass's moveOn, which picks the next
 * page. Each subclass only supplies the question, the switch, whether the channel is fixed to the
 * microphone, and the path list bound to the page.
 */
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
        // The channel is the wizard type's at the moment the page is built; e.g. the instrument
        // type with id::Compress gives the empty path, then Instrument/Compress.
        return ref::Paths{ref::Path{}, channelOf (wizard->wizardType) / property};
    }

    const std::vector<wizard::Line> forRecording{
        {"Good for recording"}, {"Capture the raw signal"}, {"and process it later", false}};
} // namespace

OnOffChoicePanel::OnOffChoicePanel (AutoSetupBaseComponent* w, const Design& design, const juce::Identifier& p,
                                    bool onlyMicrophone, ref::Paths list)
    : NamedChoicePage (w, design, std::move (list))
    , property (p)
    , microphoneOnly (onlyMicrophone)
{
}

juce::Identifier OnOffChoicePanel::channel() const
{
    // The phantom-power page passes microphoneOnly, so it writes under Microphone whatever the
    // wizard type; the other pages follow the type.
    return microphoneOnly ? id::Microphone : channelOf (wizard->wizardType);
}

void OnOffChoicePanel::onButtonChoiceClicked (ButtonChoice choice)
{
    // The write comes before moveOn because the move deletes this page, so nothing of the page may
    // be touched once moveOn has run.
    write (channel() / property, choice == On);
    moveOn (choice);
}

AutoSetupPhantomPowerSelectPanel::AutoSetupPhantomPowerSelectPanel (AutoSetupBaseComponent* w, ref::Paths list)
    : OnOffChoicePanel (w,
                        {"k2wizard_phantom_power",
                         "Does your microphone need +48V?",
                         Arrangement::twoHalves,
                         {"+48V ON", "+48V OFF"},
                         {{{"Condenser microphones"}, {"Active dynamic microphones"}},
                          {{"Passive dynamic microphones"}, {"Passive ribbon microphones"}}}},
                        id::PhantomPower, true, std::move (list))
{
}

void AutoSetupPhantomPowerSelectPanel::moveOn (ButtonChoice)
{
    // Jumps by name to the low-cut page that belongs to the microphone walk.
    wizard->switchToView (LowCutAfterPhantomPower);
}

AutoSetupCompressorPanel::AutoSetupCompressorPanel (AutoSetupBaseComponent* w)
    : OnOffChoicePanel (w, wizard::compressorQuestion ("k2wizard_compressor"), id::Compress, false,
                        channelPaths (w, id::Compress))
{
}

void AutoSetupCompressorPanel::moveOn (ButtonChoice)
{
    // Offset 1 relies on the denoise page being numbered right after the compressor page.
    wizard->switchToViewByOffset (1);
}

AutoSetupExpanderPanel::AutoSetupExpanderPanel (AutoSetupBaseComponent* w)
    : OnOffChoicePanel (w,
                        {"k2wizard_expander",
                         "Would you like to reduce background noise?",
                         Arrangement::twoHalves,
                         {"Denoise ON", "Denoise OFF"},
                         {{{"Good for live streaming"}}, forRecording}},
                        id::Denoise, false, channelPaths (w, id::Denoise))
{
}

void AutoSetupExpanderPanel::moveOn (ButtonChoice choice)
{
    // Offset 1 relies on the ambient-noise test being numbered right after this page; OFF names
    // the peakward page so the test is passed over.
    if (choice == On)
        wizard->switchToViewByOffset (1);
    else
        wizard->switchToView (PeakwardChoice);
}

AutoSetupPeakwardPanel::AutoSetupPeakwardPanel (AutoSetupBaseComponent* w)
    : OnOffChoicePanel (w,
                        {"k2wizard_peakward",
                         "Would you like to use a peakward?",
                         Arrangement::twoHalves,
                         {"Peakward ON", "Peakward OFF"},
                         {{{"Protection from distortion"}, {"Streaming"}, {"Online meetings"}}, forRecording}},
                        id::ClipGain, false, channelPaths (w, id::ClipGain))
{
}

void AutoSetupPeakwardPanel::moveOn (ButtonChoice)
{
    wizard->switchToViewByOffset (1);
}
} // namespace sorvik::component::kordan2
