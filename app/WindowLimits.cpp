#include "app/WindowLimits.h"

#include <cmath>

namespace sorvik
{
WindowLimits computeWindowLimits (int monitorWidth, int monitorHeight, int contentWidth, int contentHeight,
                                  bool fitToMonitor)
{
    WindowLimits l;
    l.width = contentWidth;
    l.height = contentHeight;
    l.minWidth = static_cast<int> (0.5f * static_cast<float> (contentWidth));
    l.minHeight = static_cast<int> (0.5f * static_cast<float> (contentHeight));

    if (monitorWidth <= 0 || monitorHeight <= 0 || contentWidth <= 0 || contentHeight <= 0)
    {
        l.maxWidth = contentWidth;
        l.maxHeight = contentHeight;
        return l;
    }

    // Single precision on purpose: these are the figures the window has always had.
    const float aspect = static_cast<float> (contentWidth) / static_cast<float> (contentHeight);
    l.maxWidth = static_cast<int> (std::floor (0.9f * static_cast<float> (monitorWidth)));
    l.maxHeight = static_cast<int> (static_cast<float> (l.maxWidth) / aspect);
    if (0.9f * static_cast<float> (monitorHeight) < static_cast<float> (l.maxHeight))
    {
        l.maxHeight = static_cast<int> (0.9f * static_cast<float> (monitorHeight));
        l.maxWidth = static_cast<int> (aspect * static_cast<float> (l.maxHeight));
    }

    if (fitToMonitor && (contentWidth > l.maxWidth || contentHeight > l.maxHeight))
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
    auto content = bounds.withSizeKeepingCentre (bounds.getWidth() - frame.getLeftAndRight(),
                                                 bounds.getHeight() - frame.getTopAndBottom());
    auto previousContent = previous.withSizeKeepingCentre (previous.getWidth() - frame.getLeftAndRight(),
                                                           previous.getHeight() - frame.getTopAndBottom());
    juce::ComponentBoundsConstrainer::checkBounds (content, previousContent, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);
    bounds = juce::Rectangle<int> (position.x, position.y, content.getWidth() + frame.getLeftAndRight(),
                                   content.getHeight() + frame.getTopAndBottom());
}

void SorvikCustomConstrainer::applyLimits (const WindowLimits& l)
{
    const int minW = juce::jmax (0, l.minWidth), minH = juce::jmax (0, l.minHeight);
    setSizeLimits (minW, minH, juce::jmax (minW, l.maxWidth), juce::jmax (minH, l.maxHeight));
}

MonitorWatch::Step MonitorWatch::tick (bool minimised, int monitorWidth, int monitorHeight)
{
    if (minimised)
        return Step::nothing;
    if (pending)
    {
        pending = false;
        return Step::apply;
    }
    if (monitorWidth != width || monitorHeight != height)
    {
        pending = true;
        return Step::applySoon;
    }
    return Step::nothing;
}

void MonitorWatch::noted (int monitorWidth, int monitorHeight)
{
    width = monitorWidth;
    height = monitorHeight;
}
} // namespace sorvik
