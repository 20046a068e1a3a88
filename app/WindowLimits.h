#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace sorvik
{
/** The main window's content size limits, and the size the window is given when they are applied. */
struct WindowLimits
{
    int maxWidth = 600, maxHeight = 300;
    int minWidth = 600, minHeight = 300;
    int width = 600, height = 300;
};

/**
    The limits for content of contentWidth × contentHeight on a monitor whose user area
    is monitorWidth × monitorHeight: at most 90 % of the monitor in either direction at
    the content's aspect ratio, at least half the content. With fitToMonitor, content
    larger than the maximum is given the maximum. A monitor of no size limits nothing
    beyond the content itself.
*/
WindowLimits computeWindowLimits (int monitorWidth, int monitorHeight, int contentWidth, int contentHeight,
                                  bool fitToMonitor);

/**
    The main window's constrainer: the size limits and fixed aspect ratio apply to the
    window's content, without what the window adds around it (`frame`: its own title bar
    and edge, and any frame of the platform's), and only the size ever changes, never the
    position.
*/
class SorvikCustomConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    explicit SorvikCustomConstrainer (juce::BorderSize<int> frameSize)
        : frame (frameSize)
    {
    }

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    /** Gives the constrainer the limits' minimum and maximum sizes. */
    void applyLimits (const WindowLimits& limits);

    juce::BorderSize<int> frame;
};

/**
    The size that window content given width x height is held to: within the limits and
    at the aspect ratio (width over height; 0 for none), the dimension that moved more
    from the previous size deciding. A size within a pixel of that already is kept as it
    is: ratios of whole pixels round either way.
*/
juce::Point<int> heldContentSize (juce::Point<int> size, juce::Point<int> previous, double aspect,
                                  const WindowLimits& limits);

/**
    Puts the main window back into shape after somebody else (the window manager, a user's
    drag on a window manager that ignores the rules) gave it a size that breaks them.
    Each wrong size is put right once, and a few in a row at most: when the same size
    comes straight back, or the answers never come into shape, the window manager insists,
    and the window is let be rather than fought over until a size in shape comes again.
*/
class ShapeHold
{
public:
    /** The window was given size (after previous): the size to ask for instead, or nothing. */
    std::optional<juce::Point<int>> sized (juce::Point<int> size, juce::Point<int> previous, double aspect,
                                           const WindowLimits& limits);

private:
    static constexpr int maxCorrections = 3;
    std::optional<juce::Point<int>> correctedFrom;
    int corrections = 0;
};

/**
    Watches the size of the monitor's user area every tick and applies a change one tick
    after it was first seen (the next tick comes a second later). Nothing is applied
    while the window is minimised; the watch goes on afterwards whatever happened
    meanwhile.
*/
class MonitorWatch
{
public:
    enum class Step
    {
        nothing,
        applySoon, // a change was seen: apply it at the next tick, one second from now
        apply,     // compute the limits anew and size the window to them
    };

    Step tick (bool minimised, int monitorWidth, int monitorHeight);

    /** The limits were computed for this monitor size. */
    void noted (int monitorWidth, int monitorHeight);

private:
    bool pending = false;
    int width = 0, height = 0;
};
} // namespace sorvik
