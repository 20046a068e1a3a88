/*
 * Builds the Kordan 6 wizard's summary page. The constructor makes a caption and a value widget
 * for each setting and binds the page to the input's volume, phantom power, high-pass filter and
 * the expander, compressor and equaliser switches. On the basic path it hides every row but the
 * gain and the Finish button. propertiesBound reads each bound path once into the pictures and the
 * gain text; after that, valueChanged refreshes only the gain. resized places the title, then all
 * six rows from rows(), then the Finish button.
 */
#include "surface/kordan6/wizard/AutoSetupConfirmationPanel.h"

#include "surface/kordan6/wizard/AutoSetupBaseComponent.h"
#include "surface/wizard/PageLayout.h"
#include "surface/wizard/Summary.h"
#include "tree/Identifiers.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"

namespace sorvik::component::kordan6
{
namespace
{
    // valueChanged compares a changed value's path with ownVolume, so it must be the same path
    // that is given to the binder below.
    const ref::Path ownVolume (id::Volume, true);
    const ref::Path phantomPower (id::PhantomPower, true);
    const ref::Path highPassFilter (id::HighPassFilter, true);

    // The text is translated here, so callers pass untranslated text; the default justification
    // applies to every caption except the equaliser's.
    Label caption (const char* text, juce::Justification justification = juce::Justification::centredLeft)
    {
        return wizard::summaryLabel (juce::translate (text), justification);
    }
} // namespace

// The binder list starts with the empty path, as the processor pages' lists do, and then holds
// every path propertiesBound reads.
AutoSetupConfirmationPanel::AutoSetupConfirmationPanel (AutoSetupBaseComponent* w)
    : AutoSetupPanel (w, loadPicture (w->advanced ? "k6wizard_summary_advanced" : "k6wizard_summary_basic"),
                      juce::translate ("Autosetup has optimized these settings for you:"))
    , PageBinder (ref::Paths{ref::Path{}, ownVolume, phantomPower, highPassFilter, id::Expander / id::Active,
                             id::Compressor / id::Active, id::Equalizer / id::Active})
    , phantomCaption (caption ("+48V"))
    , phantomPicture (wizard::statePicture())
    , lowCutCaption (caption ("Low-cut filter"))
    , lowCutPicture (wizard::statePicture())
    , gainCaption (caption ("Gain level"))
    , gainValue (wizard::summaryLabel ({}, juce::Justification::centred))
    , expanderCaption (caption ("Expander"))
    , expanderPicture (wizard::statePicture())
    , compressorCaption (caption ("Compressor"))
    , compressorPicture (wizard::statePicture())
    , equalizerCaption (caption ("EQ deactivated; settings preserved", juce::Justification::bottomLeft))
    , equalizerNote (ref::Paths{}, juce::String(), juce::translate ("(activate EQ in main window if needed)"),
                     juce::Justification::topLeft, fonts::Default (17.0f), colorid::kColorText)
    , equalizerPicture (wizard::statePicture())
    , finishButton (wizard::makeFinishButton())
{
    // The flag is read once, so the set of visible rows is fixed when the page is built.
    const bool advanced = w->advanced;
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &phantomCaption, phantomPicture.get(), &lowCutCaption, lowCutPicture.get(), &gainCaption, &gainValue,
             &expanderCaption, expanderPicture.get(), &compressorCaption, compressorPicture.get(), &equalizerCaption,
             &equalizerNote, equalizerPicture.get(), finishButton.get()})
    {
        // addChildComponent leaves visibility to the next line, and hidden rows still take their
        // bounds in resized because rows() returns all six.
        addChildComponent (c);
        // The basic path sets only the gain: the other rows stay hidden, in their places.
        c->setVisible (advanced || c == &gainCaption || c == &gainValue || c == finishButton.get());
    }
    // The lambda captures this, so the button's click is tied to the page's lifetime.
    finishButton->onClick = [this] { onFinishButtonClicked(); };
}

AutoSetupConfirmationPanel::~AutoSetupConfirmationPanel() = default;

std::vector<AutoSetupConfirmationPanel::Row> AutoSetupConfirmationPanel::rows()
{
    // Order is layout order: the gain must stay third for the basic path, and the equaliser row
    // carries its note as a third widget.
    return {{&phantomCaption, phantomPicture.get()},
            {&lowCutCaption, lowCutPicture.get()},
            {&gainCaption, &gainValue},
            {&expanderCaption, expanderPicture.get()},
            {&compressorCaption, compressorPicture.get()},
            {&equalizerCaption, equalizerPicture.get(), &equalizerNote}};
}

void AutoSetupConfirmationPanel::propertiesBound()
{
    // dontSendNotification keeps the pictures, which are buttons, from reporting these toggles to
    // their listeners.
    const auto show = [] (Picture& picture, bool on) { picture->setToggleState (on, juce::dontSendNotification); };
    show (phantomPicture, readBool (phantomPower));
    show (lowCutPicture, readBool (highPassFilter));
    gainValue.setText (wizard::gainText (readDouble (ownVolume)), juce::dontSendNotification);
    show (expanderPicture, readBool (id::Expander / id::Active));
    show (compressorPicture, readBool (id::Compressor / id::Active));
    // The check mark confirms what the caption says: the equaliser is off.
    show (equalizerPicture, ! readBool (id::Equalizer / id::Active));
}

void AutoSetupConfirmationPanel::valueChanged (juce::Value& value)
{
    // Only the gain is followed; a later change to phantom power, for example, leaves its picture
    // as it was read at binding.
    if (pathOf (value) == ownVolume)
        gainValue.setText (wizard::gainText (value.getValue()), juce::dontSendNotification);
}

void AutoSetupConfirmationPanel::onFinishButtonClicked()
{
    wizard::closeWizardWindow (*this);
}

void AutoSetupConfirmationPanel::resized()
{
    // The Finish button gets the same area as the rows, so its place inside it is chosen by
    // placeFinishButton.
    const auto area = placeTitleAndGetRemainingArea();
    wizard::placeSummaryRows (area, rows());
    wizard::placeFinishButton (*finishButton, area);
}
} // namespace sorvik::component::kordan6
