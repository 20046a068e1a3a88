#include "ui/AlertWindows.h"

#include "ui/DesktopWindows.h"
#include "ui/ModalWindows.h"

#include <algorithm>
#include <cmath>

namespace sorvik::component
{
namespace
{
    const juce::Identifier confirmingButton{"tonvaneConfirms"};

    // Where the look and feel draws the text (from the top) and how the rest stands around it.
    constexpr int textTop = 30, sideMargin = 20, gapAboveButtons = 24, bottomMargin = 16, buttonGap = 16;
    constexpr int iconSpace = 80; // the icon's column left of the text
    constexpr int narrowest = 350, widest = 640;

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
    add (button1, 1, juce::KeyPress (juce::KeyPress::returnKey), confirmKey)
        .getProperties()
        .set (confirmingButton, true);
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

bool ProgramAlertWindow::confirms (const juce::Button& button)
{
    return button.getProperties().contains (confirmingButton);
}

juce::TextLayout ProgramAlertWindow::layOutText (float width) const
{
    auto& lookAndFeel = getLookAndFeel();
    juce::AttributedString text;
    text.append (getName(), lookAndFeel.getAlertWindowTitleFont());
    if (message.isNotEmpty())
        text.append ("\n\n" + message, lookAndFeel.getAlertWindowMessageFont());
    text.setColour (findColour (juce::AlertWindow::textColourId));
    text.setJustification (getAlertType() == juce::MessageBoxIconType::NoIcon ? juce::Justification::centredTop
                                                                              : juce::Justification::topLeft);
    // Lines break where the message breaks them, or where the window is full.
    juce::TextLayout layout;
    layout.createLayout (text, width);
    return layout;
}

void ProgramAlertWindow::fitToText()
{
    const int icon = getAlertType() == juce::MessageBoxIconType::NoIcon ? 0 : iconSpace;
    int buttonsWidth = -buttonGap, buttonHeight = 0;
    for (auto* button : buttons)
    {
        buttonsWidth += button->getWidth() + buttonGap;
        buttonHeight = std::max (buttonHeight, button->getHeight());
    }

    const int screenWidth = std::max (getParentWidth(), narrowest);
    const int mostWidth = std::min (widest, screenWidth * 7 / 10);
    const auto unbroken = layOutText (1.0e5f);
    int width = (int)std::ceil (unbroken.getWidth()) + 2 * sideMargin + icon;
    width = std::max ({narrowest, std::min (width, mostWidth), buttonsWidth + 2 * sideMargin});

    const auto text = layOutText ((float)(width - 2 * sideMargin - icon));
    int height = textTop + (int)std::ceil (text.getHeight()) + bottomMargin;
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
