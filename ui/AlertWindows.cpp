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
    // The framework's alert layout: the title's line, the icon's space left of the text, the gap at the window's
    // edges, the space between buttons, and the narrowest window.
    constexpr int titleHeight = 24, iconSpace = 80, edgeGap = 10, buttonGap = 16, narrowest = 350;
    // Where the V4 look draws the title and message from the top.
    constexpr int textTop = 30;
    // How much larger the V4 look makes the alert windows it makes, and where their buttons move with it.
    constexpr int lookGrowth = 50;
    const juce::Point<int> lookButtonShift{25, 40};
    // The selectable text: its inner margins, and the lines it shows before it scrolls.
    constexpr int selectableIndent = 6, selectableLines = 8;

    juce::KeyPress firstLetterOf (const juce::String& text)
    {
        return juce::KeyPress ((int)juce::CharacterFunctions::toLowerCase (text[0]), 0, 0);
    }
} // namespace

ProgramAlertWindow::ProgramAlertWindow (const juce::String& title, const juce::String& text,
                                        juce::MessageBoxIconType icon, juce::Component* associatedComponent)
    : juce::AlertWindow (title, text, icon, associatedComponent)
    , message (text.substring (0, 2048)) // as much as the framework's window keeps
    , associated (associatedComponent)
{
    fitToText();
    // On the desktop from its construction, not shown yet.
    desktopWindows::tellModal (*this);
}

void ProgramAlertWindow::addButtons (const juce::String& button1, const juce::String& button2,
                                     const juce::String& button3, int numButtons)
{
    // Left to right in the order given, with the framework's results and keys.
    if (numButtons <= 1)
        add (button1, 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
    else
    {
        const auto key1 = firstLetterOf (button1);
        auto key2 = firstLetterOf (button2);
        if (key1 == key2)
            key2 = {};
        if (numButtons == 2)
        {
            add (button1, 1, juce::KeyPress (juce::KeyPress::returnKey), key1);
            add (button2, 0, juce::KeyPress (juce::KeyPress::escapeKey), key2);
        }
        else
        {
            add (button1, 1, key1);
            add (button2, 2, key2);
            add (button3, 0, juce::KeyPress (juce::KeyPress::escapeKey));
        }
    }
    fitToText();
}

void ProgramAlertWindow::add (const juce::String& text, int result, const juce::KeyPress& key1,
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
}

void ProgramAlertWindow::enlargeAsTheLookMakesIt()
{
    // The framework centres a window 12 pixels inside the screen at least; grown, it may reach past its edge.
    setBounds (getBounds()
                   .withSizeKeepingCentre (getWidth() + lookGrowth, getHeight() + lookGrowth)
                   .constrainedWithin (getParentMonitorArea()));
    for (auto* button : buttons)
        button->setBounds (button->getBounds() + lookButtonShift);
}

int ProgramAlertWindow::getIconSpace() const
{
    return getAlertType() == juce::MessageBoxIconType::NoIcon ? 0 : iconSpace;
}

int ProgramAlertWindow::getMostWidth() const
{
    return (int)((float)getParentWidth() * 0.7f);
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
    if (getIconSpace() > 0)
        width = std::min (width, getMostWidth() - getIconSpace() - 4 * edgeGap);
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
    addCustomComponent (&box);
    fitToText();
}

juce::Rectangle<int> ProgramAlertWindow::getTextArea() const
{
    // The V4 look draws the lines into an area right of the icon's space, as wide as the window's inside, from its
    // text top; without an icon they are centred across it.
    const auto inside = getLocalBounds().reduced (1);
    const juce::Rectangle<float> area ((float)(inside.getX() + getIconSpace()), (float)textTop,
                                       (float)inside.getWidth(), (float)shownText.getHeight());
    const juce::Justification justification (getIconSpace() > 0 ? juce::Justification::topLeft
                                                                : juce::Justification::centredTop);
    return justification.appliedToRectangle ({shownText.getWidth(), shownText.getHeight()}, area)
        .getSmallestIntegerContainer();
}

void ProgramAlertWindow::paint (juce::Graphics& g)
{
    // The framework's drawing, with the text as this window lays it out.
    getLookAndFeel().drawAlertBox (g, *this, textArea, shownText);
}

void ProgramAlertWindow::fitToText()
{
    // The framework's layout (AlertWindow::updateLayout), with the text laid out here.
    shownText = layOutText();
    const int most = getMostWidth();
    const int textBottom = 16 + titleHeight + (int)shownText.getHeight();

    int width = std::min (std::max (narrowest, (int)shownText.getWidth() + getIconSpace() + 4 * edgeGap), most);
    // The buttons side by side, and the framework's room beside them (40, and a gap for each button).
    int buttonsTotal = -buttonGap;
    for (auto* button : buttons)
        buttonsTotal += button->getWidth() + buttonGap;
    width = std::max (buttonsTotal + buttonGap + 40, width);
    int height = textBottom;
    if (! buttons.empty())
        height += 20 + buttons.front()->getHeight();

    // The selectable text stands as the framework's block of text: it widens the window to twice the root of its
    // one line's area, is 80 % as wide as the window and centred below the message.
    if (selectable != nullptr)
    {
        const auto font = selectable->getFont();
        width = std::max (
            width, 2 * (int)std::sqrt (font.getHeight() * font.getStringWidthFloat (selectable->getOneLineText())));
    }
    width = std::min (width, most);
    if (selectable != nullptr)
    {
        // As many lines as the text needs, up to a few; the box scrolls for more.
        const int boxWidth = (int)((float)width * 0.8f);
        selectable->setSize (boxWidth, selectable->getHeightToShow (boxWidth, selectableLines));
        height += selectable->getHeight() + 10;
    }
    height = std::min (getParentHeight() - 50, height);

    if (isVisible())
        setBounds (getBounds().withSizeKeepingCentre (width, height));
    else
        centreAroundComponent (associated.getComponent(), width, height);
    textArea = {edgeGap, edgeGap, width - 2 * edgeGap, height - edgeGap};

    int x = (width - buttonsTotal) / 2;
    for (auto* button : buttons)
    {
        button->setTopLeftPosition (x, proportionOfHeight (0.95f) - button->getHeight());
        x += button->getWidth() + buttonGap;
    }
    if (selectable != nullptr)
        selectable->setTopLeftPosition ((width - selectable->getWidth()) / 2, textBottom);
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
