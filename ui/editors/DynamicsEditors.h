#pragma once

#include "ui/editors/DynamicsPanels.h"
#include "ui/editors/PluginBaseComponent.h"
#include "ui/editors/ScrollingGraph.h"
#include "ui/widgets/InvisibleVertSlider.h"

namespace sorvik::component
{
/** The background of the compressor, expander and ducker editors: the level graph's scale, 0 dB to minus infinity. */
MultiRes dynamicsBackground();

/** The picture of the threshold handle over a dynamics editor's level graph. */
MultiRes thresholdHandleImage();

/** What the threshold handle tells the graph: while it is held the threshold line thickens. */
std::function<void (bool)> thresholdGrabOf (LevelGraph& graph);

/**
    Lays out a dynamics editor's panels inside its frame: the graph over the left column with its threshold handle,
    the knob row below the graph area, the meter column right of x 752.
*/
void layOutDynamicsEditor (juce::Rectangle<int> bounds, juce::Component& knobs, juce::Component& meters,
                           LevelGraph& graph, juce::Component& thresholdHandle);

/**
    The compressor of a Kordan 6 input: its level graph (input level, gain reduction, threshold), the threshold
    handle, the knobs for threshold, ratio, attack and release, and the meters of source, gain reduction and output
    with the make-up gain knob. Bound below the input's Compressor group.
*/
class CompressorComponent : public PluginBaseComponent
{
public:
    CompressorComponent (ref::Identity* parent, DeviceRoot& root);
    ~CompressorComponent() override;

    void resized() override;

    PluginKnobsPanel& knobsPanel() noexcept { return knobs; }
    PluginInOutMetersPanel& metersPanel() noexcept { return meters; }
    ScrollingGraph& levelGraph() noexcept { return graph; }
    InvisibleVertSlider& thresholdHandle() noexcept { return threshold; }

private:
    PluginKnobsPanel knobs;
    PluginInOutMetersPanel meters;
    ScrollingGraph graph;
    InvisibleVertSlider threshold;
};

/**
    The expander of a Kordan 6 input: as the compressor's editor, with the expander's ratio (whole ratios, "1:2"),
    the expansion meter and the maximum-reduction knob. Bound below the input's Expander group.
*/
class ExpanderComponent : public PluginBaseComponent
{
public:
    ExpanderComponent (ref::Identity* parent, DeviceRoot& root);
    ~ExpanderComponent() override;

    void resized() override;

    PluginKnobsPanel& knobsPanel() noexcept { return knobs; }
    PluginInOutMetersPanel& metersPanel() noexcept { return meters; }
    ScrollingGraph& levelGraph() noexcept { return graph; }
    InvisibleVertSlider& thresholdHandle() noexcept { return threshold; }

private:
    PluginKnobsPanel knobs;
    PluginInOutMetersPanel meters;
    ScrollingGraph graph;
    InvisibleVertSlider threshold;
};
} // namespace sorvik::component
