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
    The limits for content of the shape given (its ratio, and half of it the smallest: the
    page at its own size, or the size it was last given) that has another size now: as
    above, with the size it has now given where it is no larger than the largest, else the
    largest. The ratio is always the shape's: a size the window manager rounded its own way
    (or one out of shape) changes neither the ratio nor the smallest size, so that sizing
    the window anew, move after move, never takes it a pixel further off the page's shape.
*/
WindowLimits computeWindowLimits (int monitorWidth, int monitorHeight, juce::Point<int> shape, juce::Point<int> now);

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

    /**
        A move (no edge stretched, the size as it was) keeps the size: the window's size may
        lie a pixel off the exact ratio, and a drag by its title bar never resizes it.
    */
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
    from the previous size deciding. A size within the limits whose width or height is
    within a pixel of the ratio's is kept as it is: ratios of whole pixels round either way,
    and the limits' own largest size is one such.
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
    The main window's watch over the size of its monitor's user area, and over a window left
    where the user cannot take it by its title bar (moved off every monitor, or all but a
    sliver of it), which comes back as after a change of the monitor. A change is applied a
    second after it was first seen, with the user area as it is by then; more changes seen
    meanwhile wait for that second too. Nothing is applied while the window is minimised: a
    change whose second ran out meanwhile is applied as soon as the window comes back, and
    one first seen then waits its second from then on.
*/
class MonitorWatch
{
public:
    enum class Step
    {
        nothing,
        applySoon, // a change was seen: call due() in a second
        apply,     // compute the limits anew and size the window to them
    };

    /**
        The monitor may have changed (the displays were read afresh, the window moved or came
        back): its user area now, and whether the window is within the user's reach there.
    */
    Step seen (bool minimised, int monitorWidth, int monitorHeight, bool inReach = true);

    /** The second since a change was first seen has passed. */
    Step due (bool minimised);

    /** The limits were computed for this monitor size. */
    void noted (int monitorWidth, int monitorHeight);

private:
    enum class State
    {
        watching,
        waiting, // for the second since a change was first seen
        overdue, // its second ran out while the window was minimised
    };
    State state = State::watching;
    int width = 0, height = 0;
};
} // namespace sorvik
