#include "ui/SelectableText.h"

#include <cmath>
#include <cstring>

namespace sorvik::component
{
namespace
{
    /**
        A line ends preferably after one of the first (between the parts of a path or a query), else after an '='
        (between a key and its value), where it is at least this full.
    */
    constexpr const char* breaksAfter[] = {"/?&#", "="};
    constexpr float fullEnough = 0.6f;
    // Room kept right of every line: the framework's editor, where it does not wrap, scrolls sideways as soon as
    // the caret (also at the end of a selection) comes within 10 pixels of its right edge, plus 2 of its own.
    constexpr int editorRightEdge = 12;

    /** Where a line from start that could run to end had better end. */
    int preferredEnd (juce::CharPointer_UTF32 characters, const juce::Array<float>& x, int start, int end, float width)
    {
        for (const char* marks : breaksAfter)
            for (int at = end; at > start + 1 && x[at] - x[start] >= width * fullEnough; --at)
                if (const auto c = characters[at - 1]; c > 0 && c < 0x80 && std::strchr (marks, (int)c) != nullptr)
                    return at;
        return end;
    }
} // namespace

SelectableText::SelectableText()
{
    // The lines are broken here, never by the editor, whatever state its scroll bar is in meanwhile.
    setMultiLine (true, false);
    setReadOnly (true);
    setCaretVisible (false);
    setScrollbarsShown (true);
    setPopupMenuEnabled (true);
}

void SelectableText::setOneLineText (const juce::String& newText)
{
    text = newText;
    resized();
}

juce::String SelectableText::getSelectedText() const
{
    return getHighlightedText().removeCharacters ("\n");
}

float SelectableText::textWidthIn (int width, bool withScrollBar) const
{
    const auto border = getBorder();
    const int scrollBar = withScrollBar ? getLookAndFeel().getDefaultScrollbarWidth() : 0;
    return (float)(width - border.getLeftAndRight() - scrollBar - getLeftIndent() - editorRightEdge);
}

juce::StringArray SelectableText::linesFor (float width) const
{
    juce::StringArray lines;
    if (text.isEmpty())
        return lines;
    if (width <= 0.0f)
        return {text}; // not laid out yet
    const auto characters = text.toUTF32();
    juce::Array<int> glyphs;
    juce::Array<float> x; // where each character begins, and where the last ends
    getFont().getGlyphPositions (text, glyphs, x);
    const int count = (int)characters.length();
    if (x.size() != count + 1)
        return {text}; // a font that does not place every character: the editor wraps it itself

    for (int start = 0; start < count;)
    {
        int end = start + 1;
        while (end < count && x[end + 1] - x[start] < width)
            ++end;
        if (end < count)
            end = preferredEnd (characters, x, start, end, width);
        lines.add (juce::String (juce::CharPointer_UTF32 (characters.getAddress() + start),
                                 juce::CharPointer_UTF32 (characters.getAddress() + end)));
        start = end;
    }
    return lines;
}

int SelectableText::getWidthForOneLine() const
{
    // Far more than any window is wide, without measuring a text of any length whole.
    constexpr int measured = 300;
    const auto width = getFont().getStringWidthFloat (text.substring (0, measured));
    return (int)std::ceil (width) + 1 + getBorder().getLeftAndRight() + getLeftIndent() + editorRightEdge;
}

int SelectableText::getHeightToShow (int width, int maxLines) const
{
    const int lines = std::min (linesFor (textWidthIn (width, false)).size(), maxLines);
    const int lineHeight = (int)std::ceil (getFont().getHeight());
    return std::max (lines, 1) * lineHeight + 2 * getTopIndent() + getBorder().getTopAndBottom();
}

void SelectableText::resized()
{
    // Lines as wide as the text's room, leaving the scroll bar its room where they will need it.
    const auto visibleHeight = getHeight() - getBorder().getTopAndBottom() - getTopIndent();
    auto lines = linesFor (textWidthIn (getWidth(), false));
    if ((float)lines.size() * getFont().getHeight() > (float)visibleHeight)
        lines = linesFor (textWidthIn (getWidth(), true));
    if (const auto wrapped = lines.joinIntoString ("\n"); wrapped != getText())
    {
        setText (wrapped, false);
        setCaretPosition (0);
    }
    juce::TextEditor::resized();
}

void SelectableText::copySelection() const
{
    if (const auto selected = getSelectedText(); selected.isNotEmpty())
        juce::SystemClipboard::copyTextToClipboard (selected);
}

bool SelectableText::keyPressed (const juce::KeyPress& key)
{
    const auto command = juce::ModifierKeys::commandModifier;
    if (key == juce::KeyPress ('c', command, 0) || key == juce::KeyPress ('x', command, 0) ||
        key == juce::KeyPress (juce::KeyPress::insertKey, command, 0))
    {
        copySelection();
        return true;
    }
    return juce::TextEditor::keyPressed (key);
}

void SelectableText::performPopupMenuAction (int menuItemID)
{
    if (menuItemID == juce::StandardApplicationCommandIDs::copy ||
        menuItemID == juce::StandardApplicationCommandIDs::cut)
        copySelection();
    else
        juce::TextEditor::performPopupMenuAction (menuItemID);
}
} // namespace sorvik::component
