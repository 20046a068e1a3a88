#pragma once

#include "ui/editors/EqualizerResponse.h"

#include <juce_graphics/juce_graphics.h>

namespace sorvik::component
{
/**
    Where a band's handle sits on the response graph and which band settings a handle position stands for: the
    frequency across on a logarithmic scale, the gain up. Both directions use the graph's ranges and size, so a
    handle placed from the band's values and read back gives those values again, to within a pixel.
*/
class BandHandleGeometry
{
public:
    BandHandleGeometry (GraphRanges ranges, float graphWidth, float graphHeight)
        : r (ranges)
        , width (graphWidth)
        , height (graphHeight)
    {
    }

    /**
        The handle's centre for the band's frequency and gain: a frequency outside the graph's span lies outside the
        graph, one of 0 Hz or less (a band the device has not reported yet) at the left edge.
    */
    juce::Point<float> centreFor (double frequency, double gain) const;

    /** The handle's bounds for its size, centred on centreFor() rounded to whole pixels (halves to even). */
    juce::Rectangle<int> boundsFor (double frequency, double gain, int handleWidth, int handleHeight) const;

    /** The frequency at a centre's x (half a pixel past an edge is a little beyond the graph's span). */
    double frequencyAt (float centreX) const;

    /** The gain at a centre's y. */
    double gainAt (float centreY) const;

    /** The height of a gain on the graph, from the top, rounded to a whole pixel (halves to even). */
    int rowOf (float gain) const;

    /** The band settings a dragged handle's bounds stand for: its centre is x + w/2, y + h/2. */
    juce::Point<double> valuesAt (juce::Rectangle<int> handleBounds) const;

private:
    GraphRanges r;
    float width;
    float height;
};

/** What Q a Command-drag gives: up raises it by perPixel per pixel; held to lowest .. highest. */
float qAfterVerticalDrag (float startQ, float pixelsDown, float perPixel, float lowest, float highest);

/** What Q a turn of the mouse wheel gives; held to lowest .. highest. */
float qAfterWheel (float currentQ, float wheelDeltaY, bool reversed, float factor, float lowest, float highest);
} // namespace sorvik::component
