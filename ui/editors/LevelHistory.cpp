/*
 * Keeps timed level samples, newest first, and draws them as a line, optionally filled, that moves
 * left as the samples age. add() clamps each sample and puts it in front, dropping the oldest at
 * capacity. Building the path walks from newest to oldest and removes the samples that have moved
 * past the left edge, so drawing also prunes the history. isSampleDue says when the next sample
 * should be taken.
 */
#include "ui/editors/LevelHistory.h"

#include <algorithm>
#include <cmath>

namespace sorvik::component
{
namespace
{
    /** Samples far off the scale are kept far enough off to draw the same, and near enough to stay plain numbers. */
    constexpr float offScaleDb = 1000.0f;
} // namespace

LevelHistory::LevelHistory (float minimumDb, float maximumDb)
    : minimum (minimumDb)
    , maximum (maximumDb)
{
    dots.reserve (capacity);
}

void LevelHistory::add (std::uint32_t now, float value)
{
    // NaN is kept at the floor; anything else is held within 1000 dB of the range, so with a range
    // of -60 to 0, minus infinity is stored as -1060.
    const float held = std::isnan (value) ? minimum : std::clamp (value, minimum - offScaleDb, maximum + offScaleDb);
    if (dots.size() >= capacity)
        dots.pop_back();
    dots.insert (dots.begin(), {now, held});
}

float LevelHistory::yOf (float value, const juce::Rectangle<float>& area) const
{
    // Minimum maps to the bottom and maximum to the top; with a range of -60 to 0 and an area at y
    // 0 that is 100 high, -30 gives 50.
    const float h = area.getHeight();
    return area.getY() + h - h * (value - minimum) / (maximum - minimum);
}

juce::Path LevelHistory::buildPath (const juce::Rectangle<float>& area, std::uint32_t now, bool filled)
{
    juce::Path path;
    if (dots.empty())
        return path;

    const float left = area.getX();
    const float right = area.getRight();
    path.startNewSubPath (right, yOf (dots.front().value, area));

    float lastX = right;
    std::size_t visited = 0;
    // With no width the path is only its start point, and nothing is pruned.
    if (right > left)
    {
        for (const auto& dot : dots)
        {
            ++visited;
            // The age is an unsigned difference, so it stays right when the counter wraps.
            const auto age = static_cast<float> (static_cast<std::uint32_t> (now - dot.time));
            // The first sample old enough to reach the left edge is drawn clamped to it and ends
            // the walk.
            lastX = std::max (right - age * pixelsPerMillisecond, left);
            path.lineTo (lastX, yOf (dot.value, area));
            if (lastX <= left)
                break;
        }
    }
    // The sample that reached the edge counts as visited and is kept, so the line still reaches
    // the edge; only older samples are erased.
    if (visited > 0 && visited < dots.size())
        dots.erase (dots.begin() + static_cast<std::ptrdiff_t> (visited), dots.end());

    if (filled)
    {
        path.lineTo (lastX, area.getBottom());
        path.lineTo (right, area.getBottom());
        path.closeSubPath();
    }
    return path;
}

void LevelHistory::drawCurve (juce::Graphics& g, const juce::Rectangle<float>& area, std::uint32_t now,
                              juce::Colour lineColour, float lineWidth, bool filled, juce::Colour fillColour)
{
    const auto path = buildPath (area, now, filled);
    if (path.isEmpty())
        return;
    if (filled)
    {
        g.setColour (fillColour);
        g.fillPath (path);
    }
    g.setColour (lineColour);
    g.strokePath (path, juce::PathStrokeType (lineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

bool isSampleDue (const LevelHistory& history, std::uint32_t now, bool sampleNow)
{
    if (sampleNow || history.empty())
        return true;
    // A sample is due when forced, when there is none yet, or once 101 ms have passed since the
    // newest; the unsigned difference stays right across a wrap of the counter.
    return static_cast<std::uint32_t> (now - history.newest().time) >= 101u;
}
} // namespace sorvik::component
