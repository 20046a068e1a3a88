/*
 * Builds and places the buttons and description columns of the choice pages. Choices translates
 * the captions and lines, builds one ChoiceDescriptions with a label for each bullet and each
 * line, and makes one accent button per caption whose click passes that caption's index to chosen.
 * layOut hands the buttons to the three-column or the two-halves layout. Both layouts put the
 * buttons in a bottom row at most 30 pixels high and start the descriptions at firstRow, 20 pixels
 * per line.
 */
#include "surface/wizard/ChoiceLayout.h"

#include "ui/Fonts.h"
#include "ui/TextButton.h"
#include "userdata/SharedConstants.h"

namespace sorvik::component::wizard
{
namespace
{
    constexpr int choiceButtonHeight = 30;
    constexpr int buttonMinimumWidth = 160;
    constexpr int rowSpacing = 20;
    constexpr int descriptionTop = 246;
    constexpr int twoChoiceInset = 150;

    // No translation here: the texts arrive translated, and the bullet symbol is never translated.
    std::unique_ptr<Label> descriptionLabel (const juce::String& text)
    {
        return std::make_unique<Label> (ref::Paths{}, juce::String(), text, juce::Justification::topLeft,
                                        fonts::Default (17.0f), colorid::kColorText);
    }

    /** The first description row: 246 pixels under the area's top, or the top of the button row when lower. */
    int firstRow (juce::Rectangle<int> area, int rowHeight)
    {
        // With rowHeight 30, an area 400 high gives min(370, 246) = 246; an area 200 high gives
        // 170, the top of the button row.
        return area.getY() + std::min (area.getHeight() - rowHeight, descriptionTop);
    }

    void placeButton (SorvikTextButton* button, juce::Rectangle<int> cell)
    {
        // Null entries are skipped; the minimum width 160 and height 30 are passed on for the
        // button to be centred in its cell.
        if (button != nullptr)
            TextButton::setBoundsCenteredAndAdjustWidthForHeight (*button, cell, buttonMinimumWidth,
                                                                  choiceButtonHeight);
    }

    // Takes the columns by value and translates that copy in place.
    std::vector<std::vector<Line>> translated (std::vector<std::vector<Line>> columns)
    {
        for (auto& column : columns)
            for (auto& line : column)
                line.text = juce::translate (line.text);
        return columns;
    }
} // namespace

ChoiceDescriptions::ChoiceDescriptions (juce::Component& page, std::vector<std::vector<Line>> lines)
{
    // A bullet label is made only for lines whose bullet flag is set; a continued line gets its
    // text label alone.
    for (const auto& column : lines)
    {
        auto& rows = columns.emplace_back();
        for (const auto& line : column)
        {
            Row row;
            if (line.bullet)
                row.bullet = descriptionLabel (bulletSymbol);
            row.text = descriptionLabel (line.text);
            rows.push_back (std::move (row));
        }
    }

    for (auto& column : columns)
        for (auto& row : column)
        {
            if (row.bullet != nullptr)
                page.addAndMakeVisible (*row.bullet);
            page.addAndMakeVisible (*row.text);
        }
}

void ChoiceDescriptions::placeColumn (std::size_t column, int x, int y0, int bulletOffset, int textOffset)
{
    // A column past the end, such as a third on a two-column page, is ignored.
    if (column >= columns.size())
        return;
    int y = y0;
    for (auto& row : columns[column])
    {
        if (row.bullet != nullptr)
            Label::setBoundsToLeftTop (*row.bullet, {x + bulletOffset, y});
        Label::setBoundsToLeftTop (*row.text, {x + textOffset, y});
        // Every line moves down 20 pixels, whether it has a bullet or continues the line above.
        y += rowSpacing;
    }
}

std::unique_ptr<SorvikTextButton> makeChoiceButton (const juce::String& text)
{
    return std::make_unique<SorvikTextButton> (SorvikTextButton::Accent, text,
                                               juce::Font (fonts::getFontName(), 15.0f, juce::Font::bold));
}

void layoutThreeChoices (juce::Rectangle<int> area, std::span<SorvikTextButton* const> buttons,
                         ChoiceDescriptions& descriptions)
{
    // A negative height counts as 0, and rowHeight shrinks with a short area.
    const int h = std::max (area.getHeight(), 0);
    const int rowHeight = std::min (h, choiceButtonHeight);
    const int rowY = area.getY() + h - rowHeight;
    // Integer division: a width of 800 gives thirds of 266, with 2 pixels left unused at the
    // right.
    const int third = area.getWidth() / 3;

    for (std::size_t i = 0; i < 3; ++i)
    {
        const int x = area.getX() + static_cast<int> (i) * third;
        if (i < buttons.size())
            placeButton (buttons[i], {x, rowY, third, rowHeight});
        const bool first = i == 0;
        // The first column sits 10 pixels further left than the others; in every column the text
        // is 17 pixels right of its bullet.
        descriptions.placeColumn (i, x, firstRow (area.withHeight (h), rowHeight), first ? 45 : 55, first ? 62 : 72);
    }
}

void layoutTwoChoices (juce::Rectangle<int> area, std::span<SorvikTextButton* const> buttons,
                       ChoiceDescriptions& descriptions)
{
    const int h = std::max (area.getHeight(), 0);
    // A width of 800 gives inner 500, halves of 250, left at x + 150 and right at x + 400.
    const int inner = std::max (area.getWidth() - 2 * twoChoiceInset, 0);
    const int half = inner / 2;
    const int left = area.getX() + twoChoiceInset;
    const int right = left + half;
    const int rowHeight = std::min (h, choiceButtonHeight);
    const int rowY = area.getY() + h - rowHeight;

    if (buttons.size() > 0)
        placeButton (buttons[0], {left, rowY, half, rowHeight});
    if (buttons.size() > 1)
        placeButton (buttons[1], {right, rowY, std::min (inner - half, half), rowHeight});

    const int y0 = firstRow (area.withHeight (h), rowHeight);
    descriptions.placeColumn (0, left, y0, 45, 62);
    descriptions.placeColumn (1, right, y0, 45, 62);
}

Choices::Choices (juce::Component& page, Arrangement a, const std::vector<const char*>& captions,
                  std::vector<std::vector<Line>> lines, std::function<void (int)> chosen)
    : arrangement (a)
    , descriptions (page, translated (std::move (lines)))
{
    for (const auto* caption : captions)
    {
        // The index is the count of buttons before this one, so the captions are numbered 0, 1, 2
        // left to right.
        const int choice = static_cast<int> (buttons.size());
        auto& button = buttons.emplace_back (makeChoiceButton (juce::translate (caption)));
        page.addAndMakeVisible (*button);
        button->onClick = [chosen, choice]
        {
            // The choice may delete the page, and this button with it: the call runs on a copy.
            const auto call = chosen;
            call (choice);
        };
    }
}

void Choices::layOut (juce::Rectangle<int> area)
{
    // Raw pointers are collected on each layout to form the span the layout functions take.
    std::vector<SorvikTextButton*> row;
    for (auto& b : buttons)
        row.push_back (b.get());
    if (arrangement == Arrangement::threeColumns)
        layoutThreeChoices (area, row, descriptions);
    else
        layoutTwoChoices (area, row, descriptions);
}
} // namespace sorvik::component::wizard
