#pragma once

#include "ui/DeviceRoot.h"
#include "ui/ColourIds.h"
#include "ui/ComponentIdentity.h"
#include "ui/Panels.h"
#include "ui/editors/LevelHistory.h"

#include <functional>

namespace sorvik::component
{
/**
    What the scrolling level graphs share: they sample bound levels on the page's tick (at once when one of the
    levels changed, else every 101 ms), keep a short history per curve, draw each curve against the age of its
    samples so that it scrolls smoothly, and draw the threshold as a horizontal line, thicker while its handle is
    held. A missing level reads as the level axis's floor. Each paint asks for the next, so that the graph redraws
    itself continuously while it is visible and its curves slide left at a steady speed between samples, also while
    the page's tick is stopped; a sample repaints it too. Only the graph repaints.
*/
class LevelGraph : public Component,
                   public ref::ComponentIdentity<ref::ListeningPropertyBinder>,
                   public DeviceRootReferrer,
                   public Distributor::Listener
{
public:
    static constexpr float floorDb = -66.0f;
    static constexpr float topDb = 0.0f;

    ~LevelGraph() override;

    /** The threshold's range, bottom and top: where the editors place the threshold handle over the graph. */
    float getThresholdMinimum() const noexcept { return thresholdMinimum; }
    float getThresholdMaximum() const noexcept { return thresholdMaximum; }
    float getThreshold() const noexcept { return threshold; }

    /** The bottom and top of the level axis. */
    float getLevelMinimum() const noexcept { return floorDb; }
    float getLevelMaximum() const noexcept { return topDb; }

    bool isThresholdActive() const noexcept { return thresholdActive; }
    /** Set while the user holds the threshold handle; repaints when it changes. */
    void setThresholdActive (bool active);

    /** The row the threshold line is drawn on (a pixel centre). */
    float thresholdLineY() const;

    /** The millisecond counter the graph stamps and ages its samples by; the framework's unless replaced. */
    using Clock = std::function<std::uint32_t()>;
    void setClock (Clock clock);

    void tick() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;

protected:
    /**
        paths: the levels the curves read (valueCount of them), then the threshold's path is added unless it is
        among them already.
    */
    LevelGraph (ref::Paths paths, const ref::Path& thresholdPath, DeviceRoot& root, std::size_t valueCount);

    /** Takes one sample of every curve from the levels read now (a missing one as nullopt). */
    virtual void takeSamples (std::uint32_t now, const std::vector<std::optional<float>>& levels) = 0;

    /** Draws the curves into the area, as they stand at now. */
    virtual void drawCurves (juce::Graphics& g, const juce::Rectangle<float>& area, std::uint32_t now) = 0;

    /** The curve whose newest sample decides when the next one is due. */
    virtual const LevelHistory& timingCurve() const = 0;

    /** The level, or the floor when it is missing: a curve without its level rests at the bottom. */
    static float orFloor (const std::optional<float>& level) { return level.value_or (floorDb); }

    juce::Colour background, thresholdColour, accent;

private:
    std::optional<float> level (std::size_t index) const;

    Clock clock;
    std::size_t valueCount;
    std::size_t thresholdIndex;
    float thresholdMinimum = -60.0f;
    float thresholdMaximum = -1.0f;
    float threshold = -60.0f;
    bool thresholdActive = false;
    bool sampleNow = true;
    Distributor::Registration registration;
};

/**
    The compressor's and expander's graph: the input level (bound value 0) filled, and a second curve computed from
    bound values 0, 1 and 2 by the editor's function.
*/
class ScrollingGraph : public LevelGraph
{
public:
    using Curve = LevelHistory;
    using CurveFunction = std::function<float (float, float, float)>;

    ScrollingGraph (ref::Paths paths, const ref::Path& thresholdPath, DeviceRoot& root, CurveFunction function,
                    colorid::ColorIds curveColour);
    ~ScrollingGraph() override;

    const Curve& inputCurve() const noexcept { return input; }
    const Curve& functionCurve() const noexcept { return computed; }

private:
    void takeSamples (std::uint32_t now, const std::vector<std::optional<float>>& levels) override;
    void drawCurves (juce::Graphics& g, const juce::Rectangle<float>& area, std::uint32_t now) override;
    const LevelHistory& timingCurve() const override { return input; }

    Curve input{floorDb, topDb};
    Curve computed{floorDb, topDb};
    CurveFunction function;
    juce::Colour curveColour;
};

/**
    The ducker's graph over four bound values (InLevel, Gain, LeftLevel, RightLevel): curve A the trigger's level,
    curve B f2(p0, p1) the ducker's gain, and curve C f3(p1, p2, p3) the strip's level after the ducker, filled.
*/
class DuckerScrollingGraph : public LevelGraph
{
public:
    using Curve = LevelHistory;
    using TwoLevelFunction = std::function<float (float, float)>;
    using ThreeLevelFunction = std::function<float (float, float, float)>;

    DuckerScrollingGraph (ref::Paths paths, const ref::Path& thresholdPath, DeviceRoot& root, TwoLevelFunction f2,
                          ThreeLevelFunction f3);
    ~DuckerScrollingGraph() override;

    const Curve& curveA() const noexcept { return a; }
    const Curve& curveB() const noexcept { return b; }
    const Curve& curveC() const noexcept { return c; }

private:
    void takeSamples (std::uint32_t now, const std::vector<std::optional<float>>& levels) override;
    void drawCurves (juce::Graphics& g, const juce::Rectangle<float>& area, std::uint32_t now) override;
    const LevelHistory& timingCurve() const override { return a; }

    Curve a{floorDb, topDb};
    Curve b{floorDb, topDb};
    Curve c{floorDb, topDb};
    TwoLevelFunction f2;
    ThreeLevelFunction f3;
    juce::Colour colourA, colourB;
};
} // namespace sorvik::component
