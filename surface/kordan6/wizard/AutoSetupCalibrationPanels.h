#pragma once

#include "surface/kordan6/wizard/AutoSetupPanel.h"
#include "surface/kordan6/wizard/CalibrationRun.h"
#include "surface/wizard/MeasuringPage.h"

namespace sorvik::component::kordan6
{
/**
    What the wizard's two calibration pages share: "Start measure" starts the countdown
    and the interface's calibration of the input (through a tree action); a clip of the
    input while the countdown runs is reported; when the countdown has ended the page
    waits for a fresh result of the interface, or the time-out, saying so in the wizard's
    information bar unless a warning stands there, and goes on or shows what went wrong
    there. Start does nothing from its click until the outcome.
*/
class AutoSetupCalibrationPanel : public wizard::MeasuringPage<AutoSetupPanel>, private juce::Timer
{
public:
    ~AutoSetupCalibrationPanel() override;

    void onStartMeasureButtonClicked() override;
    /** The countdown's end. */
    void CountdownFinished();
    /** The clip watch, and the calibration status as the interface reports it. */
    void valueChanged (juce::Value& value) override;
    /** Looks for the outcome now, as the page's own timer does after the countdown. */
    void checkOutcome();

    CalibrationRun run;

protected:
    AutoSetupCalibrationPanel (AutoSetupBaseComponent* wizard, const juce::String& title, const juce::String& subtitle,
                               ref::Paths paths, float countdownSeconds);

    /** Gets the input ready (before the countdown starts) and starts the calibration. */
    virtual void trigger() = 0;
    /** The warning a clip while the countdown runs shows. */
    virtual juce::String clippingText() const = 0;
    /** The run is over (the page may be deleted by what this does). */
    virtual void ended (CalibrationRun::Outcome outcome) = 0;

    /** The input's status now (nothing when it cannot be read). */
    std::optional<int> status() const;
    /** Starts the run from the status read before the calibration was asked for, and the countdown. */
    void startCountdown (std::optional<int> statusBefore);

private:
    void timerCallback() override;

    wizard::WaitingNotice waiting;
};

/**
    Page 4: the sound test. Entering it mutes the input and switches its processors off.
    Start sets the gain to 20 dB, unmutes the input and lets the interface set the gain
    while the user performs for 15 seconds. A success goes on to the compressor page on
    the advanced path, straight to the summary on the basic one; any other end puts the
    gain from before Start back. Leaving the page while it runs puts back the gain and the
    mute from before Start.
*/
class AutoSetupSoundTestPanel : public AutoSetupCalibrationPanel
{
public:
    explicit AutoSetupSoundTestPanel (AutoSetupBaseComponent* wizard);
    ~AutoSetupSoundTestPanel() override;

    void propertiesBound() override;

protected:
    void trigger() override;
    juce::String clippingText() const override;
    void ended (CalibrationRun::Outcome outcome) override;

private:
    std::optional<juce::var> savedGain, savedMute;
};

/**
    Page 7: the ambient-noise test that tunes the expander. The interface measures the
    noise while the user stays quiet for 10 seconds; a success without a clip goes on to
    the summary.
*/
class AutoSetupAmbientNoiseTestPanel : public AutoSetupCalibrationPanel
{
public:
    explicit AutoSetupAmbientNoiseTestPanel (AutoSetupBaseComponent* wizard);

protected:
    void trigger() override;
    juce::String clippingText() const override;
    void ended (CalibrationRun::Outcome outcome) override;
};

/** The warnings of the calibration pages. */
juce::String noSignalText();
juce::String noResponseText();
} // namespace sorvik::component::kordan6
