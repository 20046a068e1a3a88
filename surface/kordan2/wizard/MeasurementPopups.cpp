/*
 * Runs one input-strip measurement inside a popup and reports how it ended. Binding the properties
 * starts it: the values it may change are saved, the run and the countdown start, the command is
 * written, and a timer begins polling. Each poll passes the tree's progress and result to the
 * MeasurementRun and acts on the outcome. A failure or time-out withdraws the content's pending
 * commands, puts the saved values back, warns and shows Close. Success forgets the saved values;
 * finish reports once and dismisses the window. The root gives the content its identity under the
 * strip and holds the information bar that shows its warnings.
 */
#include "surface/kordan2/wizard/MeasurementPopups.h"

#include "device/MessageImages.h"
#include "surface/kordan2/wizard/AutoSetupMeasurementPanels.h"
#include "surface/wizard/Notice.h"
#include "surface/wizard/PageLayout.h"
#include "tree/Identifiers.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "ui/widgets/PopupWindow.h"

namespace sorvik::component::kordan2
{
namespace
{
    // The content and the root both take this size, and the root lays its content out at exactly
    // this size whatever its own bounds.
    constexpr int popupWidth = 945;
    constexpr int popupHeight = 593;

    ref::Path own (const juce::Identifier& name)
    {
        return ref::Path (name, true);
    }
} // namespace

juce::String interfaceDidNotAnswerText()
{
    return juce::translate ("The interface did not answer. Please check its connection and try again.");
}

// Content ---------------------------------------------------------------------------

MeasurementPopupContent::MeasurementPopupContent (const juce::String& title, const juce::String& subtitle,
                                                  ref::Paths list, std::unique_ptr<CountdownBase> ring)
    : WizardPage (loadPicture ("wizard_measurement"), title, subtitle)
    , PageBinder (std::move (list))
    , countdown (std::move (ring))
    , run (countdown->totalSeconds())
    , closeButton (SorvikTextButton::Accent, juce::translate ("Close"),
                   juce::Font (fonts::getFontName(), 15.0f, juce::Font::bold))
{
    // The Close button stays hidden until a failure or a refused start shows it.
    addAndMakeVisible (*countdown);
    addChildComponent (closeButton);
    closeButton.onClick = [this] { onQuitButtonClicked(); };
    // The countdown shows 0 until the answer or the time-out: the polls say why once the answer is late.
    countdown->onFinished = [this]
    {
        // A countdown that ends after the run has stopped (success, failure or cancel) adds no
        // waiting notice.
        if (run.isMeasuring())
            waiting.countdownEnded (countdown->clock());
    };
    setSize (popupWidth, popupHeight);
}

MeasurementPopupContent::~MeasurementPopupContent()
{
    // The timer stops first, so no poll can run while the object is being torn down.
    stopTimer();
    // This only puts values back; it neither calls notSucceeded nor reports, so a window deleted
    // from outside stays silent and a Denoise switched on stays on.
    endEarly();
}

void MeasurementPopupContent::endEarly()
{
    // After success or failure the run is no longer measuring, so only a content destroyed
    // mid-measurement gets past here.
    if (! run.isMeasuring())
        return;
    run.cancel();
    // While the flag is set, the auto-gain clip watch ignores the writes the restore makes.
    const juce::ScopedValueSetter<bool> ownWrites (writingOwnValues, true);
    savedValues.restore (*this, ownEdits);
}

void MeasurementPopupContent::putBack()
{
    const juce::ScopedValueSetter<bool> ownWrites (writingOwnValues, true);
    savedValues.restore (*this, ownEdits);
    // The values put back go once the interface answers, also after a cycle that failed.
    const SRK::ScopedProgramEdits own (ownEdits);
    // notSucceeded runs inside this scope, so its writes count among the content's own edits.
    notSucceeded();
}

void MeasurementPopupContent::cannotStart (const juce::String& text)
{
    // Set before binding, so propertiesBound returns at once and nothing is saved, started or
    // sent.
    refused = true;
    warn (text);
    closeButton.setVisible (true);
}

void MeasurementPopupContent::propertiesBound()
{
    // propertiesBound may run again on a rebind; the flag keeps it to a single start.
    if (started || refused)
        return;
    started = true;

    // Saved before the command is written, so the values put back are the ones from before the
    // measurement.
    savedValues.save (*this, changedValues());
    run.start();
    countdown->start();
    {
        const juce::ScopedValueSetter<bool> ownWrites (writingOwnValues, true);
        // The trigger writes under the flag, so the auto-gain reset of Clipping to false is not
        // taken for a clip.
        trigger();
    }
    startTimer (measurementPollMs);
}

void MeasurementPopupContent::timerCallback()
{
    // The result is read only through the callback, which the run calls only on the poll that sees
    // the progress reach its end.
    const auto outcome =
        run.poll (read (own (id::AutoSetupProgress)), [this] { return read (own (id::AutoSetupResult)); });
    switch (outcome)
    {
        case MeasurementRun::Poll::idle:
        // Idle comes after the run has ended or been cancelled; skipped covers the first polls
        // after the start.
        case MeasurementRun::Poll::skipped: return;
        case MeasurementRun::Poll::measuring:
            // The root is set only once a root holds this content; without it there is no bar to
            // show the waiting notice.
            if (root != nullptr)
                waiting.stillRunning (root->informationBar, countdown->clock());
            stillMeasuring();
            return;
        // A time-out and a failure both go through failed(), which stops the timer, puts values
        // back and shows Close.
        case MeasurementRun::Poll::timedOut: failed (measurementTimedOutText()); return;
        case MeasurementRun::Poll::failed: failed (failureText()); return;
        case MeasurementRun::Poll::succeeded:
            stopTimer();
            endWaiting();
            // The saved values are forgotten, so nothing is written back later for a measurement
            // that succeeded.
            savedValues.forget();
            finish (true);
            return;
    }
}

void MeasurementPopupContent::failed (const juce::String& text)
{
    stopTimer();
    endWaiting();
    withdrawCommands (ownEdits); // a start the interface never got must not come later
    // The put-back comes after the withdrawal, so the writes it makes under the same owner are
    // posted after it.
    putBack();
    // An empty text leaves the warning already shown in place; auto gain returns one once it has
    // reported a clip.
    if (text.isNotEmpty())
        warn (text);
    closeButton.setVisible (true);
}

void MeasurementPopupContent::endWaiting()
{
    if (root != nullptr)
        waiting.end (root->informationBar);
}

void MeasurementPopupContent::onQuitButtonClicked()
{
    finish (false);
}

void MeasurementPopupContent::finish (bool succeeded)
{
    // Close and a success can both reach here; the flag makes sure the callback fires only once.
    if (reported)
        return;
    reported = true;
    // The report comes before the dismissal, while the content still exists.
    report (succeeded);
    // The window goes from the message loop, after the callback that got here has returned.
    if (auto* window = findParentComponentOfClass<PopupWindow>())
        window->dismiss();
}

void MeasurementPopupContent::warn (const juce::String& text)
{
    if (root != nullptr)
        wizard::showWarning (root->informationBar, text);
}

void MeasurementPopupContent::resized()
{
    // The title band and the subtitle as on a wizard page; the ring and the button below.
    const auto area = placeTitleAndGetRemainingArea();
    wizard::layoutCountdownAndButton (area, *countdown, closeButton);
}

// Automatic gain --------------------------------------------------------------------

AutoGainComponent::AutoGainComponent (std::function<void()> onFinished)
    : MeasurementPopupContent ({}, juce::translate ("Perform for 10 seconds"),
                               ref::Paths{ref::Path{}, own (id::AutoGain), own (id::AutoSetupProgress),
                                          own (id::AutoSetupResult), own (id::Mute), own (id::Volume),
                                          own (id::Clipping)},
                               makeAutoGainCountdown())
    , finished (std::move (onFinished))
{
}

void AutoGainComponent::trigger()
{
    // Both are cleared for each start, so a clip flag left over from an earlier measurement does
    // not count.
    clipping = false;
    write (own (id::Clipping), false);
    write (own (id::AutoGain), 0);
}

std::vector<ref::Path> AutoGainComponent::changedValues() const
{
    // Only the volume is saved and put back when auto gain does not succeed.
    return {own (id::Volume)};
}

void AutoGainComponent::valueChanged (juce::Value& value)
{
    // Only changes to Clipping that the content did not write itself count as clips.
    if (! writingOwnValues && pathOf (value) == own (id::Clipping))
        clipSeen();
}

void AutoGainComponent::stillMeasuring()
{
    // An input that clips without pause shows no change once it has begun: what it shows now counts as well.
    if (const auto v = read (own (id::Clipping)); v.has_value() && static_cast<bool> (*v))
        clipSeen();
}

void AutoGainComponent::clipSeen()
{
    // A clip counts once the progress has reached 22, and only while the countdown runs.
    if (clipping || ! getCountdown().isRunning() || ! run.hasReachedStartProgress())
        return;
    clipping = true;
    warn (juce::translate ("Clipping detected! Please repeat measurement."));
}

juce::String AutoGainComponent::failureText() const
{
    // Returns empty once a clip has been reported, so a failure does not put a second warning over
    // the clip warning.
    return clipping ? juce::String() : juce::translate ("No signal detected! Please repeat measurement.");
}

void AutoGainComponent::report (bool)
{
    // The outcome is dropped; the callback only learns that the popup has finished.
    if (finished)
        finished();
}

// Denoise ---------------------------------------------------------------------------

DenoiseComponent::DenoiseComponent (std::function<void (bool)> onFinished)
    : MeasurementPopupContent (juce::translate ("Now test your ambient sound!"),
                               juce::translate ("Stay quiet and record your environment for 5 seconds"),
                               ref::Paths{ref::Path{}, own (id::DenoiseMeasurement), own (id::AutoSetupProgress),
                                          own (id::AutoSetupResult), own (id::Mute), own (id::Denoise)},
                               std::make_unique<RoundCountdownTimerWidget> (5.0f))
    , finished (std::move (onFinished))
{
}

void DenoiseComponent::trigger()
{
    {
        // The measurement's set-up: it goes with the command or before it, also after a
        // cycle that failed, and is withdrawn with it.
        const SRK::ScopedProgramEdits setUp (ownEdits);
        write (own (id::Mute), false); // not put back: the channel stays unmuted however it ends
    }
    // The command is written outside the set-up scope, as the plain trigger write.
    write (own (id::DenoiseMeasurement), 0);
}

void DenoiseComponent::notSucceeded()
{
    // Noise reduction was switched on to be measured; after a failed measurement it goes off again.
    write (own (id::Denoise), false);
}

juce::String DenoiseComponent::failureText() const
{
    return juce::translate ("Background noise too loud! Please repeat measurement.");
}

void DenoiseComponent::report (bool succeeded)
{
    if (finished)
        finished (succeeded);
}

// Roots -----------------------------------------------------------------------------

MeasurementPopupRoot::MeasurementPopupRoot (ref::Identity* strip, std::unique_ptr<MeasurementPopupContent> c)
    : ComponentIdentity (ref::Paths{ref::Path{}}, strip)
    , informationBar (false, colorid::kColorWindowBackground, colorid::kColorTextSecondary)
    , content (std::move (c))
{
    // Until this is set, warnings and the waiting notice are dropped.
    content->root = this;
    addAndMakeVisible (*content);
    // Added after the content, so the bar is drawn in front of it.
    addAndMakeVisible (informationBar);
    setSize (popupWidth, popupHeight);
}

void MeasurementPopupRoot::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colorid::kColorWindowBackground));
}

void MeasurementPopupRoot::resized()
{
    content->setBounds (0, 0, popupWidth, popupHeight);
    wizard::placeNoticeBar (informationBar, getLocalBounds());
}

AutoGainMainComponent::AutoGainMainComponent (ref::Identity* strip, std::unique_ptr<AutoGainComponent> c)
    : MeasurementPopupRoot (strip, std::move (c))
{
}

DenoiseMainComponent::DenoiseMainComponent (ref::Identity* strip, std::unique_ptr<DenoiseComponent> c)
    : MeasurementPopupRoot (strip, std::move (c))
{
}
} // namespace sorvik::component::kordan2
