/*
 * Draws an equaliser response curve from bound property values. The constructor puts an empty path
 * first, followed by each band's paths and then the sample rate, and it builds a handle and a
 * hidden tip for each band. valueChanged only marks the curve stale. paint then recomputes the
 * points through the curve function and strokes them scaled to the graph ranges.
 */
#include "ui/editors/ResponseGraph.h"

#include "ui/Artwork.h"

namespace sorvik::component
{
namespace
{
    // Slot 0 is the graph's own place, band b starts at 1 + b * pathsPerBand with frequency, Q,
    // gain, type and enabled, and the sample rate follows the last band.
    constexpr std::size_t sampleRateIndex = 1 + ResponseGraph::bandCount * ResponseGraph::pathsPerBand;

    /** The handle's highest gain while dragged: above it a band would leave the graph's useful part. */
    constexpr float dragGainCeiling = 10.0f;

    ref::Paths withOwnPlaceFirst (ref::Paths paths)
    {
        // The empty first path shifts the caller's paths so that the band slots start at 1.
        paths.insert (paths.begin(), ref::Path());
        return paths;
    }

    ControlPoint::ImageSet handleImages()
    {
        return {loadPicture ("eq_handle_normal"), loadPicture ("eq_handle_active"), loadPicture ("eq_handle_disabled")};
    }
} // namespace

ResponseGraph::ResponseGraph (ref::Paths paths, GraphRanges graphRanges, CurveFunction curveFunction,
                              colorid::ColorIds curveColourId, float width, bool fill, bool frame)
    : ComponentIdentity (withOwnPlaceFirst (std::move (paths)))
    , ranges (graphRanges)
    , lineWidth (width)
    , function (std::move (curveFunction))
    , fillBackground (fill)
    , drawBorder (frame)
{
    const auto& all = this->paths;
    // Paths beyond the given list come back empty, so a short list still yields every handle.
    const auto pathAt = [&all] (std::size_t i) { return i < all.size() ? all[i] : ref::Path(); };
    for (std::size_t band = 0; band < bandCount; ++band)
    {
        const auto first = 1 + band * pathsPerBand;
        // Frequency, Q, Gain and Enabled; the handle and the tip do not need the type.
        const ref::Paths bandPaths{pathAt (first), pathAt (first + 1), pathAt (first + 2), pathAt (first + 4)};
        tips[band] = std::make_unique<ControlPointInfoTip> (bandPaths);
        handles[band] = std::make_unique<ControlPoint> (bandPaths, juce::translate (juce::String (band + 1)), ranges,
                                                        dragGainCeiling, tips[band].get(), handleImages());
    }

    setOpaque (fillBackground);
    background = findColour (colorid::kColorPanelBackground);
    border = findColour (colorid::kColorGraphBorder);
    curveColour = findColour (curveColourId);

    for (auto& h : handles)
        addAndMakeVisible (*h);
    for (auto& t : tips)
        addChildComponent (*t); // shown while its handle is worked on
}

ResponseGraph::~ResponseGraph() = default;

ResponseGraph::Parameters ResponseGraph::readParameters() const
{
    const auto read = [this] (std::size_t index) -> juce::var
    {
        auto* property = getProperty (index);
        // An unbound property reads as 0: a frequency of 0 and a disabled band.
        return property != nullptr ? property->getValueObject().getValue() : juce::var (0);
    };

    Parameters p;
    for (std::size_t band = 0; band < bandCount; ++band)
    {
        const auto first = 1 + band * pathsPerBand;
        auto& b = p.bands[band];
        b.frequency = static_cast<double> (read (first));
        b.q = static_cast<double> (read (first + 1));
        b.gain = static_cast<double> (read (first + 2));
        // The type goes through int before the narrowing to 8 bits.
        b.type = static_cast<std::uint8_t> (static_cast<int> (read (first + 3)));
        b.enabled = static_cast<bool> (read (first + 4));
    }
    p.sampleRate = static_cast<double> (read (sampleRateIndex));
    return p;
}

void ResponseGraph::paint (juce::Graphics& g)
{
    // Before any property is bound, nothing is drawn.
    if (ListeningPropertyBinder::properties.empty())
        return;

    // The points are recomputed only when a value changed since the last paint, property 1 is
    // bound and a function is set. Otherwise the previous points are drawn again.
    if (dirty && ListeningPropertyBinder::properties.size() >= 2 && getProperty (1) != nullptr && function)
    {
        function (points, readParameters());
        dirty = false;
    }

    if (fillBackground)
        g.fillAll (background);
    if (drawBorder)
    {
        g.setColour (border);
        g.drawRect (getLocalBounds().toFloat(), 1.0f);
    }
    // Without points, only the background and the border appear.
    if (points.empty())
        return;

    g.setColour (curveColour);
    // The curve is stroked with mitered joins and butt caps.
    g.strokePath (responsePath (points, ranges, static_cast<float> (getWidth()), static_cast<float> (getHeight())),
                  juce::PathStrokeType (lineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void ResponseGraph::resized()
{
    if (ListeningPropertyBinder::properties.empty())
        return;
    // The handles place themselves again for the new size.
    for (auto& h : handles)
        h->reposition();
    repaint();
}

void ResponseGraph::valueChanged (juce::Value&)
{
    // Several changes before one paint compute the curve once, because the work waits for the next
    // paint.
    dirty = true;
    repaint();
}
} // namespace sorvik::component
