#pragma once

#include "surface/kordan2/wizard/MeasurementRun.h"
#include "surface/wizard/Notice.h"
#include "surface/wizard/PageBinder.h"
#include "surface/wizard/SavedValues.h"
#include "surface/wizard/WizardPage.h"
#include "ui/widgets/Countdown.h"
#include "ui/widgets/InformationBar.h"
#include "ui/widgets/SorvikTextButton.h"

#include <functional>
#include <memory>

namespace sorvik::component::kordan2
{
class MeasurementPopupRoot;

/**
    The content of a measurement popup of an input strip: it starts its measurement as
    soon as its properties are bound, shows a countdown and follows the measurement like
    the wizard's measurement pages (saying so while it waits for an interface's answer
    that is late after the countdown). On success it reports to the strip and closes its
    window; on a failure or a time-out it shows why and a Close button, which reports and
    closes. Its paths resolve below the strip's channel group.

    It reports (its finished callback) exactly once, and only when it closes its window
    itself; a window deleted by the page does not report. A measurement that fails, times
    out, or has not ended when the content goes puts back the values its class names.
*/
class MeasurementPopupContent : public wizard::WizardPage, public wizard::PageBinder, public juce::Timer
{
    // Built before the run, which takes its time-out from it.
    std::unique_ptr<CountdownBase> countdown;

public:
    ~MeasurementPopupContent() override;

    /** Starts the measurement (once), unless the launch could not enter measurement mode. */
    void propertiesBound() override;
    void timerCallback() override;
    void resized() override;

    void onQuitButtonClicked();

    /**
        Measurement mode could not be entered: nothing is started; the text and the Close
        button show instead. Call before the content is bound.
    */
    void cannotStart (const juce::String& text);

    CountdownBase& getCountdown() noexcept { return *countdown; }
    SorvikTextButton& getCloseButton() noexcept { return closeButton; }

    /** The root whose information bar shows the warnings; set by the root. */
    MeasurementPopupRoot* root = nullptr;
    MeasurementRun run;

protected:
    MeasurementPopupContent (const juce::String& title, const juce::String& subtitle, ref::Paths paths,
                             std::unique_ptr<CountdownBase> countdown);

    /** Sends the measurement's command (and what goes with it). */
    virtual void trigger() = 0;
    /** The values the measurement may change, put back when it does not succeed. */
    virtual std::vector<ref::Path> changedValues() const { return {}; }
    /** The measurement ended without success (a failure or a time-out). */
    virtual void notSucceeded() {}
    /** A poll found the measurement still running. */
    virtual void stillMeasuring() {}
    /** The warning for a failed result. */
    virtual juce::String failureText() const = 0;
    /** Calls the finished callback with the outcome. */
    virtual void report (bool succeeded) = 0;

    void warn (const juce::String& text);
    /** Reports once, then closes the window from the message loop. */
    void finish (bool succeeded);

    bool writingOwnValues = false; // the content's own resets are no clips
    /** The content's own writes: its measurement's set-up and the values it puts back. */
    const SRK::EditOwner ownEdits = SRK::EditOwner::make();

private:
    /** The content goes: a measurement still running ends there. */
    void endEarly();
    void failed (const juce::String& text);
    /** Takes the waiting notice away, if the content put it up. */
    void endWaiting();
    /** Puts back what the measurement changed (the content's own writes, no clips). */
    void putBack();

    SorvikTextButton closeButton;
    wizard::SavedValues savedValues;
    wizard::WaitingNotice waiting;
    bool started = false;
    bool refused = false;
    bool reported = false;
};

/**
    The automatic gain of the strip's channel (command 1 or 2), under a title band without
    a title. Its countdown shows 10 for 2.6 s, then counts 9.4 s down; a clip after
    progress 22 while the countdown runs is reported.
*/
class AutoGainComponent : public MeasurementPopupContent
{
public:
    explicit AutoGainComponent (std::function<void()> onFinished);

    /** The clip watch. */
    void valueChanged (juce::Value& value) override;

    bool hasSeenClipping() const noexcept { return clipping; }

protected:
    void trigger() override;
    std::vector<ref::Path> changedValues() const override;
    void stillMeasuring() override;
    juce::String failureText() const override;
    void report (bool succeeded) override;

private:
    /** The clip value changed, or reads true while the measurement and the countdown run. */
    void clipSeen();

    std::function<void()> finished;
    bool clipping = false;
};

/**
    The ambient-noise measurement that tunes the strip's noise reduction (command 6 or 7).
    It unmutes the channel as it starts, and the channel stays unmuted however it ends.
    After a failure or a time-out the channel's Denoise goes off again, so the switch and
    the interface agree; gone while it measures (its page went), it leaves the noise
    reduction as the click switched it.
*/
class DenoiseComponent : public MeasurementPopupContent
{
public:
    explicit DenoiseComponent (std::function<void (bool)> onFinished);

protected:
    void trigger() override;
    void notSucceeded() override;
    juce::String failureText() const override;
    void report (bool succeeded) override;

private:
    std::function<void (bool)> finished;
};

/**
    The root of a measurement popup: an identity under the strip's identity (so the
    content's paths resolve below the strip's channel), the content, and an information
    bar over the content's bottom strip for its warnings.
*/
class MeasurementPopupRoot : public Component, public ref::ComponentIdentity<ref::Identity>
{
public:
    MeasurementPopupRoot (ref::Identity* strip, std::unique_ptr<MeasurementPopupContent> content);

    void paint (juce::Graphics& g) override;
    void resized() override;

    MeasurementPopupContent& getContent() const noexcept { return *content; }

    InformationBar informationBar;

private:
    std::unique_ptr<MeasurementPopupContent> content;
};

class AutoGainMainComponent : public MeasurementPopupRoot
{
public:
    AutoGainMainComponent (ref::Identity* strip, std::unique_ptr<AutoGainComponent> content);
};

class DenoiseMainComponent : public MeasurementPopupRoot
{
public:
    DenoiseMainComponent (ref::Identity* strip, std::unique_ptr<DenoiseComponent> content);
};

/** The warning shown when measurement mode could not be entered. */
juce::String interfaceDidNotAnswerText();
} // namespace sorvik::component::kordan2
