#pragma once

#include "ui/widgets/Label.h"
#include "ui/widgets/SorvikTextButton.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace sorvik::component::wizard
{
/** One description line under a choice; a line without a bullet continues the one above it. */
struct Line
{
    juce::String text; // translated, but where Choices takes it
    bool bullet = true;
};

/**
    The description lines under the choices of a page, one column per choice, 20 pixels
    apart: each line a label sized to its text, its bullet ("•", never translated) a
    label of its own to the left of it.
*/
class ChoiceDescriptions
{
public:
    /** Builds the labels of every column and makes them visible children of the page. */
    ChoiceDescriptions (juce::Component& page, std::vector<std::vector<Line>> columns);

    /** Places one column: its rows from y0 down, bullets at x + bulletOffset, texts at x + textOffset. */
    void placeColumn (std::size_t column, int x, int y0, int bulletOffset, int textOffset);

    /** The text label of a column's row (for tests and scenes). */
    const Label& text (std::size_t column, std::size_t row) const { return *columns.at (column).at (row).text; }

private:
    struct Row
    {
        std::unique_ptr<Label> bullet; // null for a continued line
        std::unique_ptr<Label> text;
    };
    std::vector<std::vector<Row>> columns;
};

/** An option button of the choice pages: accent style, the interface font at 15, bold. */
std::unique_ptr<SorvikTextButton> makeChoiceButton (const juce::String& text);

/**
    Three choices side by side: the buttons in the bottom 30 pixels of the area, each
    centred in a third of it, and the descriptions from 246 pixels below the area's top
    (or at the button row when the area is lower).
*/
void layoutThreeChoices (juce::Rectangle<int> area, std::span<SorvikTextButton* const> buttons,
                         ChoiceDescriptions& descriptions);

/** Two choices in the middle of the area, less 150 pixels at each side, in two halves. */
void layoutTwoChoices (juce::Rectangle<int> area, std::span<SorvikTextButton* const> buttons,
                       ChoiceDescriptions& descriptions);

/** How a page sets its options out: three side by side, or two in the halves of the middle. */
enum class Arrangement
{
    threeColumns,
    twoHalves,
};

/**
    The options of a choice page: one accent button an option along the bottom of the
    content, and the description lines above each, arranged as layoutThreeChoices or
    layoutTwoChoices place them. The captions and lines come untranslated and are
    translated here; a click on an option's button calls chosen with its index.
*/
class Choices
{
public:
    Choices (juce::Component& page, Arrangement arrangement, const std::vector<const char*>& captions,
             std::vector<std::vector<Line>> lines, std::function<void (int)> chosen);

    /** Places the buttons and descriptions in the page's content area. */
    void layOut (juce::Rectangle<int> area);

    SorvikTextButton& getButton (int choice) const { return *buttons.at (static_cast<std::size_t> (choice)); }
    int getNumButtons() const noexcept { return static_cast<int> (buttons.size()); }
    const ChoiceDescriptions& getDescriptions() const noexcept { return descriptions; }

private:
    const Arrangement arrangement;
    ChoiceDescriptions descriptions;
    std::vector<std::unique_ptr<SorvikTextButton>> buttons;
};
} // namespace sorvik::component::wizard
