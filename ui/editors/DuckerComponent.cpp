/*
 * Builds the ducker editor from a knob row, a meter column, a level graph and a threshold handle.
 * DuckerKnobsPanel binds four knobs to the strip's Threshold, GainReduction, Attack and Release
 * properties. DuckerMeterPanel shows source, gain-reduction and output meters, each reading its
 * bound properties through a lambda, plus trigger buttons over the DuckerButtons bitfield.
 * DuckerComponent passes the preset ranges to the knobs and the channel to the meter panel, so the
 * strip's own source gets no button. Its constructor and resized both go through the shared
 * dynamics layout, so the two always agree.
 */
#include "ui/editors/DuckerComponent.h"

#include "userdata/presets/ProcessorRanges.h"
#include "tree/Identifiers.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "ui/editors/DynamicsCurves.h"
#include "ui/widgets/Label.h"

namespace sorvik::component
{
namespace ranges = presets::ranges;

namespace
{
    // Every trigger button binds the same DuckerButtons path and differs only in its mask. For
    // example, auxInMask 0x0C stands for both bits of the stereo Aux in source.
    SorvikBitfieldButton triggerButton (unsigned char mask)
    {
        return SorvikBitfieldButton (ref::Paths (id::DuckerButtons, true), mask,
                                     SorvikTextButton::SorvikStyle::BlueToggle, {}, fonts::Default (13.0f));
    }

    /** The buttons' texts are the sources' names as the interface labels them, not translated. */
    void setTextIfChanged (juce::Button& button, const juce::String& text)
    {
        // Sets the text only when it differs, because resized calls this on every layout pass.
        if (button.getButtonText() != text)
            button.setButtonText (text);
    }
} // namespace

//==============================================================================
DuckerKnobsPanel::DuckerKnobsPanel (ref::Path thresholdPath, ref::Path reductionPath, ref::Path attackPath,
                                    ref::Path releasePath, double thresholdMinimum, double thresholdMaximum,
                                    double reductionMinimum, double reductionMaximum, double attackMinimum,
                                    double attackMaximum, double releaseMinimum, double releaseMaximum)
    : KnobRowPanel ({juce::translate ("Threshold"), juce::translate ("Gain reduction"), juce::translate ("Attack"),
                     juce::translate ("Release")})
    , threshold (dynamicsKnob (thresholdPath, thresholdMinimum, thresholdMaximum, juce::translate ("dB")))
    , reduction (dynamicsKnob (reductionPath, reductionMinimum, reductionMaximum, juce::translate ("dB")))
    , attack (dynamicsKnob (attackPath, attackMinimum, attackMaximum, {}, timeDisplay))
    , release (dynamicsKnob (releasePath, releaseMinimum, releaseMaximum, {}, timeDisplay))
{
    // This order is the column order KnobRowPanel::resized lays out, and it matches the caption
    // order given to the base constructor.
    showKnobs ({&threshold, &reduction, &attack, &release});
}

DuckerKnobsPanel::~DuckerKnobsPanel() = default;

//==============================================================================
DuckerMeterPanel::DuckerMeterPanel (eDuckerChannel channel)
    : Panel (MultiRes(), false)
    , source (relativePaths ({id::InLevel}), meterImages ("editor_meter_level"), {}, false)
    , gainReduction (
          relativePaths ({id::Gain}), meterImages ("editor_meter_gain_reduction"),
          [] (Meter& meter)
          {
              // Property 0 is the bound Gain path. While it is absent, the meter rests on
              // meterFloorDb.
              auto* gain = meter.getProperty (0);
              return gain != nullptr ? static_cast<float> (static_cast<double> (gain->getValueObject().getValue()))
                                     : dynamics::meterFloorDb;
          },
          true)
    , output (
          relativePaths ({id::LeftLevel, id::RightLevel, id::Gain}), meterImages ("editor_meter_level"),
          [] (Meter& meter)
          {
              // Indices 0 to 2 follow the bound paths LeftLevel, RightLevel and Gain, which is the
              // argument order duckerOutputLevel takes. For example, left -20, right -10 and gain
              // -6 give (-20 + -10) / 2 - 6 = -21 dB.
              float level[3];
              for (std::size_t i = 0; i < 3; ++i)
              {
                  auto* property = meter.getProperty (i);
                  // A single missing property puts the whole meter on its floor instead of mixing
                  // in partial levels.
                  if (property == nullptr)
                      return dynamics::meterFloorDb;
                  level[i] = static_cast<float> (static_cast<double> (property->getValueObject().getValue()));
              }
              return dynamics::duckerOutputLevel (level[0], level[1], level[2]);
          },
          false)
    , leftScale (loadPicture ("editor_scale_ticks"), true, juce::RectanglePlacement::doNotResize)
    , rightScale (loadPicture ("editor_scale_numbers"), true, juce::RectanglePlacement::doNotResize)
    , input1Trigger (triggerButton (input1Mask))
    , input2Trigger (triggerButton (input2Mask))
    , auxInTrigger (triggerButton (auxInMask))
    , mobileInTrigger (triggerButton (mobileInMask))
{
    // The GR, Source and Out captions go to layOutMeterBlock in resized along with the meters.
    // buttonsCaption heads the trigger rows.
    setUpCaption (grCaption, juce::translate ("GR"), false);
    setUpCaption (sourceCaption, juce::translate ("Source"), false);
    setUpCaption (outCaption, juce::translate ("Out"), false);
    setUpCaption (buttonsCaption, juce::translate ("Source"), false);

    addAndMakeVisible (leftScale);
    addAndMakeVisible (rightScale);
    for (auto* caption : {&grCaption, &sourceCaption, &outCaption, &buttonsCaption})
        addAndMakeVisible (*caption);
    for (auto* meter : {&source, &gainReduction, &output})
        addAndMakeVisible (*meter);
    // Input 1 and Input 2 are offered on every channel.
    addAndMakeVisible (input1Trigger);
    addAndMakeVisible (input2Trigger);
    // A buttonless source is neither shown nor bound: binding walks the children.
    if (channel != mobileIn)
        addAndMakeVisible (mobileInTrigger);
    // Passing auxIn hides Aux in, and passing mobileIn hides Mobile in. The four output channels
    // show all four buttons.
    if (channel != auxIn)
        addAndMakeVisible (auxInTrigger);
}

DuckerMeterPanel::~DuckerMeterPanel() = default;

void DuckerMeterPanel::resized()
{
    // layOutMeterBlock places the meters, scales and captions and returns the area below its
    // 340-pixel band. The bottom 140 pixels of that area hold the trigger section.
    auto area = layOutMeterBlock (
        getLocalBounds(), {source, gainReduction, output, leftScale, rightScale, grCaption, sourceCaption, outCaption});
    // The section is 140 pixels: 20 of spacing, a 30-pixel caption row, then the button rows.
    auto buttons = area.removeFromBottom (140);
    buttons.removeFromTop (20);
    Label::setBoundsAndAdjustTopCenter (buttonsCaption, buttons.removeFromTop (30));
    // The second row starts 30 pixels below the first, leaving 5 pixels under each 25-pixel
    // button. x 15 and x 100 give two 80-pixel columns, 5 pixels apart.
    const int row1 = buttons.removeFromTop (30).getY();
    const int row2 = row1 + 30;
    input1Trigger.setBounds (15, row1, 80, 25);
    input2Trigger.setBounds (100, row1, 80, 25);
    // The Aux in and Mobile in buttons get bounds even when they were never made visible;
    // setBounds does not show them.
    auxInTrigger.setBounds (15, row2, 80, 25);
    mobileInTrigger.setBounds (100, row2, 80, 25);

    setTextIfChanged (input1Trigger, "Input 1");
    setTextIfChanged (input2Trigger, "Input 2");
    setTextIfChanged (auxInTrigger, "Aux in");
    setTextIfChanged (mobileInTrigger, "Mobile in");
}

//==============================================================================
DuckerComponent::DuckerComponent (ref::Identity* parent, DeviceRoot& root, DuckerMeterPanel::eDuckerChannel channel)
    : PluginBaseComponent (relative (id::Ducker), parent, root, relative (id::Active), juce::translate ("Ducker"),
                           {"ducker", {}, (parent != nullptr ? parent->getAbsolutePath() : ref::Path()) / id::Ducker},
                           dynamicsBackground())
    , knobs (relative (id::Threshold), relative (id::GainReduction), relative (id::Attack), relative (id::Release),
             ranges::threshold.minimum, ranges::threshold.maximum, ranges::duckerGainReduction.minimum,
             ranges::duckerGainReduction.maximum, ranges::duckerAttack.minimum, ranges::duckerAttack.maximum,
             ranges::duckerRelease.minimum, ranges::duckerRelease.maximum)
    , meters (channel)
    , graph (relativePaths ({id::InLevel, id::Gain, id::LeftLevel, id::RightLevel}), relative (id::Threshold), root,
             dynamics::duckerGainCurve, dynamics::duckerOutputCurve)
    , threshold (ref::Paths (id::Threshold, true), thresholdGrabOf (graph), thresholdHandleImage())
{
    // showDynamicsPanels adds the threshold handle after the graph, so the handle is in front of
    // it. It also lays everything out at once against the current bounds.
    showDynamicsPanels (*this, knobs, meters, graph, threshold);
}

DuckerComponent::~DuckerComponent() = default;

void DuckerComponent::resized()
{
    // Repeats the constructor's layout for the new size. Each panel's own resized then places its
    // contents.
    layOutDynamicsEditor (getLocalBounds(), knobs, meters, graph, threshold);
}
} // namespace sorvik::component
