#pragma once

#include "surface/kordan6/wizard/AutoSetupChoicePanels.h"

#include <span>

namespace sorvik::component::kordan6
{
/** One setting the ON choice of a processor page writes: the processor's property and the value. */
struct FixedSetting
{
    juce::Identifier property;
    juce::var value;
};

/**
    A processor of the input on or off (pages 5 and 6). ON switches it on and gives it a
    fixed set of parameters, the same for every use of the input; OFF only switches it
    off. A line above the bottom strip warns that ON overwrites the processor's settings.
*/
class ProcessorChoicePanel : public NamedChoicePanel<wizard::OnOff>
{
public:
    using enum wizard::OnOff;

    void onButtonChoiceClicked (ButtonChoice choice) override;
    void resized() override;

    const juce::Label& getWarningLine() const noexcept { return warningLine; }

protected:
    ProcessorChoicePanel (AutoSetupBaseComponent* wizard, const Design& design, const juce::Identifier& processor,
                          std::span<const FixedSetting> settings, const char* warning);

    /** The page that follows the choice (the page is deleted by the move). */
    virtual void moveOn (ButtonChoice choice) = 0;

private:
    const juce::Identifier processor;
    const std::span<const FixedSetting> settings;
    Label warningLine;
};

/** Page 5: the compressor; either choice goes on to the expander page. */
class AutoSetupCompressorPanel : public ProcessorChoicePanel
{
public:
    explicit AutoSetupCompressorPanel (AutoSetupBaseComponent* wizard);

    /** What "Compressor ON" writes, in this order, after switching the compressor on. */
    static std::span<const FixedSetting> onSettings();

protected:
    void moveOn (ButtonChoice) override;
};

/** Page 6: the expander; ON goes on to the noise calibration, OFF straight to the summary. */
class AutoSetupExpanderPanel : public ProcessorChoicePanel
{
public:
    explicit AutoSetupExpanderPanel (AutoSetupBaseComponent* wizard);

    /** What "Expander ON" writes, in this order, after switching the expander on. */
    static std::span<const FixedSetting> onSettings();

protected:
    void moveOn (ButtonChoice choice) override;
};
} // namespace sorvik::component::kordan6
