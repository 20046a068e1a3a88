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

/** Adds a dynamics editor's panels in front of its frame (the threshold handle in front of the graph) and lays them
 * out. */
void showDynamicsPanels (juce::Component& editor, juce::Component& knobs, juce::Component& meters, LevelGraph& graph,
                         juce::Component& thresholdHandle);

/**
    Lays out a dynamics editor's panels inside its frame: the graph over the left column with its threshold handle,
    the knob row below the graph area, the meter column right of x 752.
*/
void layOutDynamicsEditor (juce::Rectangle<int> bounds, juce::Component& knobs, juce::Component& meters,
                           LevelGraph& graph, juce::Component& thresholdHandle);

/**
    What the compressor and expander editors share: their level graph (the input level filled, a second curve of the
    processor, the threshold), the threshold handle, the knob row and the meter column. The two editors differ only
    in what they bind and show, given as a Setup.
*/
class ScrollingGraphEditor : public PluginBaseComponent
{
public:
    struct Setup
    {
        juce::Identifier processor; // the group below the strip: Compressor or Expander
        const char* titleWord;
        const char* presetTag;
        double ratioMaximum, attackMaximum, releaseMinimum;
        bool compressorStyle, decoupledRatio;
        std::initializer_list<juce::Identifier> middleMeterPaths;
        const char* middleMeterPicture;
        PluginInOutMetersPanel::Provider middleProvider;
        PluginInOutMetersPanel::Captions captions;
        juce::Identifier knobProperty;
        double knobMaximum;
        std::initializer_list<juce::Identifier> graphPaths;
        ScrollingGraph::CurveFunction curve;
        colorid::ColorIds curveColour;
    };

    ScrollingGraphEditor (ref::Identity* parent, DeviceRoot& root, const Setup& setup);
    ~ScrollingGraphEditor() override;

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
    The compressor of a Kordan 6 input: input level and gain reduction over time, threshold, ratio, attack and
    release, and the meters of source, gain reduction and output with the make-up gain. Bound below the input's
    Compressor group.
*/
class CompressorComponent : public ScrollingGraphEditor
{
public:
    CompressorComponent (ref::Identity* parent, DeviceRoot& root);
    ~CompressorComponent() override;
};

/**
    The expander of a Kordan 6 input: as the compressor's editor, with the expander's ratio (whole ratios, "1:2"),
    the expansion meter and the maximum-reduction knob. Bound below the input's Expander group.
*/
class ExpanderComponent : public ScrollingGraphEditor
{
public:
    ExpanderComponent (ref::Identity* parent, DeviceRoot& root);
    ~ExpanderComponent() override;
};
} // namespace sorvik::component
