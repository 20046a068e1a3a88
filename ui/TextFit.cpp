/*
 * Fits a text into a rectangle. The font first shrinks in half-point steps down to a floor height;
 * if the text still does not fit, each line is cut with an ellipsis. drawFitted draws one line
 * with a single drawText call, and several lines as rows one rounded font height apart, with the
 * block placed by the vertical flags.
 */
#include "ui/TextFit.h"

#include <algorithm>

namespace sorvik::textFit
{
namespace
{
    const juce::String ellipsis = juce::String::charToString (static_cast<juce::juce_wchar> (0x2026));

    float widest (const juce::Font& font, const juce::StringArray& lines)
    {
        float w = 0.0f;
        for (const auto& line : lines)
            w = std::max (w, font.getStringWidthFloat (line));
        return w;
    }

    juce::String shortened (const juce::String& line, const juce::Font& font, float width)
    {
        if (font.getStringWidthFloat (line) <= width)
            return line;
        // Tries ever shorter prefixes, longest first, and trims trailing spaces before the
        // ellipsis. If none fits, the result is the ellipsis alone, or an empty string when even
        // that is too wide.
        for (int keep = line.length() - 1; keep > 0; --keep)
        {
            const auto candidate = line.substring (0, keep).trimEnd() + ellipsis;
            if (font.getStringWidthFloat (candidate) <= width)
                return candidate;
        }
        return font.getStringWidthFloat (ellipsis) <= width ? ellipsis : juce::String();
    }
} // namespace

float floorHeight (const juce::Font& font)
{
    // Examples: height 16 gives max(9, 12) = 12, height 10 gives 9, and height 8 stays 8, so a
    // small font never grows.
    return std::min (font.getHeight(), std::max (9.0f, 0.75f * font.getHeight()));
}

Fitted fit (const juce::String& text, const juce::Font& font, float width, float height)
{
    Fitted result{font, juce::StringArray::fromLines (text)};
    const auto fits = [&] (const juce::Font& f)
    {
        // One line may stand taller than its space, as it always could; several must fit in it.
        return widest (f, result.lines) <= width &&
               (result.lines.size() <= 1 || f.getHeight() * static_cast<float> (result.lines.size()) <= height);
    };

    const float smallest = floorHeight (font);
    // h is tracked apart from the font and clamped at the floor on the last step. For example, 14
    // goes 13.5, 13 and so on down to 10.5.
    for (float h = font.getHeight(); ! fits (result.font) && h > smallest;)
    {
        h = std::max (smallest, h - 0.5f);
        result.font = font.withHeight (h);
    }
    // Only when the floor-size font still fails is each line cut to the width; a line already
    // narrow enough stays whole.
    if (! fits (result.font))
        for (auto& line : result.lines)
            line = shortened (line, result.font, width);
    return result;
}

void drawFitted (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
                 juce::Justification justification)
{
    const auto fitted = fit (text, font, static_cast<float> (area.getWidth()), static_cast<float> (area.getHeight()));
    g.setFont (fitted.font);
    if (fitted.lines.size() <= 1)
    {
        g.drawText (fitted.lines.joinIntoString (""), area, justification, false);
        return;
    }
    const int lineHeight = juce::roundToInt (fitted.font.getHeight());
    const int total = lineHeight * fitted.lines.size();
    int y = area.getY();
    // Without a vertical flag, the block starts at the top. Each row then gets only the horizontal
    // flags, centred within its own line height.
    if (justification.testFlags (juce::Justification::verticallyCentred))
        y += (area.getHeight() - total) / 2;
    else if (justification.testFlags (juce::Justification::bottom))
        y += area.getHeight() - total;
    const auto horizontal =
        juce::Justification (justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred);
    for (const auto& line : fitted.lines)
    {
        g.drawText (line, area.getX(), y, area.getWidth(), lineHeight, horizontal, false);
        y += lineHeight;
    }
}
} // namespace sorvik::textFit
