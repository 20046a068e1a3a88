#include "ui/AlertWindows.h"

#include "ui/ColourIds.h"
#include "ui/DesktopWindows.h"
#include "ui/ModalWindows.h"

#include <algorithm>
#include <cmath>

namespace sorvik::component
{
namespace
{
    // Where the look and feel draws the text (from the top) and how the rest stands around it.
    constexpr int textTop = 30, sideMargin = 20, gapAboveButtons = 24, bottomMargin = 16, buttonGap = 16;
    constexpr int iconSpace = 80; // the icon's column left of the text
    constexpr int iconSize = 56;  // the icon, at the column's left, its top at the title's
    constexpr int narrowest = 350, widest = 640;
    // The selectable text: its gap below the message, its inner margins, and the lines it shows before it scrolls.
    constexpr int selectableGap = 14, selectableIndent = 6, selectableLines = 8;

    juce::KeyPress firstLetterOf (const juce::String& text)
    {
        return juce::KeyPress ((int)juce::CharacterFunctions::toLowerCase (text[0]), 0, 0);
    }
} // namespace

ProgramAlertWindow::ProgramAlertWindow (const juce::String& title, const juce::String& text,
                                        juce::MessageBoxIconType icon, juce::Component* associatedComponent)
    : juce::AlertWindow (title, text, icon, associatedComponent)
    , message (text)
    , associated (associatedComponent)
{
    fitToText();
    // On the desktop from its construction, not shown yet.
    desktopWindows::tellModal (*this);
}

void ProgramAlertWindow::addButtons (const juce::String& button1, const juce::String& button2,
                                     const juce::String& button3, int numButtons)
{
    if (numButtons <= 1)
    {
        add (button1, 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
        fitToText();
        return;
    }

    // Left to right: the one that declines, the third if any, the one that confirms.
    auto confirmKey = firstLetterOf (button1);
    auto declineKey = firstLetterOf (numButtons == 2 ? button2 : button3);
    if (confirmKey == declineKey)
        declineKey = {};
    if (numButtons == 2)
        add (button2, 0, juce::KeyPress (juce::KeyPress::escapeKey), declineKey);
    else
    {
        add (button3, 0, juce::KeyPress (juce::KeyPress::escapeKey), {});
        add (button2, 2, firstLetterOf (button2), {});
    }
    add (button1, 1, juce::KeyPress (juce::KeyPress::returnKey), confirmKey);
    fitToText();
}

juce::TextButton& ProgramAlertWindow::add (const juce::String& text, int result, const juce::KeyPress& key1,
                                           const juce::KeyPress& key2)
{
    addButton (text, result, key1, key2);
    // The framework puts each new button first among the children.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && std::find (buttons.begin(), buttons.end(), button) == buttons.end())
        {
            buttons.push_back (button);
            break;
        }
    return *buttons.back();
}

int ProgramAlertWindow::getIconColumn() const
{
    return getAlertType() == juce::MessageBoxIconType::NoIcon ? 0 : iconSpace;
}

int ProgramAlertWindow::getMostWidth() const
{
    return std::max (getParentWidth(), narrowest) * 7 / 10;
}

juce::TextLayout ProgramAlertWindow::layOutText() const
{
    auto& lookAndFeel = getLookAndFeel();
    const auto messageFont = lookAndFeel.getAlertWindowMessageFont();
    juce::AttributedString text;
    text.append (getName(), lookAndFeel.getAlertWindowTitleFont());
    if (message.isNotEmpty())
        text.append ("\n\n" + message, messageFont);
    text.setColour (findColour (juce::AlertWindow::textColourId));
    text.setJustification (getAlertType() == juce::MessageBoxIconType::NoIcon ? juce::Justification::centredTop
                                                                              : juce::Justification::topLeft);

    // As the framework's alert lays it out: a width that grows with the longer of the message and the title, at
    // most the window's widest, and lines of even lengths within it. Beside an icon, at most what the widest window
    // leaves beside it: the framework's would draw the lines' ends past the window's right edge.
    const int longest = std::max (messageFont.getStringWidth (message), messageFont.getStringWidth (getName()));
    int width = std::min (300 + 2 * (int)std::sqrt (messageFont.getHeight() * (float)longest), getMostWidth());
    if (getIconColumn() > 0)
        width = std::min (width, getMostWidth() - 2 * sideMargin - getIconColumn());
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (text, (float)std::max (1, width));
    return layout;
}

void ProgramAlertWindow::addSelectableText (const juce::String& text)
{
    selectable = std::make_unique<SelectableText>();
    auto& box = *selectable;
    // Return and Escape still answer the window while the box has the keyboard.
    box.setEscapeAndReturnKeysConsumed (false);
    box.setIndents (selectableIndent, selectableIndent);
    box.setFont (getLookAndFeel().getAlertWindowFont());
    box.setColour (juce::TextEditor::backgroundColourId, findColour (colorid::kColorPanelBackground));
    box.setColour (juce::TextEditor::outlineColourId, findColour (colorid::kColorEmptyPanelBackground));
    box.setColour (juce::TextEditor::focusedOutlineColourId, findColour (colorid::kColorTextDim));
    box.setColour (juce::TextEditor::textColourId, findColour (juce::AlertWindow::textColourId));
    box.setColour (juce::TextEditor::highlightColourId, findColour (colorid::kColorSecondaryAccent).withAlpha (0.6f));
    box.setColour (juce::TextEditor::highlightedTextColourId, findColour (juce::AlertWindow::textColourId));
    box.setTitle (getName());
    box.setOneLineText (text);
    addAndMakeVisible (box);
    fitToText();
}

juce::Rectangle<int> ProgramAlertWindow::getIconArea() const
{
    if (getAlertType() == juce::MessageBoxIconType::NoIcon)
        return {};
    return {sideMargin, textTop - 4, iconSize, iconSize};
}

juce::Rectangle<int> ProgramAlertWindow::getTextArea() const
{
    const int icon = getIconColumn();
    return {sideMargin + icon, textTop, std::max (0, getWidth() - 2 * sideMargin - icon),
            (int)std::ceil (shownText.getHeight())};
}

void ProgramAlertWindow::drawBox (juce::Graphics& g) const
{
    const float cornerSize = 4.0f;
    g.setColour (findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (getLocalBounds().toFloat(), cornerSize, 2.0f);
    const auto inside = getLocalBounds().reduced (1);
    g.setColour (findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (inside.toFloat(), cornerSize);

    if (const auto area = getIconArea().toFloat(); ! area.isEmpty())
    {
        // The framework's signs, drawn whole inside the window: a triangle with '!' to warn, else a disc.
        juce::Path icon;
        const bool warns = getAlertType() == juce::MessageBoxIconType::WarningIcon;
        auto sign = area;
        if (warns)
        {
            sign = area.withTrimmedTop (area.getHeight() * 0.06f);
            icon.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(),
                              area.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
        }
        else
            icon.addEllipse (area);
        const auto mark = warns ? '!' : getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (juce::Font (area.getHeight() * 0.7f, juce::Font::bold), juce::String::charToString (mark),
                              sign.getX(), sign.getY(), sign.getWidth(), sign.getHeight(), juce::Justification::centred,
                              1);
        glyphs.createPath (icon);
        icon.setUsingNonZeroWinding (false);
        g.setColour (warns ? juce::Colour (0xffe0401a) : juce::Colour (0xff00b0b9));
        g.fillPath (icon);
    }

    shownText.draw (g, getTextArea().toFloat());
}

void ProgramAlertWindow::fitToText()
{
    const int icon = getIconColumn();
    int buttonsWidth = -buttonGap, buttonHeight = 0;
    for (auto* button : buttons)
    {
        buttonsWidth += button->getWidth() + buttonGap;
        buttonHeight = std::max (buttonHeight, button->getHeight());
    }

    shownText = layOutText();
    int width = (int)std::ceil (shownText.getWidth()) + 2 * sideMargin + icon;
    if (selectable != nullptr)
        width = std::max (width, std::min (selectable->getWidthForOneLine() + 2 * sideMargin + icon, widest));
    width = std::max ({narrowest, std::min (width, getMostWidth()), buttonsWidth + 2 * sideMargin});

    const int textWidth = width - 2 * sideMargin - icon;
    // The icon stands beside the text and ends above what comes below it, however short the text.
    const int textHeight =
        std::max ((int)std::ceil (shownText.getHeight()), icon > 0 ? getIconArea().getBottom() - textTop : 0);
    int height = textTop + textHeight + bottomMargin;
    if (selectable != nullptr)
    {
        // As many lines as the text needs, up to a few; the box scrolls for more.
        auto& box = *selectable;
        box.setBounds (sideMargin + icon, height - bottomMargin + selectableGap, textWidth,
                       box.getHeightToShow (textWidth, selectableLines));
        height += selectableGap + box.getHeight();
    }
    if (buttonHeight > 0)
        height += gapAboveButtons + buttonHeight;
    height = std::min (height, std::max (getParentHeight() - 50, 100));

    if (isVisible())
        setBounds (getBounds().withSizeKeepingCentre (width, height));
    else
        centreAroundComponent (associated != nullptr ? associated->getTopLevelComponent() : nullptr, width, height);

    int x = (width - buttonsWidth) / 2;
    for (auto* button : buttons)
    {
        button->setTopLeftPosition (x, height - bottomMargin - button->getHeight());
        x += button->getWidth() + buttonGap;
    }
}

bool ProgramAlertWindow::canModalEventBeSentToComponent (const juce::Component* target)
{
    return desktopWindows::passesModalWindows (target);
}

void ProgramAlertWindow::lookAndFeelChanged()
{
    juce::AlertWindow::lookAndFeelChanged();
    fitToText();
}
} // namespace sorvik::component
