#pragma once

#include "ui/ColourIds.h"
#include "ui/ComponentIdentity.h"
#include "ui/Panels.h"
#include "ui/editors/ControlPoint.h"
#include "ui/editors/EqualizerResponse.h"

#include <array>
#include <functional>
#include <memory>

namespace sorvik::component
{
/**
    The equaliser's combined response over the grid of the editor's background, with a handle and an info tip per
    band on top. It draws only the curve (the grid is the background's); the curve is recomputed at the next paint
    after any of its bound values changed, and redrawn as it is for any other repaint.

    Bound paths, after an empty one that stands the graph at its parent's place in the tree: for each band its
    Frequency, Q, Gain, Type and Enabled, then the device's sample rate.
*/
class ResponseGraph : public Component, public ref::ComponentIdentity<ref::ListeningPropertyBinder>
{
public:
    using Parameters = EqualizerParameters;
    using Curve = ResponseCurve;
    using CurveFunction = std::function<void (Curve&, const Parameters&)>;

    static constexpr std::size_t bandCount = 4;
    static constexpr std::size_t pathsPerBand = 5;

    ResponseGraph (ref::Paths paths, GraphRanges ranges, CurveFunction curveFunction, colorid::ColorIds curveColour,
                   float lineWidth, bool fillBackground, bool drawBorder);
    ~ResponseGraph() override;

    /** The handle of band 0 to 3. */
    ControlPoint& handle (std::size_t band) { return *handles[band]; }
    ControlPointInfoTip& tip (std::size_t band) { return *tips[band]; }

    /** The curve as last computed. */
    const Curve& curve() const noexcept { return points; }

    /** The band settings as the bound properties hold them now. */
    Parameters readParameters() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;

private:
    Curve points;
    GraphRanges ranges;
    float lineWidth;
    CurveFunction function;
    juce::Colour background, border, curveColour;
    bool dirty = true;
    bool fillBackground;
    bool drawBorder;
    std::array<std::unique_ptr<ControlPoint>, bandCount> handles;
    std::array<std::unique_ptr<ControlPointInfoTip>, bandCount> tips;
};
} // namespace sorvik::component
