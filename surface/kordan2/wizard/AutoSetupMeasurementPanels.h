#pragma once

#include "surface/kordan2/wizard/AutoSetupPanel.h"
#include "surface/kordan2/wizard/MeasurementRun.h"
#include "surface/wizard/MeasuringPage.h"
#include "surface/wizard/SavedValues.h"

#include <memory>

namespace sorvik::component::kordan2
{
/**
    What the wizard's two measurement pages share: "Start measure" makes sure that the
    interface is in measurement mode (where it cannot, it starts nothing and says that the
    interface did not answer), then starts the countdown and the interface's measurement
    (through a tree action); a 200 ms poll follows it to its end, a clip of a watched input
    while the countdown runs is reported, and failures and time-outs show in the wizard's
    information bar. The countdown runs to its end whatever shows meanwhile; where the
    interface has not answered a second after it ran out, the bar says that the page waits
    for the answer. Start does nothing while the countdown or the measurement runs. A
    measurement that does not succeed (a failure, a time-out) puts back what it changed.
    Left by Back while it runs, the page sends and writes nothing: the interface goes on
    measuring and sets what it finds. The wizard closing while it runs puts back what it
    changed, since the window's going leaves measurement mode, which stops the interface's
    measurement where it stands.
*/
class AutoSetupMeasurementPanel : public wizard::MeasuringPage<AutoSetupPanel>, public juce::Timer
{
public:
    ~AutoSetupMeasurementPanel() override;

    void onStartMeasureButtonClicked() override;
    void timerCallback() override;
    /** The clip watch. */
    void valueChanged (juce::Value& value) override;
    /** A measurement still running puts back what it changed. */
    void wizardClosing() override;

    MeasurementRun run;

protected:
    AutoSetupMeasurementPanel (AutoSetupBaseComponent* wizard, const juce::String& title, const juce::String& subtitle,
                               ref::Paths paths, std::unique_ptr<CountdownBase> countdown);

    /** The channel whose progress and result are read: the instrument for an instrument setup, else the microphone. */
    juce::Identifier measuredChannel() const;

    /** Sends the measurement's command and resets the clip values it watches. */
    virtual void trigger() = 0;
    /** The values the measurement may change, put back when it does not succeed. */
    virtual std::vector<ref::Path> changedValues() const { return {}; }
    /** Whether a change of this clip value counts for the measurement (asked while the countdown runs). */
    virtual bool clipCounts (const ref::Path& clipPath) const = 0;
    virtual juce::String clippingText() const = 0;
    /** The interface reported the end: success (0 or 2) or failure. */
    virtual void ended (bool succeeded) = 0;
    /** A watched clip value changed, or reads true while the measurement and the countdown run. */
    void clipSeen (const ref::Path& clipPath);

private:
    /** Puts back what the measurement changed; those writes are the page's own, no clips. */
    void restoreValues();

    wizard::SavedValues savedValues;
    wizard::WaitingNotice waiting;
    bool writingOwnValues = false; // the page's own writes are no clips unless it says so
};

/**
    Page 4: the sound test. The interface sets the gain of the measured input (both for the
    quick setup) while the user performs; success goes on to the preamp page, or straight
    to the summary for both inputs. Its countdown shows 10 for 2.6 s, then counts 9.4 s
    down. A clip counts once the progress has reached 22.
*/
class AutoSetupSoundTestPanel : public AutoSetupMeasurementPanel
{
public:
    explicit AutoSetupSoundTestPanel (AutoSetupBaseComponent* wizard);

protected:
    void trigger() override;
    std::vector<ref::Path> changedValues() const override;
    bool clipCounts (const ref::Path& clipPath) const override;
    juce::String clippingText() const override;
    void ended (bool succeeded) override;
};

/**
    Page 8: the ambient-noise test that tunes noise reduction. Success goes on to the
    peakward page; a clip while its countdown runs keeps the user here whatever the result.
*/
class AutoSetupAmbientNoiseTestPanel : public AutoSetupMeasurementPanel
{
public:
    explicit AutoSetupAmbientNoiseTestPanel (AutoSetupBaseComponent* wizard);

protected:
    void trigger() override;
    bool clipCounts (const ref::Path& clipPath) const override;
    juce::String clippingText() const override;
    void ended (bool succeeded) override;
};

/** The warning shown when the interface does not finish a measurement in time. */
juce::String measurementTimedOutText();

/** How often a running measurement, in its panel or its popup, looks at the interface (ms). */
inline constexpr int measurementPollMs = 200;

/**
    The countdown of an automatic gain measurement, on the sound test page and in the
    strips' popups: it holds at 10 for 2.6 s, then counts 9.4 s down.
*/
std::unique_ptr<CountdownBase> makeAutoGainCountdown();
} // namespace sorvik::component::kordan2
