/*
 * Defines the three multiple-choice pages that write by wizard type. The type page records the
 * type and turns denoise and compressor off before routing. The low-cut page writes the channel's
 * high-pass filter, and the preamp page sets one style flag. Each page writes before it switches
 * view, and the low-cut and preamp pages build their path lists from the type the type page
 * stored.
 */
#include "surface/kordan2/wizard/AutoSetupInputPanels.h"

#include "surface/kordan2/wizard/AutoSetupBaseComponent.h"
#include "surface/wizard/PageLayout.h"
#include "tree/Identifiers.h"
#include "ui/Fonts.h"

namespace sorvik::component::kordan2
{
// Input type ------------------------------------------------------------------------

AutoSetupKordanPanel::AutoSetupKordanPanel (AutoSetupBaseComponent* w)
    : NamedChoicePage (w,
                       {"k2wizard_input_type",
                        "What would you like to set up?",
                        Arrangement::threeColumns,
                        {"Microphone", "Instrument", "Mic + instrument"},
                        {{{"Guided walkthrough of all"}, {"settings", false}, {"45 sec"}},
                         {{"Guided walkthrough of all"}, {"settings", false}, {"45 sec"}},
                         {{"Quick setup of mic and"}, {"instrument gain", false}, {"10 sec"}}}},
                       ref::Paths{ref::Path{}, id::Microphone / id::Denoise, id::Microphone / id::Compress,
                                  id::Instrument / id::Denoise, id::Instrument / id::Compress})
{
}

void AutoSetupKordanPanel::onButtonChoiceClicked (AutoSetupType type)
{
    // The type is stored first because the pages built by the switch below read it in their
    // constructors to pick their channel.
    wizard->wizardType = type;
    // The combined type counts as both inputs, so it clears the switches of both channels; e.g.
    // the instrument type clears only Instrument/Denoise and Instrument/Compress.
    const bool microphone = type != AutoSetupType::instrument;
    const bool instrument = type != AutoSetupType::microphone;
    if (microphone)
    {
        // Denoise and compressor start off, so a channel whose later pages are skipped, as on the
        // quick setup, is left with both off.
        write (id::Microphone / id::Denoise, false);
        write (id::Microphone / id::Compress, false);
    }
    if (instrument)
    {
        write (id::Instrument / id::Denoise, false);
        write (id::Instrument / id::Compress, false);
    }

    // The microphone goes on to +48V, the instrument straight to low-cut, and the quick setup
    // straight to the sound test that sets the gains.
    switch (type)
    {
        case AutoSetupType::microphone: wizard->switchToView (PhantomPowerChoice); break;
        case AutoSetupType::instrument: wizard->switchToView (LowCutChoice); break;
        case AutoSetupType::microphoneAndInstrument: wizard->switchToView (SoundTest); break;
    }
}

// Low-cut ---------------------------------------------------------------------------

AutoSetupLowCutPanel::AutoSetupLowCutPanel (AutoSetupBaseComponent* w)
    : NamedChoicePage (w, wizard::lowCutQuestion ("k2wizard_low_cut"),
                       ref::Paths{ref::Path{}, channelOf (w->wizardType) / id::HighPassFilter})
{
    warningLabel.setFont (fonts::Default (17.0f));
    warningLabel.setJustificationType (juce::Justification::centred);
    warningLabel.setColour (juce::Label::textColourId, findColour (colorid::kColorText));
    addAndMakeVisible (warningLabel);
}

void AutoSetupLowCutPanel::onButtonChoiceClicked (ButtonChoice choice)
{
    write (channelOf (wizard->wizardType) / id::HighPassFilter, choice == LowCutOn);
    wizard->switchToView (SoundTest);
}

void AutoSetupLowCutPanel::resized()
{
    // The warning text is set on every layout because the input it names is taken from the wizard
    // type at that moment.
    layOutChoices();

    wizard::placeAttentionLine (warningLabel, getLocalBounds());
    warningLabel.setText (wizard->wizardType == AutoSetupType::microphone
                              ? juce::translate ("Attention! Microphone will be unmuted if currently muted.")
                              : juce::translate ("Attention! Instrument will be unmuted if currently muted."),
                          juce::dontSendNotification);
}

// Preamp ----------------------------------------------------------------------------

AutoSetupPreampPanel::AutoSetupPreampPanel (AutoSetupBaseComponent* w)
    : NamedChoicePage (w,
                       {"k2wizard_preamp",
                        "Which preamp sound do you prefer?",
                        Arrangement::threeColumns,
                        {"Clean", "Warm", "Vivid"},
                        {{{"Unparalleled clarity"}, {"Capture the raw signal"}, {"and process it later", false}},
                         {{"Smooth high end"}, {"Rich body"}},
                         {{"Open and lively sound"}, {"Brighten up any mic"}}}},
                       ref::Paths{ref::Path{}, channelOf (w->wizardType) / id::CleanPreampType,
                                  channelOf (w->wizardType) / id::WarmPreampType,
                                  channelOf (w->wizardType) / id::VividPreampType})
{
}

void AutoSetupPreampPanel::onButtonChoiceClicked (ButtonChoice choice)
{
    const auto channel = channelOf (wizard->wizardType);
    // Any choice other than Vivid or Warm falls to Clean. Only the chosen style's flag is written,
    // and it is set to true.
    const auto& style = choice == Vivid  ? id::VividPreampType
                        : choice == Warm ? id::WarmPreampType
                                         : id::CleanPreampType;
    write (channel / style, true);
    wizard->switchToViewByOffset (1);
}
} // namespace sorvik::component::kordan2
