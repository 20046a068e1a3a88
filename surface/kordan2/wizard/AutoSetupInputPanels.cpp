#include "surface/kordan2/wizard/AutoSetupInputPanels.h"

#include "surface/kordan2/wizard/AutoSetupBaseComponent.h"
#include "tree/Identifiers.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"

namespace sorvik::component::kordan2
{
namespace
{
    using wizard::Line;

    Line line (const char* text, bool bullet = true)
    {
        return {juce::translate (text), bullet};
    }

    template <std::size_t N>
    std::array<std::unique_ptr<SorvikTextButton>, N> choiceButtons (juce::Component& page,
                                                                    const std::array<const char*, N>& captions)
    {
        std::array<std::unique_ptr<SorvikTextButton>, N> buttons;
        for (std::size_t i = 0; i < N; ++i)
        {
            buttons[i] = wizard::makeChoiceButton (juce::translate (captions[i]));
            page.addAndMakeVisible (*buttons[i]);
        }
        return buttons;
    }

    template <std::size_t N>
    std::array<SorvikTextButton*, N> pointers (const std::array<std::unique_ptr<SorvikTextButton>, N>& buttons)
    {
        std::array<SorvikTextButton*, N> all;
        for (std::size_t i = 0; i < N; ++i)
            all[i] = buttons[i].get();
        return all;
    }
} // namespace

// Input type ------------------------------------------------------------------------

AutoSetupKordanPanel::AutoSetupKordanPanel (AutoSetupBaseComponent* w)
    : AutoSetupPanel (w, loadPicture ("k2wizard_input_type"), juce::translate ("What would you like to set up?"))
    , PageBinder (ref::Paths{ref::Path{}, id::Microphone / id::Denoise, id::Microphone / id::Compress,
                             id::Instrument / id::Denoise, id::Instrument / id::Compress})
    , descriptions (*this, {{line ("Guided walkthrough of all"), line ("settings", false), line ("45 sec")},
                            {line ("Guided walkthrough of all"), line ("settings", false), line ("45 sec")},
                            {line ("Quick setup of mic and"), line ("instrument gain", false), line ("10 sec")}})
    , buttons (choiceButtons<3> (*this, {"Microphone", "Instrument", "Mic + instrument"}))
{
    for (auto type : {AutoSetupType::microphone, AutoSetupType::instrument, AutoSetupType::microphoneAndInstrument})
        getButton (type).onClick = [this, type] { onButtonChoiceClicked (type); };
}

void AutoSetupKordanPanel::onButtonChoiceClicked (AutoSetupType type)
{
    wizard->wizardType = type;
    const bool microphone = type != AutoSetupType::instrument;
    const bool instrument = type != AutoSetupType::microphone;
    if (microphone)
    {
        write (id::Microphone / id::Denoise, false);
        write (id::Microphone / id::Compress, false);
    }
    if (instrument)
    {
        write (id::Instrument / id::Denoise, false);
        write (id::Instrument / id::Compress, false);
    }

    switch (type)
    {
        case AutoSetupType::microphone: wizard->switchToView (PhantomPowerChoice); break;
        case AutoSetupType::instrument: wizard->switchToView (LowCutChoice); break;
        case AutoSetupType::microphoneAndInstrument: wizard->switchToView (SoundTest); break;
    }
}

void AutoSetupKordanPanel::resized()
{
    wizard::layoutThreeChoices (placeTitleAndGetRemainingArea(), pointers (buttons), descriptions);
}

// Low-cut ---------------------------------------------------------------------------

AutoSetupLowCutPanel::AutoSetupLowCutPanel (AutoSetupBaseComponent* w)
    : AutoSetupPanel (w, loadPicture ("k2wizard_low_cut"), juce::translate ("Would you like to use a low-cut filter?"))
    , PageBinder (ref::Paths{ref::Path{}, channelOf (w->wizardType) / id::HighPassFilter})
    , descriptions (*this, {{line ("Perfect for vocal recording"), line ("Remove low frequency rumble"),
                             line ("Ideal for most applications")},
                            {line ("Use when recording bass"), line ("heavy instruments", false)}})
    , buttons (choiceButtons<2> (*this, {"Low-cut ON", "Low-cut OFF"}))
{
    warningLabel.setFont (fonts::Default (17.0f));
    warningLabel.setJustificationType (juce::Justification::centred);
    warningLabel.setColour (juce::Label::textColourId, findColour (colorid::kColorText));
    addAndMakeVisible (warningLabel);

    getButton (LowCutOn).onClick = [this] { onButtonChoiceClicked (LowCutOn); };
    getButton (LowCutOff).onClick = [this] { onButtonChoiceClicked (LowCutOff); };
}

void AutoSetupLowCutPanel::onButtonChoiceClicked (ButtonChoice choice)
{
    write (channelOf (wizard->wizardType) / id::HighPassFilter, choice == LowCutOn);
    wizard->switchToView (SoundTest);
}

void AutoSetupLowCutPanel::resized()
{
    wizard::layoutTwoChoices (placeTitleAndGetRemainingArea(), pointers (buttons), descriptions);

    // Full width, its bottom edge on the 24-pixel strip at the page's bottom.
    const int strip = std::min (getHeight(), 24);
    const int height = std::min (getHeight() - strip, 47);
    warningLabel.setBounds (0, getHeight() - strip - height, getWidth(), height);
    warningLabel.setText (wizard->wizardType == AutoSetupType::microphone
                              ? juce::translate ("Attention! Microphone will be unmuted if currently muted.")
                              : juce::translate ("Attention! Instrument will be unmuted if currently muted."),
                          juce::dontSendNotification);
}

// Preamp ----------------------------------------------------------------------------

AutoSetupPreampPanel::AutoSetupPreampPanel (AutoSetupBaseComponent* w)
    : AutoSetupPanel (w, loadPicture ("k2wizard_preamp"), juce::translate ("Which preamp sound do you prefer?"))
    , PageBinder (ref::Paths{ref::Path{}, channelOf (w->wizardType) / id::CleanPreampType,
                             channelOf (w->wizardType) / id::WarmPreampType,
                             channelOf (w->wizardType) / id::VividPreampType})
    , descriptions (*this, {{line ("Unparalleled clarity"), line ("Capture the raw signal"),
                             line ("and process it later", false)},
                            {line ("Smooth high end"), line ("Rich body")},
                            {line ("Open and lively sound"), line ("Brighten up any mic")}})
    , buttons (choiceButtons<3> (*this, {"Clean", "Warm", "Vivid"}))
{
    for (auto choice : {Clean, Warm, Vivid})
        getButton (choice).onClick = [this, choice] { onButtonChoiceClicked (choice); };
}

void AutoSetupPreampPanel::onButtonChoiceClicked (ButtonChoice choice)
{
    const auto channel = channelOf (wizard->wizardType);
    const auto& style = choice == Vivid  ? id::VividPreampType
                        : choice == Warm ? id::WarmPreampType
                                         : id::CleanPreampType;
    write (channel / style, true);
    wizard->switchToViewByOffset (1);
}

void AutoSetupPreampPanel::resized()
{
    wizard::layoutThreeChoices (placeTitleAndGetRemainingArea(), pointers (buttons), descriptions);
}
} // namespace sorvik::component::kordan2
