#pragma once

#include "ui/editors/DynamicsEditors.h"
#include "ui/widgets/SorvikBitfieldButton.h"

namespace sorvik::component
{
/** The ducker's knob row: threshold, gain reduction, attack and release. */
class DuckerKnobsPanel : public KnobRowPanel
{
public:
    DuckerKnobsPanel (ref::Path thresholdPath, ref::Path reductionPath, ref::Path attackPath, ref::Path releasePath,
                      double thresholdMinimum, double thresholdMaximum, double reductionMinimum,
                      double reductionMaximum, double attackMinimum, double attackMaximum, double releaseMinimum,
                      double releaseMaximum);
    ~DuckerKnobsPanel() override;

    Knob& thresholdKnob() noexcept { return threshold; }
    Knob& gainReductionKnob() noexcept { return reduction; }
    Knob& attackKnob() noexcept { return attack; }
    Knob& releaseKnob() noexcept { return release; }

private:
    Knob threshold, reduction, attack, release;
};

/**
    The ducker's meter column: the trigger's level ("Source"), the ducker's gain reduction ("GR") and the strip's
    output ("Out"), and the trigger-source buttons over the ducker's key mask. A strip's own source is not offered
    as its trigger: the Aux in ducker has no Aux in button, the Mobile in ducker no Mobile in button.
*/
class DuckerMeterPanel : public Panel
{
public:
    /** The strip whose ducker the editor serves. */
    enum eDuckerChannel : int
    {
        auxIn = 1,
        mobileIn = 2,
        out12 = 3,
        out34 = 4,
        out56 = 5,
        out78 = 6,
    };

    /** The key-mask bits of each trigger source; stereo sources own two. */
    static constexpr unsigned char input1Mask = 0x01;
    static constexpr unsigned char input2Mask = 0x02;
    static constexpr unsigned char auxInMask = 0x0C;
    static constexpr unsigned char mobileInMask = 0x30;

    explicit DuckerMeterPanel (eDuckerChannel channel);
    ~DuckerMeterPanel() override;

    void resized() override;

    Meter& sourceMeter() noexcept { return source; }
    Meter& gainReductionMeter() noexcept { return gainReduction; }
    Meter& outputMeter() noexcept { return output; }
    SorvikBitfieldButton& input1Button() noexcept { return input1Trigger; }
    SorvikBitfieldButton& input2Button() noexcept { return input2Trigger; }
    SorvikBitfieldButton& auxInButton() noexcept { return auxInTrigger; }
    SorvikBitfieldButton& mobileInButton() noexcept { return mobileInTrigger; }

private:
    juce::Label grCaption, sourceCaption, outCaption, buttonsCaption;
    Meter source, gainReduction, output;
    Picture leftScale, rightScale;
    SorvikBitfieldButton input1Trigger, input2Trigger, auxInTrigger, mobileInTrigger;
};

/**
    The ducker of one of the Kordan 6's six stereo strips: a level graph of the trigger, the ducker's gain and the
    strip's level after it, with the threshold handle; its four knobs; its meters and trigger sources. Bound below the
    strip's Ducker group.
*/
class DuckerComponent : public PluginBaseComponent
{
public:
    DuckerComponent (ref::Identity* parent, DeviceRoot& root, DuckerMeterPanel::eDuckerChannel channel);
    ~DuckerComponent() override;

    void resized() override;

    DuckerKnobsPanel& knobsPanel() noexcept { return knobs; }
    DuckerMeterPanel& metersPanel() noexcept { return meters; }
    DuckerScrollingGraph& levelGraph() noexcept { return graph; }
    InvisibleVertSlider& thresholdHandle() noexcept { return threshold; }

private:
    DuckerKnobsPanel knobs;
    DuckerMeterPanel meters;
    DuckerScrollingGraph graph;
    InvisibleVertSlider threshold;
};
} // namespace sorvik::component
