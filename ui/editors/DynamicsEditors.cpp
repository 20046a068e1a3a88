/*
 * Shared helpers plus the compressor and expander editors. showDynamicsPanels and
 * layOutDynamicsEditor give every dynamics editor the same frame: the graph with its threshold
 * handle at the upper left, the knob row beneath, and the meter column to the right.
 * ScrollingGraphEditor builds its knobs, meters, graph and handle from one Setup.
 * CompressorComponent and ExpanderComponent only fill that Setup; the expander then narrows its
 * ratio knob's steps. The threshold handle reports grabs to the graph through the function
 * thresholdGrabOf returns.
 */
#include "ui/editors/DynamicsEditors.h"

#include "userdata/presets/ProcessorRanges.h"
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
    // Captures the graph by reference, so the function must not outlive that graph. In these
    // editors the handle is declared after the graph, so it is destroyed first.
    return [&graph] (bool grabbed) { graph.setThresholdActive (grabbed); };
}

void showDynamicsPanels (juce::Component& editor, juce::Component& knobs, juce::Component& meters, LevelGraph& graph,
                         juce::Component& thresholdHandle)
{
    // Later children sit in front. Adding the handle last puts it over the graph.
    editor.addAndMakeVisible (meters);
    editor.addAndMakeVisible (knobs);
    editor.addAndMakeVisible (graph);
    editor.addAndMakeVisible (thresholdHandle);
    // Lays out at once against the editor's current bounds; each editor's resized repeats this
    // call for later sizes.
    layOutDynamicsEditor (editor.getLocalBounds(), knobs, meters, graph, thresholdHandle);
}

void layOutDynamicsEditor (juce::Rectangle<int> bounds, juce::Component& knobs, juce::Component& meters,
                           LevelGraph& graph, juce::Component& thresholdHandle)
{
    auto area = bounds;
    // header is the height actually removed. It equals headerHeight unless the bounds are shorter,
    // and the graph's y below is derived from it.
    const int header = area.removeFromTop (PluginBaseComponent::headerHeight).getHeight();
    area.removeFromBottom (PluginBaseComponent::statusHeight);
    // The left 752 pixels hold the graph and knobs. Everything right of them, between header and
    // status strip, is the meter column.
    auto left = area.removeFromLeft (752);
    meters.setBounds (area);
    // The knob row takes the left column below its first 377 pixels under the header.
    left.removeFromTop (377);
    knobs.setBounds (left);

    // The graph sits at fixed editor coordinates, 92 from the left edge and 37 below the header,
    // regardless of the bounds' origin.
    graph.setBounds (92, header + 37, 588, 315);
    // The handle's size comes from its picture. thresholdHandleBounds turns that size, the graph's
    // rectangle and its level and threshold ranges into the handle's bounds.
    const auto handle = thresholdHandleImage().getBounds();
    thresholdHandle.setBounds (thresholdHandleBounds (graph.getBounds(), {handle.getWidth(), handle.getHeight()},
                                                      graph.getLevelMinimum(), graph.getLevelMaximum(),
                                                      graph.getThresholdMinimum(), graph.getThresholdMaximum()));
}

namespace
{
    presets::PresetsModel::Scope scopeOf (const char* tag, ref::Identity* parent, const juce::Identifier& processor)
    {
        // With no parent, the scope path is the processor identifier under a default ref::Path.
        const auto strip = parent != nullptr ? parent->getAbsolutePath() : ref::Path();
        return {tag, {}, strip / processor};
    }
} // namespace

//==============================================================================
ScrollingGraphEditor::ScrollingGraphEditor (ref::Identity* parent, DeviceRoot& root, const Setup& setup)
    : PluginBaseComponent (relative (setup.processor), parent, root, relative (id::Active),
                           juce::translate (setup.titleWord), scopeOf (setup.presetTag, parent, setup.processor),
                           dynamicsBackground())
    , knobs (relative (id::Threshold), relative (id::Ratio), relative (id::Attack), relative (id::Release),
             setup.ratioMaximum, setup.attackMaximum, setup.releaseMinimum, setup.compressorStyle, setup.decoupledRatio)
    , meters (relative (id::InLevel), relativePaths (setup.middleMeterPaths), relativePaths ({id::InLevel, id::Gain}),
              meterImages ("editor_meter_level"), meterImages (setup.middleMeterPicture),
              meterImages ("editor_meter_level"), setup.middleProvider,
              providerOf ([] (float in, float gain) { return in + gain; }), loadPicture ("editor_scale_ticks"),
              loadPicture ("editor_scale_numbers"), setup.captions, relative (setup.knobProperty), setup.knobMaximum,
              juce::translate ("dB"))
    , graph (relativePaths (setup.graphPaths), relative (id::Threshold), root, setup.curve, setup.curveColour)
    , threshold (ref::Paths (id::Threshold, true), thresholdGrabOf (graph), thresholdHandleImage())
{
    // All four members exist by now. The right meter built above shows InLevel plus Gain, so -12
    // dB in with -4 dB gain reads -16 dB.
    showDynamicsPanels (*this, knobs, meters, graph, threshold);
}

ScrollingGraphEditor::~ScrollingGraphEditor() = default;

void ScrollingGraphEditor::resized()
{
    // Same layout as the constructor's, recomputed whenever the editor's size changes.
    layOutDynamicsEditor (getLocalBounds(), knobs, meters, graph, threshold);
}

//==============================================================================
CompressorComponent::CompressorComponent (ref::Identity* parent, DeviceRoot& root)
    : ScrollingGraphEditor (parent, root,
                            {id::Compressor,
                             "Compressor",
                             "compressor",
                             ranges::compressorRatio.maximum,
                             ranges::compressorAttack.maximum,
                             ranges::compressorRelease.minimum,
                             true,
                             false,
                             {id::Gain, id::Makeup},
                             "editor_meter_gain_reduction",
                             providerOf ([] (float gain, float makeup) { return gain - makeup; }),
                             {juce::translate ("GR"), juce::translate ("Source"), juce::translate ("Out"),
                              juce::translate ("Makeup gain")},
                             id::Makeup,
                             ranges::compressorMakeup.maximum,
                             {id::InLevel, id::Gain, id::Makeup},
                             dynamics::compressorCurve,
                             colorid::kColorGainReduction})
{
}

CompressorComponent::~CompressorComponent() = default;

//==============================================================================
ExpanderComponent::ExpanderComponent (ref::Identity* parent, DeviceRoot& root)
    : ScrollingGraphEditor (parent, root,
                            {id::Expander,
                             "Expander",
                             "expander",
                             ranges::expanderRatio.maximum,
                             ranges::expanderAttack.maximum,
                             ranges::expanderRelease.minimum,
                             false,
                             true,
                             {id::Gain},
                             "editor_meter_expansion",
                             {},
                             {juce::translate ("Expansion"), juce::translate ("In"), juce::translate ("Out"),
                              juce::translate ("Maximum reduction")},
                             id::Reduction,
                             ranges::expanderReduction.maximum,
                             {id::InLevel, id::Gain, id::Threshold},
                             dynamics::expanderCurve,
                             colorid::kColorSecondaryAccent})
{
    // The device keeps whole ratios only: the knob steps by them, so what it shows is what the expander does.
    knobsPanel().ratioKnob().setRange (ranges::expanderRatio.minimum, ranges::expanderRatio.maximum, 1.0);
}

ExpanderComponent::~ExpanderComponent() = default;
} // namespace sorvik::component
