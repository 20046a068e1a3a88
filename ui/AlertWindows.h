#pragma once

#include "ui/SelectableText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace sorvik::component
{
/**
    The program's message box and question (made by the look and feel for every alert the
    framework shows). Over the framework's own it:
    - puts its buttons in the program's one order: the one that confirms (result 1, also
      Return) on the right, the one that declines (result 0, also Escape) left of it; a
      third (result 2) stands between them (the look and feel draws a "Yes" among them as
      its accent button, every other one as the framework does);
    - lays out its title and message as the framework's alert does (lines of even lengths),
      and is as tall as they and its buttons need;
    - opens centred on the window that holds the component it was shown for (an editor,
      not the box in its header), or on the screen's centre without one;
    - is a modal question for the window manager (see desktopWindows::tellModal), and
      lets clicks through to the status item in the tray, whose menu stays usable;
    - draws its icon whole, in a column of its own left of the text;
    - may show a text under its message that the user can select and copy (an address, a
      path), wrapped to the window's width, whole, however long.
*/
class ProgramAlertWindow : public juce::AlertWindow
{
public:
    ProgramAlertWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                        juce::Component* associatedComponent);

    /** The buttons, as the framework hands them to the look and feel (1 to 3 of them). */
    void addButtons (const juce::String& button1, const juce::String& button2, const juce::String& button3,
                     int numButtons);

    const juce::String& getMessage() const noexcept { return message; }

    /**
        Shows a text of one line under the message, whole, in a box of its own that the
        user can select and copy from (see SelectableText), a few lines high at most.
    */
    void addSelectableText (const juce::String& text);
    /** The text box of addSelectableText, or nullptr. */
    SelectableText* getSelectableText() const noexcept { return selectable.get(); }

    /** Where the icon is drawn (empty without one), and where the title and message are. */
    juce::Rectangle<int> getIconArea() const;
    juce::Rectangle<int> getTextArea() const;
    /** Draws the window's background, frame, icon and text (for the look and feel). */
    void drawBox (juce::Graphics& g) const;

    /** The text the window shows (its title, then its message), laid out as the framework's alert lays it out. */
    juce::TextLayout layOutText() const;
    bool canModalEventBeSentToComponent (const juce::Component* target) override;
    void lookAndFeelChanged() override;

    /** The buttons from left to right. */
    const std::vector<juce::TextButton*>& getButtons() const noexcept { return buttons; }

private:
    juce::TextButton& add (const juce::String& text, int result, const juce::KeyPress& key1,
                           const juce::KeyPress& key2);
    /** The width of the icon's column left of the text (0 without an icon). */
    int getIconColumn() const;
    /** The widest the window may be: the framework's 70 % of the screen. */
    int getMostWidth() const;
    void fitToText();

    std::vector<juce::TextButton*> buttons; // owned by the framework's window
    std::unique_ptr<SelectableText> selectable;

    juce::String message;
    juce::TextLayout shownText; // laid out with the window's size
    SafePointer<juce::Component> associated;
};
} // namespace sorvik::component
