/*
 * Implements the scrolling level graphs. LevelGraph reads its bound levels on each due tick, with
 * a missing or NaN one read as nullopt, hands them to the subclass's takeSamples and repaints. Its
 * paint fills the background, has the subclass draw its curves at the clock's time, draws the
 * threshold line and asks for the next paint. ScrollingGraph keeps an input curve and a computed
 * curve from three levels; DuckerScrollingGraph keeps three curves from four levels. valueChanged
 * flags an early sample and keeps the threshold.
 */
#include "ui/editors/ScrollingGraph.h"

#include <cmath>

namespace sorvik::component
{
namespace
{
    // Linear search by equality: the first match wins, and paths.size() means no match.
    std::size_t indexOfPath (const ref::Paths& paths, const ref::Path& path)
    {
        for (std::size_t i = 0; i < paths.size(); ++i)
            if (paths[i] == path)
                return i;
        return paths.size();
    }

    /** How much of the accent colour the filled curve keeps over the background. */
    juce::Colour fillOf (juce::Colour accent, juce::Colour background)
    {
        // Mixes three quarters of the background into the accent, so the fill keeps a quarter of
        // the accent.
        return accent.interpolatedWith (background, 0.75f);
    }
} // namespace

// The threshold's index is looked up in this->paths, the list held by the ComponentIdentity base
// after addedUncontained has added the threshold path or found it there. Bases are built before
// members, so that list is ready here. The first count entries stay the levels.
LevelGraph::LevelGraph (ref::Paths paths, const ref::Path& thresholdPath, DeviceRoot& root, std::size_t count)
    : ComponentIdentity (paths.addedUncontained (thresholdPath))
    , DeviceRootReferrer (root)
    , clock ([] { return juce::Time::getMillisecondCounter(); })
    , valueCount (count)
    , thresholdIndex (indexOfPath (this->paths, thresholdPath))
    , registration (root.distributor, *this)
{
    // Opaque is right because paint always fills the whole area first. The colours are read once,
    // here.
    setOpaque (true);
    background = findColour (colorid::kColorPanelBackground);
    thresholdColour = findColour (colorid::kColorGraphThreshold);
    accent = findColour (colorid::kColorAccent);
}

LevelGraph::~LevelGraph() = default;

void LevelGraph::setClock (Clock newClock)
{
    clock = std::move (newClock);
}

void LevelGraph::setThresholdActive (bool active)
{
    // Only a real change repaints, so a repeated press or release costs nothing.
    if (active == thresholdActive)
        return;
    thresholdActive = active;
    repaint();
}

float LevelGraph::thresholdLineY() const
{
    const auto h = static_cast<float> (getHeight());
    // Maps the threshold linearly from floorDb..topDb onto height..0, rounds to a whole row, then
    // moves half a pixel up to the row's centre. Example: height 66 and threshold −60 give 66 −
    // 66·6/66 = 60, so y = 59.5.
    return static_cast<float> (juce::roundToInt (h - h * (threshold - floorDb) / (topDb - floorDb))) - 0.5f;
}

std::optional<float> LevelGraph::level (std::size_t index) const
{
    auto* property = getProperty (index);
    if (property == nullptr)
        return std::nullopt;
    const auto value = static_cast<float> (static_cast<double> (property->getValueObject().getValue()));
    // NaN is treated as a missing level, just like an unbound property.
    return std::isnan (value) ? std::nullopt : std::optional<float> (value);
}

void LevelGraph::tick()
{
    if (ListeningPropertyBinder::properties.empty())
        return;

    const auto now = clock();
    // isSampleDue judges from the timing curve's newest sample, now and the pending flag. The flag
    // is cleared only once a sample is actually taken.
    if (! isSampleDue (timingCurve(), now, sampleNow))
        return;
    sampleNow = false;
    // One slot per level, so the subclass indexes levels[0] to levels[valueCount − 1].
    std::vector<std::optional<float>> levels (valueCount);
    for (std::size_t i = 0; i < valueCount; ++i)
        levels[i] = level (i);
    takeSamples (now, levels);
    repaint();
}

void LevelGraph::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.fillAll (background);
    // The clock is read at paint time, so curves are placed by their samples' age now rather than
    // at the last tick.
    drawCurves (g, area, clock());

    // On a pixel's centre: the thin line is one row, the held one that row and half of each neighbour.
    const float y = thresholdLineY();
    g.setColour (thresholdColour);
    g.drawLine (0.0f, y, area.getWidth(), y, thresholdActive ? 2.0f : 1.0f);

    // Drawn again with the next frame: between samples the curves slide left with the time that passes.
    repaint();
}

void LevelGraph::resized()
{
    repaint();
}

void LevelGraph::valueChanged (juce::Value& value)
{
    // A change of the first three levels is sampled at the next tick (the ducker's fourth waits its turn).
    const auto index = indexOf (value);
    if (! index || *index < 3)
        sampleNow = true;
    if (index && *index == thresholdIndex)
    {
        threshold = static_cast<float> (static_cast<double> (value.getValue()));
        // A NaN threshold falls back to the bottom of the threshold's range.
        if (std::isnan (threshold))
            threshold = thresholdMinimum;
        repaint();
    }
}

//==============================================================================
ScrollingGraph::ScrollingGraph (ref::Paths paths, const ref::Path& thresholdPath, DeviceRoot& root,
                                CurveFunction curveFunction, colorid::ColorIds curveColourId)
    : LevelGraph (std::move (paths), thresholdPath, root, 3)
    , function (std::move (curveFunction))
    , curveColour (findColour (curveColourId))
{
}

ScrollingGraph::~ScrollingGraph() = default;

void ScrollingGraph::takeSamples (std::uint32_t now, const std::vector<std::optional<float>>& levels)
{
    input.add (now, orFloor (levels[0]));
    const bool complete = levels[0] && levels[1] && levels[2];
    // The computed curve needs all three levels and a function; otherwise it rests at the floor
    // like a missing level.
    computed.add (now, complete && function ? function (*levels[0], *levels[1], *levels[2]) : floorDb);
}

void ScrollingGraph::drawCurves (juce::Graphics& g, const juce::Rectangle<float>& area, std::uint32_t now)
{
    // The filled curve goes first so that the line drawn after it stays visible over the fill.
    input.drawCurve (g, area, now, accent, 1.5f, true, fillOf (accent, background));
    computed.drawCurve (g, area, now, curveColour, 1.0f, false, {});
}

//==============================================================================
DuckerScrollingGraph::DuckerScrollingGraph (ref::Paths paths, const ref::Path& thresholdPath, DeviceRoot& root,
                                            TwoLevelFunction twoLevels, ThreeLevelFunction threeLevels)
    : LevelGraph (std::move (paths), thresholdPath, root, 4)
    , f2 (std::move (twoLevels))
    , f3 (std::move (threeLevels))
    , colourA (findColour (colorid::kColorSecondaryAccent))
    , colourB (findColour (colorid::kColorGainReduction))
{
}

DuckerScrollingGraph::~DuckerScrollingGraph() = default;

void DuckerScrollingGraph::takeSamples (std::uint32_t now, const std::vector<std::optional<float>>& levels)
{
    a.add (now, orFloor (levels[0]));
    // Curve B needs levels 0 and 1 plus f2, and curve C needs levels 1 to 3 plus f3. Each one
    // falls to the floor on its own.
    b.add (now, levels[0] && levels[1] && f2 ? f2 (*levels[0], *levels[1]) : floorDb);
    c.add (now, levels[1] && levels[2] && levels[3] && f3 ? f3 (*levels[1], *levels[2], *levels[3]) : floorDb);
}

void DuckerScrollingGraph::drawCurves (juce::Graphics& g, const juce::Rectangle<float>& area, std::uint32_t now)
{
    // The filled curve C is drawn first, and A and B are drawn over it.
    c.drawCurve (g, area, now, accent, 1.5f, true, fillOf (accent, background));
    a.drawCurve (g, area, now, colourA, 1.0f, false, {});
    b.drawCurve (g, area, now, colourB, 1.0f, false, {});
}
} // namespace sorvik::component
