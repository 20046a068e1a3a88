#include "ui/TextButton.h"

namespace sorvik::component
{
namespace
{
    /** The text's width (at least minWidth) plus as much room as the height leaves above and below the text. */
    int widthForHeight (juce::TextButton& button, int minWidth, int height)
    {
        const auto font = button.getLookAndFeel().getTextButtonFont (button, height);
        return std::max (font.getStringWidth (button.getButtonText()), minWidth) + height -
               juce::roundToInt (font.getHeight());
    }
} // namespace

void TextButton::setBoundsAdjustWidthLeftForHeight (juce::TextButton& button, juce::Rectangle<int> area, int minWidth)
{
    button.setBounds (area.getX(), area.getY(), widthForHeight (button, minWidth, area.getHeight()), area.getHeight());
}

void TextButton::setBoundsCenteredAndAdjustWidthForHeight (juce::TextButton& button, juce::Rectangle<int> area,
                                                           int minWidth, int height)
{
    const int width = widthForHeight (button, minWidth, height);
    button.setBounds (area.getX() + (area.getWidth() - width) / 2, area.getY() + (area.getHeight() - height) / 2, width,
                      height);
}
} // namespace sorvik::component
