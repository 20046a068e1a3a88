#pragma once

#include "surface/kordan6/wizard/AutoSetupPanel.h"
#include "surface/kordan6/wizard/CalibrationRun.h"
#include "surface/wizard/MeasuringPage.h"

namespace sorvik::component::kordan6
{
/**
    What the wizard's two calibration pages share: "Start measure" starts the countdown
    and the interface's calibration of the input (through a tree action), a clip of the
    input while the countdown runs is reported in the wizard's information bar, and the
    page decides at the countdown's end. Start does nothing while the countdown runs.
*/
class AutoSetupCalibrationPanel : public wizard::MeasuringPage<AutoSetupPanel>
{
public:
    void onStartMeasureButtonClicked() override;
    /** The countdown's end. */
    virtual void CountdownFinished() = 0;
    /** The clip watch. */
    void valueChanged (juce::Value& value) override;

protected:
    AutoSetupCalibrationPanel (AutoSetupBaseComponent* wizard, const juce::String& title, const juce::String& subtitle,
                               ref::Paths paths, float countdownSeconds);

    /** Whether a run started earlier still holds Start back (the countdown aside). */
    virtual bool isBusy() const { return false; }
    /** Gets the input ready, starts the countdown and the calibration. */
    virtual void trigger() = 0;
    /** The warning a clip while the countdown runs shows. */
    virtual juce::String clippingText() const = 0;
    /** A bound value other than the clip indicator changed. */
    virtual void otherValueChanged (const ref::Path&, juce::Value&) {}
};

/**
    Page 4: the sound test. Entering it mutes the input and switches its processors off.
    Start sets the gain to 20 dB, unmutes the input and lets the interface set the gain
    while the user performs for 15 seconds. When the countdown has ended the page waits
    for a fresh calibration status of the interface, or the time-out, saying so in the
    wizard's information bar once it has waited a second, unless a warning stands there;
    Start does nothing from its click until the outcome. A success goes on to the
    compressor page on the advanced path, straight to the summary on the basic one; any
    other end puts the gain from before Start back, and the input stays unmuted. Left while
    it runs (Back, or the wizard closing), the page writes nothing: the interface finishes
    the calibration it was given.

    What the page writes for itself (muted and unprocessed as it opens, the set-up of
    Start, the gain put back) reaches the interface once it answers, also after cycles
    that failed; a failed calibration takes back only its own set-up that has not gone.
*/
class AutoSetupSoundTestPanel : public AutoSetupCalibrationPanel, private juce::Timer
{
public:
    explicit AutoSetupSoundTestPanel (AutoSetupBaseComponent* wizard);
    ~AutoSetupSoundTestPanel() override;

    void propertiesBound() override;
    void CountdownFinished() override;
    /** Looks for the outcome now, as the page's own timer does after the countdown. */
    void checkOutcome();

    CalibrationRun run;

protected:
    bool isBusy() const override { return run.isActive(); }
    void trigger() override;
    juce::String clippingText() const override;
    void otherValueChanged (const ref::Path& path, juce::Value& value) override;

private:
    void timerCallback() override;
    /** The run is over (the page may be deleted by what this does). */
    void ended (CalibrationRun::Outcome outcome);

    wizard::WaitingNotice waiting;
    std::optional<juce::var> savedGain;
    /** The gain a failed run put back, until a run starts again. */
    std::optional<juce::var> gainPutBack;
    /** The writes that mute the input and switch its processors off as the page opens. */
    const SRK::EditOwner entryEdits = SRK::EditOwner::make();
};

/**
    Page 7: the ambient-noise test that tunes the expander. The interface measures the
    noise while the user stays quiet for 10 seconds; when they have passed, the page goes
    on to the summary unless the input clipped meanwhile. It reads no calibration status:
    what the interface reports for this calibration, or that it reports nothing, does
    not hold the wizard.
*/
class AutoSetupAmbientNoiseTestPanel : public AutoSetupCalibrationPanel
{
public:
    explicit AutoSetupAmbientNoiseTestPanel (AutoSetupBaseComponent* wizard);

    void CountdownFinished() override;

protected:
    void trigger() override;
    juce::String clippingText() const override;
};

/** The warnings of the sound test. */
juce::String noSignalText();
juce::String noResponseText();
} // namespace sorvik::component::kordan6
