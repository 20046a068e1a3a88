#pragma once

#include "ui/ComponentIdentity.h"
#include "ui/Panels.h"
#include "ui/editors/BandHandleGeometry.h"
#include "ui/widgets/ComponentBoundsConstrainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component
{
class ControlPointInfoTip;

/** How a band handle sets its Q and what its double-click does. */
struct ControlPointQSettings
{
    float perPixel = 0.01f; // Q change per pixel of vertical Command-drag
    float doubleClickGain = 0.0f;
    float wheelFactor = 1.0f;
    float lowest = 0.1f;
    float highest = 10.0f;
};

/**
    The handle of one equaliser band on the response graph: it sits at the band's frequency (across) and gain (up).
    Dragging it sets both; a Command-drag or the mouse wheel sets the band's Q; a double-click sets the gain back to
    0 dB. Bound, in order, to the band's Frequency, Q, Gain and Enabled.
*/
class ControlPoint : public Component, public ref::ComponentIdentity<ref::ListeningPropertyBinder>
{
public:
    struct ImageSet
    {
        MultiRes normal;
        MultiRes active;   // while dragged
        MultiRes disabled; // while the band is off
    };

    using QSettings = ControlPointQSettings;

    ControlPoint (ref::Paths paths, const juce::String& text, GraphRanges ranges, float dragGainCeiling,
                  ControlPointInfoTip* tip, ImageSet images, QSettings q = {});
    ~ControlPoint() override;

    /** Places the handle from its bound frequency and gain. */
    void reposition();

    /** Writes the Q, held to its range, and shows the tip. */
    void setQ (float q);

    bool isDragging() const noexcept { return dragging; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;

private:
    BandHandleGeometry geometry() const;
    double readNumber (std::size_t index) const;
    void write (std::size_t index, double value);
    void showTip();

    ImageSet images;
    juce::Label label;
    GraphRanges ranges;
    float dragGainCeiling;
    bool dragging = false;
    bool qDragging = false;
    float startQ = 0.0f;
    QSettings q;
    ControlPointInfoTip* tip;
    ComponentBoundsConstrainer constrainer; // half the handle inside the graph, its centre below the ceiling
    juce::ComponentDragger dragger;
};

/**
    The small box beside a band's handle that shows its frequency, gain and Q while the user works on the handle, and
    hides itself five seconds after the last action. Bound like its handle.
*/
class ControlPointInfoTip : public Component,
                            public ref::ComponentIdentity<ref::ListeningPropertyBinder>,
                            private juce::Timer
{
public:
    static constexpr int width = 74;
    static constexpr int height = 80;

    explicit ControlPointInfoTip (ref::Paths paths);
    ~ControlPointInfoTip() override;

    /** Places the tip at the handle's lower right corner, or left of it or above it where it would leave the graph. */
    void showBeside (juce::Rectangle<int> handleBounds);

    const juce::Label& frequencyLine() const noexcept { return lines[0]; }
    const juce::Label& gainLine() const noexcept { return lines[1]; }
    const juce::Label& qLine() const noexcept { return lines[2]; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;

private:
    void timerCallback() override;

    juce::Label lines[3];
    juce::Colour enabledFrame, disabledFrame, fill;
};
} // namespace sorvik::component
