#include "ui/editors/DuckerComponent.h"

#include "app/presets/ProcessorRanges.h"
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
    ref::Path relative (const juce::Identifier& name)
    {
        return ref::Path (name, true);
    }

    ref::Paths relativePaths (std::initializer_list<juce::Identifier> names)
    {
        ref::Paths paths;
        for (const auto& name : names)
            paths.push_back (relative (name));
        return paths;
    }

    Knob duckerKnob (const ref::Path& path, double minimum, double maximum, const juce::String& unit,
                     std::function<Knob::ValueDisplay (double)> formatter = {})
    {
        return Knob (ControlId::none, ref::Paths{path}, editorKnobFace(), minimum, maximum, 33.0f, 2.7f, true,
                     fonts::Default (16.0f), std::move (formatter), unit, {});
    }

    SorvikBitfieldButton triggerButton (unsigned char mask)
    {
        return SorvikBitfieldButton (ref::Paths (id::DuckerButtons, true), mask,
                                     SorvikTextButton::SorvikStyle::BlueToggle, {}, fonts::Default (13.0f));
    }

    /** The buttons' texts are the sources' names as the interface labels them, not translated. */
    void setTextIfChanged (juce::Button& button, const juce::String& text)
    {
        if (button.getButtonText() != text)
            button.setButtonText (text);
    }
} // namespace

//==============================================================================
DuckerKnobsPanel::DuckerKnobsPanel (ref::Path thresholdPath, ref::Path reductionPath, ref::Path attackPath,
                                    ref::Path releasePath, double thresholdMinimum, double thresholdMaximum,
                                    double reductionMinimum, double reductionMaximum, double attackMinimum,
                                    double attackMaximum, double releaseMinimum, double releaseMaximum)
    : Panel (MultiRes(), false)
    , threshold (duckerKnob (thresholdPath, thresholdMinimum, thresholdMaximum, juce::translate ("dB")))
    , reduction (duckerKnob (reductionPath, reductionMinimum, reductionMaximum, juce::translate ("dB")))
    , attack (duckerKnob (attackPath, attackMinimum, attackMaximum, {}, timeDisplay))
    , release (duckerKnob (releasePath, releaseMinimum, releaseMaximum, {}, timeDisplay))
{
    setUpCaption (thresholdCaption, juce::translate ("Threshold"), true);
    setUpCaption (reductionCaption, juce::translate ("Gain reduction"), true);
    setUpCaption (attackCaption, juce::translate ("Attack"), true);
    setUpCaption (releaseCaption, juce::translate ("Release"), true);
    for (auto* caption : {&thresholdCaption, &reductionCaption, &attackCaption, &releaseCaption})
        addAndMakeVisible (*caption);
    for (auto* knob : {&threshold, &reduction, &attack, &release})
        addAndMakeVisible (*knob);
}

DuckerKnobsPanel::~DuckerKnobsPanel() = default;

void DuckerKnobsPanel::resized()
{
    juce::Label* captions[4] = {&thresholdCaption, &reductionCaption, &attackCaption, &releaseCaption};
    juce::Component* knobs[4] = {&threshold, &reduction, &attack, &release};
    layOutDynamicsKnobRow (getLocalBounds(), captions, knobs);
}

//==============================================================================
DuckerMeterPanel::DuckerMeterPanel (eDuckerChannel channel)
    : Panel (MultiRes(), false)
    , source (relativePaths ({id::InLevel}), meterImages ("editor_meter_level"), {}, false)
    , gainReduction (
          relativePaths ({id::Gain}), meterImages ("editor_meter_gain_reduction"),
          [] (Meter& meter)
          {
              auto* gain = meter.getProperty (0);
              return gain != nullptr ? static_cast<float> (static_cast<double> (gain->getValueObject().getValue()))
                                     : dynamics::meterFloorDb;
          },
          true)
    , output (
          relativePaths ({id::LeftLevel, id::RightLevel, id::Gain}), meterImages ("editor_meter_level"),
          [] (Meter& meter)
          {
              float level[3];
              for (std::size_t i = 0; i < 3; ++i)
              {
                  auto* property = meter.getProperty (i);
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
    addAndMakeVisible (input1Trigger);
    addAndMakeVisible (input2Trigger);
    // A buttonless source is neither shown nor bound: binding walks the children.
    if (channel != mobileIn)
        addAndMakeVisible (mobileInTrigger);
    if (channel != auxIn)
        addAndMakeVisible (auxInTrigger);
}

DuckerMeterPanel::~DuckerMeterPanel() = default;

void DuckerMeterPanel::resized()
{
    auto area = getLocalBounds();
    area.removeFromTop (20);
    const auto meterArea = area.removeFromTop (340);
    const int x0 = (getWidth() - 124) / 2;
    const int y0 = meterArea.getY() + (meterArea.getHeight() - 293) / 2;

    Label::setBoundsAndAdjustTopCenter (grCaption, {x0, y0 - 32, 124, 293});
    source.setBounds (x0, y0, 13, 293);
    gainReduction.setBounds (x0 + 55, y0, 13, 293);
    output.setBounds (x0 + 111, y0, 13, 293);
    const auto ls = leftScale.getImage().getBounds();
    const auto rs = rightScale.getImage().getBounds();
    leftScale.setBounds (x0 + 17, y0 + (293 - ls.getHeight()) / 2, ls.getWidth(), ls.getHeight());
    rightScale.setBounds (x0 + 100 - rs.getWidth(), y0 + (293 - rs.getHeight()) / 2, rs.getWidth(), rs.getHeight());
    Label::setBoundsAndAdjustTopCenter (sourceCaption, {x0, y0 + 301, 13, 293});
    Label::setBoundsAndAdjustTopCenter (outCaption, {x0 + 111, y0 + 301, 13, 293});

    auto buttons = area.removeFromBottom (140);
    buttons.removeFromTop (20);
    Label::setBoundsAndAdjustTopCenter (buttonsCaption, buttons.removeFromTop (30));
    const int row1 = buttons.removeFromTop (30).getY();
    const int row2 = row1 + 30;
    input1Trigger.setBounds (15, row1, 80, 25);
    input2Trigger.setBounds (100, row1, 80, 25);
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
    addAndMakeVisible (meters);
    addAndMakeVisible (knobs);
    addAndMakeVisible (graph);
    addAndMakeVisible (threshold);
    resized();
}

DuckerComponent::~DuckerComponent() = default;

void DuckerComponent::resized()
{
    layOutDynamicsEditor (getLocalBounds(), knobs, meters, graph, threshold);
}
} // namespace sorvik::component
