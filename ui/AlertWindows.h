#pragma once

#include "ui/SelectableText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace sorvik::component
{
/**
    The program's message box and question (made by the look and feel for every alert the
    framework shows). It is the framework's alert window, drawn, sized, placed and laid out
    as the framework's V4 look draws and lays out its own: its buttons in the order and with
    the keys the framework gives them, its icon in the top-left corner, centred on the
    component it was shown for. Beyond the framework's it:
    - keeps its title and message inside the window beside an icon: the framework lays them
      out as wide as the window may be and draws them right of the icon's space, so that the
      ends of long lines ran past the window's right edge;
    - is a modal question for the window manager (see desktopWindows::tellModal), and
      lets clicks through to the status item in the tray, whose menu stays usable;
    - may show a text under its message that the user can select and copy (an address, a
      path), placed as the framework places a block of text, wrapped to its width, whole,
      however long; a few lines high at most, so that a long one never reaches under the
      buttons of a window as tall as the screen lets it be.
*/
class ProgramAlertWindow : public juce::AlertWindow
{
public:
    ProgramAlertWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                        juce::Component* associatedComponent);

    /** The buttons, as the framework's look and feel adds them (1 to 3 of them). */
    void addButtons (const juce::String& button1, const juce::String& button2, const juce::String& button3,
                     int numButtons);

    /**
        What the framework's V4 look does to each alert window it makes once its buttons are
        in: 50 pixels wider and taller about its centre, its buttons 25 to the right and 40
        down with it. Where the window would then leave the screen it is kept on it.
    */
    void enlargeAsTheLookMakesIt();

    const juce::String& getMessage() const noexcept { return message; }

    /**
        Shows a text of one line under the message, whole, in a box of its own that the
        user can select and copy from (see SelectableText), a few lines high at most.
    */
    void addSelectableText (const juce::String& text);
    /** The text box of addSelectableText, or nullptr. */
    SelectableText* getSelectableText() const noexcept { return selectable.get(); }

    /** Where the title and message are drawn. */
    juce::Rectangle<int> getTextArea() const;

    /** The text the window shows (its title, then its message), laid out as the framework's alert lays it out. */
    juce::TextLayout layOutText() const;
    void paint (juce::Graphics& g) override;
    bool canModalEventBeSentToComponent (const juce::Component* target) override;
    void lookAndFeelChanged() override;

    /** The buttons from left to right. */
    const std::vector<juce::TextButton*>& getButtons() const noexcept { return buttons; }

private:
    void add (const juce::String& text, int result, const juce::KeyPress& key1, const juce::KeyPress& key2 = {});
    /** The width of the icon's space left of the text (0 without an icon). */
    int getIconSpace() const;
    /** The widest the window may be: the framework's 70 % of the screen. */
    int getMostWidth() const;
    void fitToText();

    std::vector<juce::TextButton*> buttons; // owned by the framework's window
    std::unique_ptr<SelectableText> selectable;

    juce::String message;
    juce::TextLayout shownText;    // laid out with the window's size
    juce::Rectangle<int> textArea; // the framework's text area of the laid-out size, handed to the look and feel
    SafePointer<juce::Component> associated;
};
} // namespace sorvik::component
