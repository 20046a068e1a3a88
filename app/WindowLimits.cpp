/*
 * Computes the main window's content size limits from its monitor's user area and holds window
 * sizes to them at a fixed ratio. computeWindowLimits gives the limits that
 * SorvikCustomConstrainer::applyLimits installs and that heldContentSize and ShapeHold::sized
 * check sizes against. ShapeHold bounds how many times in a row a size is corrected. MonitorWatch
 * is a small state machine: seen and due say when the limits are to be computed anew, and noted
 * records the monitor size they were computed for.
 */
#include "app/WindowLimits.h"

#include <cmath>
#include <cstdlib>

namespace sorvik
{
WindowLimits computeWindowLimits (int monitorWidth, int monitorHeight, int contentWidth, int contentHeight,
                                  bool fitToMonitor)
{
    const juce::Point<int> content{contentWidth, contentHeight};
    // With the content as both shape and current size, width and height come out as the content,
    // or the maximum where the content is larger; without fitToMonitor they go back to the
    // content.
    auto l = computeWindowLimits (monitorWidth, monitorHeight, content, content);
    if (! fitToMonitor)
    {
        l.width = contentWidth;
        l.height = contentHeight;
    }
    return l;
}

WindowLimits computeWindowLimits (int monitorWidth, int monitorHeight, juce::Point<int> shape, juce::Point<int> now)
{
    WindowLimits l;
    l.width = now.x;
    l.height = now.y;
    // Half is truncated: content 1201 wide gives a minimum of 600.
    l.minWidth = static_cast<int> (0.5f * static_cast<float> (shape.x));
    l.minHeight = static_cast<int> (0.5f * static_cast<float> (shape.y));

    // On any size of zero or less the maximum is the shape itself, and width and height stay at
    // now even where that is larger.
    if (monitorWidth <= 0 || monitorHeight <= 0 || shape.x <= 0 || shape.y <= 0)
    {
        l.maxWidth = shape.x;
        l.maxHeight = shape.y;
        return l;
    }

    // Single precision on purpose: these are the figures the window has always had.
    const float aspect = static_cast<float> (shape.x) / static_cast<float> (shape.y);
    // For example, shape 1304 × 730 (ratio 1.7863) on 1920 × 900 gives width 1728 and height 967.
    // The height is above 810, 90 % of 900, so the height becomes 810 and the width 1446.
    l.maxWidth = static_cast<int> (std::floor (0.9f * static_cast<float> (monitorWidth)));
    l.maxHeight = static_cast<int> (static_cast<float> (l.maxWidth) / aspect);
    if (0.9f * static_cast<float> (monitorHeight) < static_cast<float> (l.maxHeight))
    {
        l.maxHeight = static_cast<int> (0.9f * static_cast<float> (monitorHeight));
        l.maxWidth = static_cast<int> (aspect * static_cast<float> (l.maxHeight));
    }

    // A size too large in either direction is replaced by both maxima, not scaled down.
    if (now.x > l.maxWidth || now.y > l.maxHeight)
    {
        l.width = l.maxWidth;
        l.height = l.maxHeight;
    }
    return l;
}

void SorvikCustomConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                           const juce::Rectangle<int>& limits, bool isStretchingTop,
                                           bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    const auto position = bounds.getPosition();
    // A pure move returns the bounds untouched, position included.
    if (! (isStretchingTop || isStretchingLeft || isStretchingBottom || isStretchingRight) &&
        bounds.getWidth() == previous.getWidth() && bounds.getHeight() == previous.getHeight())
        return;
    // The limits are for the content, so the frame is taken off before the base class checks the
    // size and is put back after.
    auto content = bounds.withSizeKeepingCentre (bounds.getWidth() - frame.getLeftAndRight(),
                                                 bounds.getHeight() - frame.getTopAndBottom());
    auto previousContent = previous.withSizeKeepingCentre (previous.getWidth() - frame.getLeftAndRight(),
                                                           previous.getHeight() - frame.getTopAndBottom());
    juce::ComponentBoundsConstrainer::checkBounds (content, previousContent, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);
    // The incoming position is kept, so any position the base class chose is dropped.
    bounds = juce::Rectangle<int> (position.x, position.y, content.getWidth() + frame.getLeftAndRight(),
                                   content.getHeight() + frame.getTopAndBottom());
}

void SorvikCustomConstrainer::applyLimits (const WindowLimits& l)
{
    // Negative minima become 0, and each maximum is at least its minimum.
    const int minW = juce::jmax (0, l.minWidth), minH = juce::jmax (0, l.minHeight);
    setSizeLimits (minW, minH, juce::jmax (minW, l.maxWidth), juce::jmax (minH, l.maxHeight));
}

juce::Point<int> heldContentSize (juce::Point<int> size, juce::Point<int> previous, double aspect,
                                  const WindowLimits& limits)
{
    // Minimum sizes of at least 1 keep every result above zero.
    const int minW = juce::jmax (1, limits.minWidth), minH = juce::jmax (1, limits.minHeight);
    const int maxW = juce::jmax (minW, limits.maxWidth), maxH = juce::jmax (minH, limits.maxHeight);
    // Without a ratio each dimension is clamped on its own.
    if (aspect <= 0.0)
        return {juce::jlimit (minW, maxW, size.x), juce::jlimit (minH, maxH, size.y)};

    // In shape already: within the limits, and a pixel at most from the ratio in either
    // direction. The limits themselves are only so close (each is the other truncated: 1152
    // wide at 1304 / 730 is 644.9 high, 644 high 1150.4 wide): a size in shape from either
    // side is kept, or each answer of the window manager's, rounded its own way, would be
    // answered with another size a pixel or two smaller.
    const bool withinLimits = size.x >= minW && size.x <= maxW && size.y >= minH && size.y <= maxH;
    if (withinLimits && (std::abs (size.y - size.x / aspect) <= 1.0 || std::abs (size.x - size.y * aspect) <= 1.0))
        return size;

    // This is the relative change; a previous size of 0 counts as no change.
    const auto change = [] (int now, int before)
    { return before > 0 ? std::abs (now - before) / static_cast<double> (before) : 0.0; };
    // Ties go to the width. For example, from 1000 × 560 to 1100 × 570 the width moved 10 % and
    // the height 1.8 %, so the width decides.
    const bool widthDecides = change (size.x, previous.x) >= change (size.y, previous.y);

    const auto heightFor = [aspect] (int w) { return juce::roundToInt (w / aspect); };
    const auto widthFor = [aspect] (int h) { return juce::roundToInt (h * aspect); };
    int w = 0, h = 0;
    if (widthDecides)
    {
        w = juce::jlimit (minW, maxW, size.x);
        h = heightFor (w);
    }
    else
    {
        h = juce::jlimit (minH, maxH, size.y);
        w = widthFor (h);
    }
    // The derived dimension may fall outside its limits. It is then clamped and the other one
    // derived again, and the width is checked once more because rounding can push it past its own
    // limits.
    if (h > maxH || h < minH)
    {
        h = juce::jlimit (minH, maxH, h);
        w = widthFor (h);
    }
    if (w > maxW || w < minW)
    {
        w = juce::jlimit (minW, maxW, w);
        h = heightFor (w);
    }

    // A result within a pixel of the request in both directions keeps the request, so no one-pixel
    // correction is asked for.
    if (std::abs (w - size.x) <= 1 && std::abs (h - size.y) <= 1)
        return size;
    return {w, h};
}

std::optional<juce::Point<int>> ShapeHold::sized (juce::Point<int> size, juce::Point<int> previous, double aspect,
                                                  const WindowLimits& limits)
{
    const auto held = heldContentSize (size, previous, aspect, limits);
    if (held == size)
    {
        // A size in shape ends any run of corrections.
        correctedFrom.reset();
        corrections = 0;
        return std::nullopt;
    }
    // The same size coming back after its correction, or a fourth correction in a row, is let be.
    // correctedFrom stays set, so only a size in shape starts corrections again.
    if (correctedFrom == size || corrections >= maxCorrections)
        return std::nullopt;
    correctedFrom = size;
    ++corrections;
    return held;
}

MonitorWatch::Step MonitorWatch::seen (bool minimised, int monitorWidth, int monitorHeight, bool inReach)
{
    // While waiting, further changes are not tracked; the apply at due reads the user area as it
    // is then.
    if (minimised || state == State::waiting)
        return Step::nothing;
    if (state == State::overdue)
    {
        state = State::watching;
        return Step::apply;
    }
    // The comparison is with the size last noted; a window out of reach counts as a change even on
    // the same monitor.
    if (monitorWidth == width && monitorHeight == height && inReach)
        return Step::nothing;
    state = State::waiting;
    return Step::applySoon;
}

MonitorWatch::Step MonitorWatch::due (bool minimised)
{
    if (state != State::waiting)
        return Step::nothing;
    // A second that runs out while minimised is marked overdue, so the next seen call that is not
    // minimised applies it at once.
    if (minimised)
    {
        state = State::overdue;
        return Step::nothing;
    }
    state = State::watching;
    return Step::apply;
}

void MonitorWatch::noted (int monitorWidth, int monitorHeight)
{
    width = monitorWidth;
    height = monitorHeight;
}
} // namespace sorvik
