#include "surface/kordan2/wizard/AutoSetupConfirmationPanel.h"

#include "surface/kordan2/wizard/AutoSetupBaseComponent.h"
#include "tree/Identifiers.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/PopupWindow.h"

namespace sorvik::component::kordan2
{
namespace
{
    constexpr int captionWidth = 557;
    constexpr int valueWidth = 100;
    constexpr int rowHeight = 47;

    juce::Font rowFont()
    {
        return juce::Font (fonts::getFontName(), 16.0f, juce::Font::bold);
    }

    Label rowLabel (const juce::String& text, juce::Justification justification)
    {
        return Label (ref::Paths{}, juce::String(), text, justification, rowFont(), colorid::kColorText);
    }

    /** An ON/OFF picture: the on picture while toggled on, the off picture otherwise; a click changes nothing. */
    std::unique_ptr<juce::Button> statePicture()
    {
        const auto off = loadPicture ("wizard_state_off");
        auto picture = std::make_unique<Button> (
            ControlId::none, ref::Paths{}, Button::ImageSet{off, {}, {}, loadPicture ("wizard_state_on")}, false, false,
            juce::String(), Button::TextColorIds{}, fonts::Default (12.0f), 0);
        picture->setSize (off.getWidth(), off.getHeight());
        return picture;
    }

    ref::Paths summaryPaths (AutoSetupType type)
    {
        const auto c = channelOf (type);
        const bool microphone = type == AutoSetupType::microphone;
        return ref::Paths{ref::Path{},
                          id::Microphone / id::Volume,
                          id::Instrument / id::Volume,
                          microphone ? id::Microphone / id::PhantomPower : id::Instrument / id::Volume,
                          c / id::HighPassFilter,
                          c / id::Denoise,
                          c / id::Compress,
                          c / id::ClipGain,
                          c / id::CleanPreampType,
                          c / id::WarmPreampType,
                          c / id::VividPreampType};
    }
} // namespace

AutoSetupConfirmationPanel::AutoSetupConfirmationPanel (AutoSetupBaseComponent* w, MultiRes background)
    : AutoSetupPanel (w, std::move (background), juce::translate ("Autosetup has optimized these settings for you:"))
    , PageBinder (summaryPaths (w->wizardType))
    , phantomCaption (rowLabel (juce::translate ("+48V"), juce::Justification::centredLeft))
    , phantomPicture (statePicture())
    , lowCutCaption (rowLabel (juce::translate ("Low-cut filter"), juce::Justification::centredLeft))
    , lowCutPicture (statePicture())
    , microphoneGainCaption (rowLabel (juce::translate ("Gain level"), juce::Justification::centredLeft))
    , microphoneGainValue (rowLabel ({}, juce::Justification::centred))
    , instrumentGainCaption (rowLabel (juce::translate ("Gain level"), juce::Justification::centredLeft))
    , instrumentGainValue (rowLabel ({}, juce::Justification::centred))
    , denoiseCaption (rowLabel (juce::translate ("Denoise"), juce::Justification::centredLeft))
    , denoisePicture (statePicture())
    , compressorCaption (rowLabel (juce::translate ("Compressor"), juce::Justification::centredLeft))
    , compressorPicture (statePicture())
    , peakwardCaption (rowLabel (juce::translate ("Peakward"), juce::Justification::centredLeft))
    , peakwardPicture (statePicture())
    , preampCaption (rowLabel (juce::translate ("Preamp style"), juce::Justification::centredLeft))
    , preampValue (rowLabel ({}, juce::Justification::centred))
    , finishButton (SorvikTextButton::Accent, juce::translate ("Finish"),
                    juce::Font (fonts::getFontName(), 15.0f, juce::Font::bold))
{
    const auto type = w->wizardType;
    if (type == AutoSetupType::microphoneAndInstrument)
    {
        for (auto* c : {&microphoneGainCaption, &instrumentGainCaption})
            addAndMakeVisible (c);
        for (auto* c : {&microphoneGainValue, &instrumentGainValue})
            addAndMakeVisible (c);
    }
    else
    {
        if (type == AutoSetupType::microphone)
        {
            addAndMakeVisible (phantomCaption);
            addAndMakeVisible (*phantomPicture);
        }
        addAndMakeVisible (lowCutCaption);
        addAndMakeVisible (*lowCutPicture);
        auto& gainCaption = type == AutoSetupType::microphone ? microphoneGainCaption : instrumentGainCaption;
        auto& gainValue = type == AutoSetupType::microphone ? microphoneGainValue : instrumentGainValue;
        addAndMakeVisible (gainCaption);
        addAndMakeVisible (gainValue);
        for (juce::Component* c : {(juce::Component*)&denoiseCaption, (juce::Component*)denoisePicture.get(),
                                   (juce::Component*)&compressorCaption, (juce::Component*)compressorPicture.get(),
                                   (juce::Component*)&peakwardCaption, (juce::Component*)peakwardPicture.get(),
                                   (juce::Component*)&preampCaption, (juce::Component*)&preampValue})
            addAndMakeVisible (c);
    }
    addAndMakeVisible (finishButton);
    finishButton.onClick = [this] { onFinishButtonClicked(); };
}

AutoSetupConfirmationPanel::~AutoSetupConfirmationPanel() = default;

juce::String AutoSetupConfirmationPanel::gainText (double decibels)
{
    return juce::String (juce::roundToInt (decibels)) + " " + juce::translate ("dB");
}

void AutoSetupConfirmationPanel::showGain (juce::Label& value, double decibels)
{
    value.setText (gainText (decibels), juce::dontSendNotification);
}

void AutoSetupConfirmationPanel::propertiesBound()
{
    const auto type = wizard->wizardType;
    const auto c = channelOf (type);
    const auto show = [this] (Picture& picture, const ref::Path& path)
    { picture->setToggleState (readBool (path), juce::dontSendNotification); };

    if (type == AutoSetupType::microphone)
        show (phantomPicture, id::Microphone / id::PhantomPower);
    show (lowCutPicture, c / id::HighPassFilter);
    if (type != AutoSetupType::instrument)
        showGain (microphoneGainValue, readDouble (id::Microphone / id::Volume));
    if (type != AutoSetupType::microphone)
        showGain (instrumentGainValue, readDouble (id::Instrument / id::Volume));
    show (denoisePicture, c / id::Denoise);
    show (compressorPicture, c / id::Compress);
    show (peakwardPicture, c / id::ClipGain);

    const auto style = readBool (c / id::WarmPreampType)    ? "Warm"
                       : readBool (c / id::VividPreampType) ? "Vivid"
                                                            : "Clean";
    preampValue.setText (juce::translate (style), juce::dontSendNotification);
}

void AutoSetupConfirmationPanel::valueChanged (juce::Value& value)
{
    const auto path = pathOf (value);
    if (path == id::Microphone / id::Volume)
        showGain (microphoneGainValue, value.getValue());
    else if (path == id::Instrument / id::Volume)
        showGain (instrumentGainValue, value.getValue());
}

void AutoSetupConfirmationPanel::onFinishButtonClicked()
{
    // The window goes from the message loop, once this click has been dispatched.
    if (auto* window = findParentComponentOfClass<PopupWindow>())
        window->dismiss();
}

std::vector<std::optional<AutoSetupConfirmationPanel::Row>> AutoSetupConfirmationPanel::layoutRows()
{
    const auto row = [] (juce::Label& caption, auto& value) -> std::optional<Row>
    {
        if constexpr (std::is_same_v<std::decay_t<decltype (value)>, Picture>)
            return Row{&caption, value.get()};
        else
            return Row{&caption, &value};
    };

    switch (wizard->wizardType)
    {
        case AutoSetupType::microphone:
            return {row (phantomCaption, phantomPicture),
                    row (lowCutCaption, lowCutPicture),
                    row (microphoneGainCaption, microphoneGainValue),
                    row (preampCaption, preampValue),
                    row (denoiseCaption, denoisePicture),
                    row (compressorCaption, compressorPicture),
                    row (peakwardCaption, peakwardPicture)};
        case AutoSetupType::instrument:
            return {row (lowCutCaption, lowCutPicture),         row (instrumentGainCaption, instrumentGainValue),
                    row (preampCaption, preampValue),           row (denoiseCaption, denoisePicture),
                    row (compressorCaption, compressorPicture), row (peakwardCaption, peakwardPicture)};
        case AutoSetupType::microphoneAndInstrument: break;
    }
    return {std::nullopt, std::nullopt, row (microphoneGainCaption, microphoneGainValue),
            row (instrumentGainCaption, instrumentGainValue)};
}

std::vector<AutoSetupConfirmationPanel::Row> AutoSetupConfirmationPanel::rows()
{
    std::vector<Row> shown;
    for (const auto& r : layoutRows())
        if (r.has_value())
            shown.push_back (*r);
    return shown;
}

void AutoSetupConfirmationPanel::resized()
{
    const auto area = placeTitleAndGetRemainingArea();

    if (wizard->wizardType == AutoSetupType::microphoneAndInstrument)
    {
        microphoneGainCaption.setText (juce::translate ("Microphone gain level"), juce::dontSendNotification);
        instrumentGainCaption.setText (juce::translate ("Instrument gain level"), juce::dontSendNotification);
    }

    const int x = area.getX() + std::min (area.getWidth(), 147);
    int y = area.getY() + std::min (area.getHeight(), 26);
    for (const auto& r : layoutRows())
    {
        const int h = std::min (area.getBottom() - y, rowHeight);
        if (r.has_value())
        {
            r->caption->setBounds (x, y, captionWidth, h);
            auto* value = r->value;
            const juce::Rectangle<int> cell (x + captionWidth, y, valueWidth, h);
            if (dynamic_cast<juce::Button*> (value) != nullptr)
                value->setBounds (cell.getX() + (cell.getWidth() - value->getWidth()) / 2,
                                  cell.getY() + (cell.getHeight() - value->getHeight()) / 2, value->getWidth(),
                                  value->getHeight());
            else
                value->setBounds (cell);
        }
        y += h;
    }

    finishButton.setBounds (area.getX() + (area.getWidth() - 160) / 2,
                            area.getBottom() - std::min (area.getHeight(), 30), 160, 30);
}
} // namespace sorvik::component::kordan2
