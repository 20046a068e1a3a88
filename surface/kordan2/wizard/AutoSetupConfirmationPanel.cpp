/*
 * Builds the summary page. The constructor binds the paths of the wizard type and adds only the
 * rows that type shows. propertiesBound fills each row from the tree once binding is done, and
 * valueChanged keeps the gain texts current. Layout uses the same per-type row list, with two
 * empty rows ahead of the gains on the quick setup, and Finish closes the window.
 */
#include "surface/kordan2/wizard/AutoSetupConfirmationPanel.h"

#include "surface/kordan2/wizard/AutoSetupBaseComponent.h"
#include "surface/wizard/PageLayout.h"
#include "surface/wizard/Summary.h"
#include "tree/Identifiers.h"

namespace sorvik::component::kordan2
{
namespace
{
    ref::Paths summaryPaths (AutoSetupType type)
    {
        const auto c = channelOf (type);
        const bool microphone = type == AutoSetupType::microphone;
        // The list keeps a fixed order. For the instrument and combined types, the +48V slot
        // repeats Instrument/Volume, so no microphone +48V path is bound for them.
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
    , phantomCaption (wizard::summaryLabel (juce::translate ("+48V"), juce::Justification::centredLeft))
    , phantomPicture (wizard::statePicture())
    , lowCutCaption (wizard::summaryLabel (juce::translate ("Low-cut filter"), juce::Justification::centredLeft))
    , lowCutPicture (wizard::statePicture())
    , microphoneGainCaption (wizard::summaryLabel (juce::translate ("Gain level"), juce::Justification::centredLeft))
    , microphoneGainValue (wizard::summaryLabel ({}, juce::Justification::centred))
    , instrumentGainCaption (wizard::summaryLabel (juce::translate ("Gain level"), juce::Justification::centredLeft))
    , instrumentGainValue (wizard::summaryLabel ({}, juce::Justification::centred))
    , denoiseCaption (wizard::summaryLabel (juce::translate ("Denoise"), juce::Justification::centredLeft))
    , denoisePicture (wizard::statePicture())
    , compressorCaption (wizard::summaryLabel (juce::translate ("Compressor"), juce::Justification::centredLeft))
    , compressorPicture (wizard::statePicture())
    , peakwardCaption (wizard::summaryLabel (juce::translate ("Peakward"), juce::Justification::centredLeft))
    , peakwardPicture (wizard::statePicture())
    , preampCaption (wizard::summaryLabel (juce::translate ("Preamp style"), juce::Justification::centredLeft))
    , preampValue (wizard::summaryLabel ({}, juce::Justification::centred))
    , finishButton (wizard::makeFinishButton())
{
    const auto type = w->wizardType;
    // The quick setup shows only the two gain rows. A single input shows every row of its channel,
    // with +48V only for the microphone.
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
        // A single input shows only its own gain row, picked by type; the other gain label is
        // built but never added.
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
    addAndMakeVisible (*finishButton);
    finishButton->onClick = [this] { onFinishButtonClicked(); };
}

AutoSetupConfirmationPanel::~AutoSetupConfirmationPanel() = default;

juce::String AutoSetupConfirmationPanel::gainText (double decibels)
{
    return wizard::gainText (decibels);
}

void AutoSetupConfirmationPanel::showGain (juce::Label& value, double decibels)
{
    value.setText (gainText (decibels), juce::dontSendNotification);
}

void AutoSetupConfirmationPanel::propertiesBound()
{
    const auto type = wizard->wizardType;
    const auto c = channelOf (type);
    // A picture shows its switch as its toggle state, set without notification so that no listener
    // reacts to the fill.
    const auto show = [this] (Picture& picture, const ref::Path& path)
    { picture->setToggleState (readBool (path), juce::dontSendNotification); };

    if (type == AutoSetupType::microphone)
        show (phantomPicture, id::Microphone / id::PhantomPower);
    show (lowCutPicture, c / id::HighPassFilter);
    // The microphone gain is shown for the microphone and combined types, and the instrument gain
    // for the instrument and combined types. Each is read once here and then kept current by
    // valueChanged.
    if (type != AutoSetupType::instrument)
        showGain (microphoneGainValue, readDouble (id::Microphone / id::Volume));
    if (type != AutoSetupType::microphone)
        showGain (instrumentGainValue, readDouble (id::Instrument / id::Volume));
    show (denoisePicture, c / id::Denoise);
    show (compressorPicture, c / id::Compress);
    show (peakwardPicture, c / id::ClipGain);

    // Warm is tested before Vivid, and Clean is the fallback when neither is set, so the clean
    // flag itself is never read; e.g. Warm and Vivid both true shows Warm.
    const auto style = readBool (c / id::WarmPreampType)    ? "Warm"
                       : readBool (c / id::VividPreampType) ? "Vivid"
                                                            : "Clean";
    preampValue.setText (juce::translate (style), juce::dontSendNotification);
}

void AutoSetupConfirmationPanel::valueChanged (juce::Value& value)
{
    const auto path = pathOf (value);
    // Only the two gain paths are followed; any other bound value that changes leaves the page as
    // it stood at binding.
    if (path == id::Microphone / id::Volume)
        showGain (microphoneGainValue, value.getValue());
    else if (path == id::Instrument / id::Volume)
        showGain (instrumentGainValue, value.getValue());
}

void AutoSetupConfirmationPanel::onFinishButtonClicked()
{
    // Finish adds no write of its own: the settings stay as the earlier pages left them.
    wizard::closeWizardWindow (*this);
}

std::vector<AutoSetupConfirmationPanel::Row> AutoSetupConfirmationPanel::layoutRows()
{
    // A picture row hands over the button its unique_ptr owns, and a label row hands over the
    // label itself, so both end up as plain component pointers in Row.
    const auto row = [] (juce::Label& caption, auto& value) -> Row
    {
        if constexpr (std::is_same_v<std::decay_t<decltype (value)>, Picture>)
            return {&caption, value.get()};
        else
            return {&caption, &value};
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
    // The combined type leaves the first two rows empty so that its gains land on the third and
    // fourth row positions. The same list serves layout, while rows drops the empty entries.
    return {Row{nullptr, nullptr}, Row{nullptr, nullptr}, row (microphoneGainCaption, microphoneGainValue),
            row (instrumentGainCaption, instrumentGainValue)};
}

std::vector<AutoSetupConfirmationPanel::Row> AutoSetupConfirmationPanel::rows()
{
    std::vector<Row> shown;
    // layoutRows is rebuilt on each call, so the result reflects the wizard type at the moment of
    // the call.
    for (const auto& r : layoutRows())
        if (r.caption != nullptr)
            shown.push_back (r);
    return shown;
}

void AutoSetupConfirmationPanel::resized()
{
    const auto area = placeTitleAndGetRemainingArea();

    // When both gains are shown, the shared "Gain level" captions are relabeled on each layout so
    // that the two rows can be told apart.
    if (wizard->wizardType == AutoSetupType::microphoneAndInstrument)
    {
        microphoneGainCaption.setText (juce::translate ("Microphone gain level"), juce::dontSendNotification);
        instrumentGainCaption.setText (juce::translate ("Instrument gain level"), juce::dontSendNotification);
    }

    wizard::placeSummaryRows (area, layoutRows());
    wizard::placeFinishButton (*finishButton, area);
}
} // namespace sorvik::component::kordan2
