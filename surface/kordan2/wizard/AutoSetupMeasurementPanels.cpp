#include "surface/kordan2/wizard/AutoSetupMeasurementPanels.h"

#include "surface/kordan2/wizard/AutoSetupBaseComponent.h"
#include "surface/kordan2/wizard/MeasurementPopups.h"
#include "surface/wizard/Notice.h"
#include "tree/Identifiers.h"

namespace sorvik::component::kordan2
{
namespace
{
    constexpr float ambientNoiseSeconds = 5.0f;

    const ref::Path micClipping = id::Microphone / id::Clipping;
    const ref::Path instClipping = id::Instrument / id::Clipping;
} // namespace

std::unique_ptr<CountdownBase> makeAutoGainCountdown()
{
    return std::make_unique<RoundCountdownTimerWidgetWithIntialDelay> (9.4f, 2.6f);
}

juce::String measurementTimedOutText()
{
    return juce::translate ("The measurement did not finish. Please repeat measurement.");
}

AutoSetupMeasurementPanel::AutoSetupMeasurementPanel (AutoSetupBaseComponent* w, const juce::String& title,
                                                      const juce::String& subtitle, ref::Paths list,
                                                      std::unique_ptr<CountdownBase> ring)
    : MeasuringPage (w, title, subtitle, std::move (list), std::move (ring))
    , run (countdown->totalSeconds())
{
    // The countdown shows 0 and Start stays dimmed until the answer or the time-out: the
    // polls say why once the answer is late.
    countdown->onFinished = [this]
    {
        if (run.isMeasuring())
            waiting.countdownEnded (countdown->clock());
    };
}

AutoSetupMeasurementPanel::~AutoSetupMeasurementPanel()
{
    stopTimer();
    waiting.end (wizard->informationBar); // the frame, and its bar, outlive the page
}

void AutoSetupMeasurementPanel::wizardClosing()
{
    // The window's going sends the leave command after this, which stops the interface's
    // measurement part-way, with the gain wherever it had moved it: that goes back.
    if (run.isMeasuring())
        restoreValues();
}

void AutoSetupMeasurementPanel::restoreValues()
{
    const juce::ScopedValueSetter<bool> own (writingOwnValues, true);
    savedValues.restore (*this, measurementEdits);
}

juce::Identifier AutoSetupMeasurementPanel::measuredChannel() const
{
    return wizard->wizardType == AutoSetupType::instrument ? id::Instrument : id::Microphone;
}

void AutoSetupMeasurementPanel::onStartMeasureButtonClicked()
{
    if (countdown->isRunning() || run.isMeasuring())
        return;
    // The start goes into the device's one-slot mailbox, where it would replace an enter
    // command still waiting for the interface: the interface would measure out of
    // measurement mode. Where the mode cannot be made sure of, nothing starts and Start
    // stays as it was.
    if (! wizard->ensureMeasurementMode())
    {
        warn (interfaceDidNotAnswerText());
        return;
    }

    clipped = false;
    wizard::clearNotice (wizard->informationBar);
    countdown->start();

    savedValues.save (*this, changedValues());
    run.start();
    {
        const juce::ScopedValueSetter<bool> own (writingOwnValues, true);
        trigger();
    }

    startTimer (measurementPollMs);
    startButton.setStyle (SorvikTextButton::Inactive);
}

void AutoSetupMeasurementPanel::timerCallback()
{
    const auto channel = measuredChannel();
    const auto outcome = run.poll (read (channel / id::AutoSetupProgress),
                                   [this, channel] { return read (channel / id::AutoSetupResult); });

    switch (outcome)
    {
        case MeasurementRun::Poll::idle:
        case MeasurementRun::Poll::skipped: return;
        case MeasurementRun::Poll::measuring:
            // An input that clips without pause shows no change once it has begun: what it
            // shows now counts as well.
            for (const auto& path : {micClipping, instClipping})
                if (const auto v = read (path); v.has_value() && static_cast<bool> (*v))
                    clipSeen (path);
            waiting.stillRunning (wizard->informationBar, countdown->clock());
            return;
        case MeasurementRun::Poll::timedOut:
            stopTimer();
            waiting.end (wizard->informationBar);
            withdrawCommands (measurementEdits); // a start the interface never got must not come later
            startButton.setStyle (SorvikTextButton::Accent);
            restoreValues();
            warn (measurementTimedOutText());
            return;
        case MeasurementRun::Poll::succeeded:
        case MeasurementRun::Poll::failed:
        {
            stopTimer();
            waiting.end (wizard->informationBar);
            startButton.setStyle (SorvikTextButton::Accent);
            const bool succeeded = outcome == MeasurementRun::Poll::succeeded;
            if (succeeded)
                savedValues.forget();
            else
            {
                withdrawCommands (measurementEdits);
                restoreValues();
            }
            ended (succeeded); // may delete this page
            return;
        }
    }
}

void AutoSetupMeasurementPanel::valueChanged (juce::Value& value)
{
    if (writingOwnValues)
        return;
    if (const auto path = pathOf (value))
        clipSeen (*path);
}

void AutoSetupMeasurementPanel::clipSeen (const ref::Path& clipPath)
{
    // A clip counts only while the countdown runs, whatever the interface does after it.
    if (clipped || ! countdown->isRunning() || ! clipCounts (clipPath))
        return;
    clipped = true;
    warn (clippingText());
}

// Sound test ------------------------------------------------------------------------

AutoSetupSoundTestPanel::AutoSetupSoundTestPanel (AutoSetupBaseComponent* w)
    : AutoSetupMeasurementPanel (
          w, juce::translate ("Let's test your sound!"), juce::translate ("Perform for 10 seconds"),
          ref::Paths{id::Microphone / id::AutoGain, id::Instrument / id::AutoGain,
                     id::Microphone / id::AutoGainMicPlusInst, id::Microphone / id::AutoSetupProgress,
                     id::Instrument / id::AutoSetupProgress, id::Microphone / id::AutoSetupResult,
                     id::Instrument / id::AutoSetupResult, micClipping, instClipping, id::Microphone / id::Volume,
                     id::Instrument / id::Volume},
          makeAutoGainCountdown())
{
    if (w->wizardType == AutoSetupType::microphoneAndInstrument)
        setSubtitleText (juce::translate ("Perform with your mic and instrument for 10 seconds"));
}

void AutoSetupSoundTestPanel::trigger()
{
    switch (wizard->wizardType)
    {
        case AutoSetupType::microphone:
            write (micClipping, false);
            write (id::Microphone / id::AutoGain, 0);
            break;
        case AutoSetupType::instrument:
            write (instClipping, false);
            write (id::Instrument / id::AutoGain, 0);
            break;
        case AutoSetupType::microphoneAndInstrument:
            write (micClipping, false);
            write (instClipping, false);
            write (id::Microphone / id::AutoGainMicPlusInst, 0);
            break;
    }
}

std::vector<ref::Path> AutoSetupSoundTestPanel::changedValues() const
{
    switch (wizard->wizardType)
    {
        case AutoSetupType::microphone: return {id::Microphone / id::Volume};
        case AutoSetupType::instrument: return {id::Instrument / id::Volume};
        case AutoSetupType::microphoneAndInstrument: break;
    }
    return {id::Microphone / id::Volume, id::Instrument / id::Volume};
}

bool AutoSetupSoundTestPanel::clipCounts (const ref::Path& clipPath) const
{
    if (! run.hasReachedStartProgress())
        return false;
    switch (wizard->wizardType)
    {
        case AutoSetupType::microphone: return clipPath == micClipping;
        case AutoSetupType::instrument: return clipPath == instClipping;
        case AutoSetupType::microphoneAndInstrument: break;
    }
    return clipPath == micClipping || clipPath == instClipping;
}

juce::String AutoSetupSoundTestPanel::clippingText() const
{
    return juce::translate ("Clipping detected! Please repeat measurement.");
}

void AutoSetupSoundTestPanel::ended (bool succeeded)
{
    if (succeeded)
        wizard->switchToView (wizard->wizardType == AutoSetupType::microphoneAndInstrument ? Confirmation
                                                                                           : PreampChoice);
    else if (! clipped)
        warn (juce::translate ("No signal detected! Please repeat measurement."));
}

// Ambient noise ---------------------------------------------------------------------

AutoSetupAmbientNoiseTestPanel::AutoSetupAmbientNoiseTestPanel (AutoSetupBaseComponent* w)
    : AutoSetupMeasurementPanel (w, juce::translate ("Now test your ambient noise"),
                                 juce::translate ("Stay quiet and record your environment for 5 seconds"),
                                 ref::Paths{micClipping, instClipping, id::Microphone / id::DenoiseMeasurement,
                                            id::Instrument / id::DenoiseMeasurement,
                                            id::Microphone / id::AutoSetupProgress,
                                            id::Instrument / id::AutoSetupProgress,
                                            id::Microphone / id::AutoSetupResult, id::Instrument / id::AutoSetupResult},
                                 std::make_unique<RoundCountdownTimerWidget> (ambientNoiseSeconds))
{
}

void AutoSetupAmbientNoiseTestPanel::trigger()
{
    write (measuredChannel() / id::DenoiseMeasurement, 0);
    if (wizard->wizardType != AutoSetupType::instrument)
        return;
    // The countdown runs already: the reset is itself a change of the watched value, so a clip
    // read at the last status read (the input clipping as the measurement starts) counts.
    const auto before = read (instClipping);
    write (instClipping, false);
    if (before.has_value() && static_cast<bool> (*before))
        clipSeen (instClipping);
}

bool AutoSetupAmbientNoiseTestPanel::clipCounts (const ref::Path& clipPath) const
{
    switch (wizard->wizardType)
    {
        case AutoSetupType::microphone: return clipPath == micClipping;
        case AutoSetupType::instrument: return clipPath == instClipping;
        case AutoSetupType::microphoneAndInstrument: break;
    }
    return false;
}

juce::String AutoSetupAmbientNoiseTestPanel::clippingText() const
{
    return juce::translate ("Clipping detected! Please repeat the adjustation.");
}

void AutoSetupAmbientNoiseTestPanel::ended (bool succeeded)
{
    if (clipped)
        return; // the clipping warning stays and the user measures again
    if (! succeeded)
        warn (juce::translate ("Background noise too loud! Please repeat measurement."));
    else
        wizard->switchToViewByOffset (1);
}
} // namespace sorvik::component::kordan2
