#include "surface/kordan6/wizard/AutoSetupCalibrationPanels.h"

#include "device/MessageImages.h"
#include "surface/kordan6/wizard/AutoSetupBaseComponent.h"
#include "surface/wizard/Notice.h"
#include "tree/Identifiers.h"

#include <utility>

namespace sorvik::component::kordan6
{
namespace
{
    /** How often the sound test looks for the interface's result once the countdown has ended. */
    constexpr int waitPollMs = 100;

    const ref::Path calibrationStatus (id::CalibrationStatus, true);
    const ref::Path clipping (id::Clipping, true);
    const ref::Path volume (id::Volume, true);
    const ref::Path mute (id::Mute, true);
} // namespace

juce::String noSignalText()
{
    return juce::translate ("No signal detected! Please repeat measurement.");
}

juce::String noResponseText()
{
    return juce::translate ("No calibration response received. Please repeat.");
}

AutoSetupCalibrationPanel::AutoSetupCalibrationPanel (AutoSetupBaseComponent* w, const juce::String& title,
                                                      const juce::String& subtitle, ref::Paths list,
                                                      float countdownSeconds)
    : MeasuringPage (w, title, subtitle, std::move (list),
                     std::make_unique<RoundCountdownTimerWidget> (countdownSeconds))
{
    countdown->onFinished = [this] { CountdownFinished(); };
}

void AutoSetupCalibrationPanel::onStartMeasureButtonClicked()
{
    if (countdown->isRunning() || isBusy())
        return;

    clipped = false;
    wizard::clearNotice (wizard->informationBar);
    trigger();
    startButton.setStyle (SorvikTextButton::Inactive);
}

void AutoSetupCalibrationPanel::valueChanged (juce::Value& value)
{
    const auto path = pathOf (value);
    if (! path.has_value())
        return;
    if (*path != clipping)
    {
        otherValueChanged (*path, value);
        return;
    }

    // Any change counts, the fall back to false one pull after a clip too.
    if (! countdown->isRunning())
        return;
    clipped = true;
    warn (clippingText());
}

// Sound test -----------------------------------------------------------------------------

AutoSetupSoundTestPanel::AutoSetupSoundTestPanel (AutoSetupBaseComponent* w)
    : AutoSetupCalibrationPanel (w, juce::translate ("Let's test your sound!"),
                                 juce::translate ("Perform for 15 seconds"),
                                 ref::Paths{ref::Path{}, mute, id::Expander / id::Active, id::Compressor / id::Active,
                                            id::Equalizer / id::Active, calibrationStatus,
                                            ref::Path (id::StartGainCalibration, true), clipping, volume},
                                 15.0f)
    , run (countdown->totalSeconds())
{
}

AutoSetupSoundTestPanel::~AutoSetupSoundTestPanel()
{
    stopTimer();
    waiting.end (wizard->informationBar); // the frame, and its bar, outlive the page
    // Left while it runs (Back, or the wizard closing), the page writes nothing: the interface
    // finishes the calibration it was given and sets the gain it found, as after a success.
}

void AutoSetupSoundTestPanel::propertiesBound()
{
    // Muted and unprocessed until the user starts; again on every visit. Nobody can make
    // these writes again on this page: they wait for the interface through failed cycles.
    const SRK::ScopedProgramEdits entry (entryEdits);
    write (id::Expander / id::Active, false);
    write (id::Compressor / id::Active, false);
    write (id::Equalizer / id::Active, false);
    write (mute, true);
}

void AutoSetupSoundTestPanel::trigger()
{
    const auto before = statusOf (read (calibrationStatus));
    if (gainPutBack.has_value() && holdsOwnValue (volume, measurementEdits))
    {
        // The gain an earlier run put back still waits for the interface, which shows its own
        // gain meanwhile: that is the gain from before Start, and this run's set-up replaces it.
        savedGain = gainPutBack;
        withdrawCommands (measurementEdits);
    }
    else
        savedGain = read (volume);
    gainPutBack.reset();
    {
        // The calibration's set-up: it goes with the command or before it, also after a
        // cycle that failed, and is withdrawn with it.
        const SRK::ScopedProgramEdits setUp (measurementEdits);
        write (volume, 20.0);
        write (mute, false);
    }
    // The status is left as the interface reports it: resetting the tree's copy would hide
    // the interface's own move to "running" and make a result left from before look new.
    write (clipping, false); // before the countdown: this reset is no clip
    run.start (before);
    countdown->start();
    write (ref::Path (id::StartGainCalibration, true), 0);
}

juce::String AutoSetupSoundTestPanel::clippingText() const
{
    return juce::translate ("Clipping detected! Please repeat measurement.");
}

void AutoSetupSoundTestPanel::otherValueChanged (const ref::Path& path, juce::Value& value)
{
    if (path == calibrationStatus)
        run.observe (statusOf (value.getValue()));
}

void AutoSetupSoundTestPanel::CountdownFinished()
{
    run.countdownEnded();
    startTimer (waitPollMs); // first: an outcome found now may delete the page
    // The countdown shows 0 and Start stays dimmed until the answer or the time-out: the
    // looks for the outcome say why once the answer is late.
    waiting.countdownEnded (countdown->clock());
    checkOutcome();
}

void AutoSetupSoundTestPanel::timerCallback()
{
    checkOutcome();
}

void AutoSetupSoundTestPanel::checkOutcome()
{
    const auto outcome = run.poll();
    if (outcome == CalibrationRun::Outcome::pending)
    {
        waiting.stillRunning (wizard->informationBar, countdown->clock());
        return;
    }
    stopTimer();
    waiting.end (wizard->informationBar);
    startButton.setStyle (SorvikTextButton::Accent);
    ended (outcome); // may delete this page
}

void AutoSetupSoundTestPanel::ended (CalibrationRun::Outcome outcome)
{
    if (outcome == CalibrationRun::Outcome::succeeded && ! clipped)
    {
        // The gain the interface set stays, and so does the unmuted input.
        savedGain.reset();
        gainPutBack.reset();
        if (wizard->advanced)
            wizard->switchToViewByOffset (1);
        else
            wizard->switchToView (Confirmation);
        return;
    }

    withdrawCommands (measurementEdits); // a calibration the interface never got must not start later
    if (outcome == CalibrationRun::Outcome::noSignal)
        warn (noSignalText());
    else if (! wizard->informationBar.isVisible())
        warn (noResponseText()); // a warning already shown (clipping) stays
    if (savedGain.has_value())
    {
        // Put back for the user, who cannot make it again here: it waits for the interface.
        const SRK::ScopedProgramEdits putBack (measurementEdits);
        write (volume, *savedGain);
    }
    gainPutBack = std::exchange (savedGain, std::nullopt);
}

// Ambient noise --------------------------------------------------------------------------

AutoSetupAmbientNoiseTestPanel::AutoSetupAmbientNoiseTestPanel (AutoSetupBaseComponent* w)
    : AutoSetupCalibrationPanel (w, juce::translate ("Now test your ambient noise"),
                                 juce::translate ("Stay quiet and record your environment for 10 seconds"),
                                 ref::Paths{ref::Path{}, ref::Path (id::StartNoiseLevelCalibration, true), clipping},
                                 10.0f)
{
}

void AutoSetupAmbientNoiseTestPanel::trigger()
{
    countdown->start();
    write (ref::Path (id::StartNoiseLevelCalibration, true), 0);
    // After the countdown has started: a clip the tree still shows counts for this run.
    write (clipping, false);
}

juce::String AutoSetupAmbientNoiseTestPanel::clippingText() const
{
    return juce::translate ("Clipping detected! Please repeat the adjustation.");
}

void AutoSetupAmbientNoiseTestPanel::CountdownFinished()
{
    startButton.setStyle (SorvikTextButton::Accent);
    if (clipped)
    {
        withdrawCommands (measurementEdits); // the clipping warning shows; the user measures again
        return;
    }
    wizard->switchToViewByOffset (1); // deletes this page
}
} // namespace sorvik::component::kordan6
