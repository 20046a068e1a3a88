#include "ui/editors/DynamicsEditors.h"

#include "app/presets/ProcessorRanges.h"
#include "tree/Identifiers.h"
#include "ui/Artwork.h"
#include "ui/editors/DynamicsCurves.h"

namespace sorvik::component
{
namespace ranges = presets::ranges;

MultiRes dynamicsBackground()
{
    return loadPicture ("editor_dynamics_background");
}

MultiRes thresholdHandleImage()
{
    return loadPicture ("editor_threshold_handle");
}

std::function<void (bool)> thresholdGrabOf (LevelGraph& graph)
{
    return [&graph] (bool grabbed) { graph.setThresholdActive (grabbed); };
}

void layOutDynamicsEditor (juce::Rectangle<int> bounds, juce::Component& knobs, juce::Component& meters,
                           LevelGraph& graph, juce::Component& thresholdHandle)
{
    auto area = bounds;
    const int header = area.removeFromTop (PluginBaseComponent::headerHeight).getHeight();
    area.removeFromBottom (PluginBaseComponent::statusHeight);
    auto left = area.removeFromLeft (752);
    meters.setBounds (area);
    left.removeFromTop (377);
    knobs.setBounds (left);

    graph.setBounds (92, header + 37, 588, 315);
    const auto handle = thresholdHandleImage().getBounds();
    thresholdHandle.setBounds (thresholdHandleBounds (graph.getBounds(), {handle.getWidth(), handle.getHeight()},
                                                      graph.getLevelMinimum(), graph.getLevelMaximum(),
                                                      graph.getThresholdMinimum(), graph.getThresholdMaximum()));
}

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

    presets::PresetsModel::Scope scopeOf (const char* tag, ref::Identity* parent, const juce::Identifier& processor)
    {
        const auto strip = parent != nullptr ? parent->getAbsolutePath() : ref::Path();
        return {tag, {}, strip / processor};
    }
} // namespace

//==============================================================================
CompressorComponent::CompressorComponent (ref::Identity* parent, DeviceRoot& root)
    : PluginBaseComponent (relative (id::Compressor), parent, root, relative (id::Active),
                           juce::translate ("Compressor"), scopeOf ("compressor", parent, id::Compressor),
                           dynamicsBackground())
    , knobs (relative (id::Threshold), relative (id::Ratio), relative (id::Attack), relative (id::Release),
             ranges::compressorRatio.maximum, ranges::compressorAttack.maximum, ranges::compressorRelease.minimum, true,
             false)
    , meters (relative (id::InLevel), relativePaths ({id::Gain, id::Makeup}), relativePaths ({id::InLevel, id::Gain}),
              meterImages ("editor_meter_level"), meterImages ("editor_meter_gain_reduction"),
              meterImages ("editor_meter_level"), providerOf ([] (float gain, float makeup) { return gain - makeup; }),
              providerOf ([] (float in, float gain) { return in + gain; }), loadPicture ("editor_scale_ticks"),
              loadPicture ("editor_scale_numbers"),
              {juce::translate ("GR"), juce::translate ("Source"), juce::translate ("Out"),
               juce::translate ("Makeup gain")},
              relative (id::Makeup), ranges::compressorMakeup.maximum, juce::translate ("dB"))
    , graph (relativePaths ({id::InLevel, id::Gain, id::Makeup}), relative (id::Threshold), root,
             dynamics::compressorCurve, colorid::kColorGainReduction)
    , threshold (ref::Paths (id::Threshold, true), thresholdGrabOf (graph), thresholdHandleImage())
{
    addAndMakeVisible (meters);
    addAndMakeVisible (knobs);
    addAndMakeVisible (graph);
    addAndMakeVisible (threshold);
    resized();
}

CompressorComponent::~CompressorComponent() = default;

void CompressorComponent::resized()
{
    layOutDynamicsEditor (getLocalBounds(), knobs, meters, graph, threshold);
}

//==============================================================================
ExpanderComponent::ExpanderComponent (ref::Identity* parent, DeviceRoot& root)
    : PluginBaseComponent (relative (id::Expander), parent, root, relative (id::Active), juce::translate ("Expander"),
                           scopeOf ("expander", parent, id::Expander), dynamicsBackground())
    , knobs (relative (id::Threshold), relative (id::Ratio), relative (id::Attack), relative (id::Release),
             ranges::expanderRatio.maximum, ranges::expanderAttack.maximum, ranges::expanderRelease.minimum, false,
             true)
    , meters (relative (id::InLevel), relativePaths ({id::Gain}), relativePaths ({id::InLevel, id::Gain}),
              meterImages ("editor_meter_level"), meterImages ("editor_meter_expansion"),
              meterImages ("editor_meter_level"), {}, providerOf ([] (float in, float gain) { return in + gain; }),
              loadPicture ("editor_scale_ticks"), loadPicture ("editor_scale_numbers"),
              {juce::translate ("Expansion"), juce::translate ("In"), juce::translate ("Out"),
               juce::translate ("Maximum reduction")},
              relative (id::Reduction), ranges::expanderReduction.maximum, juce::translate ("dB"))
    , graph (relativePaths ({id::InLevel, id::Gain, id::Threshold}), relative (id::Threshold), root,
             dynamics::expanderCurve, colorid::kColorSecondaryAccent)
    , threshold (ref::Paths (id::Threshold, true), thresholdGrabOf (graph), thresholdHandleImage())
{
    // The device keeps whole ratios only: the knob steps by them, so what it shows is what the expander does.
    knobs.ratioKnob().setRange (ranges::expanderRatio.minimum, ranges::expanderRatio.maximum, 1.0);

    addAndMakeVisible (meters);
    addAndMakeVisible (knobs);
    addAndMakeVisible (graph);
    addAndMakeVisible (threshold);
    resized();
}

ExpanderComponent::~ExpanderComponent() = default;

void ExpanderComponent::resized()
{
    layOutDynamicsEditor (getLocalBounds(), knobs, meters, graph, threshold);
}
} // namespace sorvik::component
