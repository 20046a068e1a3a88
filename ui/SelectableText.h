#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component
{
/**
    A text of one line that the user can select and copy (with the mouse, Ctrl+A and
    Ctrl+C, or its menu), such as an address or a path: read-only, shown whole, wrapped
    wherever a line is full (after a '/', '?', '&', '=' or '#' near its end where there is
    one), and scrolled where it needs more lines than it has room for.

    The framework's editor wraps a word longer than its line by laying out the rest of
    the word again for every line, which costs the square of the word's length (0.16 s
    for 8,192 characters, 2.7 s for 32,768, again at every change of size). Here the
    breaks are placed once per width, in one pass, as line ends the editor shows and
    never moves; what is copied is the text without them.
*/
class SelectableText : public juce::TextEditor
{
public:
    SelectableText();

    /** Shows a text of one line (line breaks of its own would be lost in a copy). */
    void setOneLineText (const juce::String& text);
    const juce::String& getOneLineText() const noexcept { return text; }

    /** What is selected, as it is copied: without the breaks of the wrapping. */
    juce::String getSelectedText() const;

    /** The width that shows the text on one line, or the first few hundred of its characters where it is longer. */
    int getWidthForOneLine() const;

    /** The height that shows every line at a width, or maxLines of them where there are more (it scrolls). */
    int getHeightToShow (int width, int maxLines) const;

    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void performPopupMenuAction (int menuItemID) override;

private:
    /** The lines the text takes in a width of text. */
    juce::StringArray linesFor (float width) const;
    /** The width left for the text in a width of the whole, with or without the scroll bar. */
    float textWidthIn (int width, bool withScrollBar) const;
    void copySelection() const;

    juce::String text;
};
} // namespace sorvik::component
