/*
 * Binds a framework label to the tree by making its text value refer to the Value of property 0,
 * so the tree and the label share one value. Changes to that text value arrive through
 * valueChanged, which also reads the visibility property by its index. The static helpers size a
 * label from its font's line height, the pixel width of its text and its border. LabelWithTooltip
 * wraps the mouse events with tooltip calls, and LabelAndEdit splits its width between two plain
 * labels.
 */
#include "ui/widgets/Label.h"

#include <cmath>

namespace sorvik::component
{
namespace
{
    int lineHeight (const juce::Font& font)
    {
        return (int)std::ceil (font.getHeight());
    }

    int textWidth (const juce::Label& label)
    {
        return label.getFont().getStringWidth (label.getText());
    }
} // namespace

Label::Label (ref::Paths paths, const juce::String& componentName, const juce::String& labelText,
              juce::Justification justification, juce::Font font, colorid::ColorIds textColour)
    : juce::Label (componentName, labelText)
    , BoundControl (std::move (paths))
{
    if (getJustificationType() != justification)
        setJustificationType (justification);
    if (getFont() != font)
        setFont (font);
    // The colour is resolved through the look and feel once, at construction.
    setColour (textColourId, getLookAndFeel().findColour (textColour));
}

void Label::bindProperty (ref::PropertyInterface* property, unsigned long index)
{
    if (index == 0 && property != nullptr)
        getTextValue().referTo (property->getValueObject());
    // Every property, index 0 included, still goes to the base binding.
    BoundControl::bindProperty (property, index);
}

void Label::propertiesBound()
{
    if (onPropertiesBound)
        onPropertiesBound();
}

void Label::valueChanged (juce::Value& value)
{
    if (&value == &getTextValue())
    {
        // The tree changed the text: show it, without telling the label's listeners (they
        // store what the user typed) and without breaking into an edit in progress.
        if (! isBeingEdited())
            setText (value.toString(), juce::dontSendNotification);
        return;
    }

    const auto index = indexOf (value);
    if (index.has_value() && (int)*index == visibilityIndex)
        setVisible ((bool)value.getValue() != invertVisibility);
}

juce::TextEditor* Label::createEditorComponent()
{
    auto* editor = juce::Label::createEditorComponent();
    editor->setJustification (getJustificationType());
    editor->setBorder ({});
    editor->setIndents (0, 0);
    editor->setColour (juce::TextEditor::textColourId, findColour (textColourId));
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    return editor;
}

void Label::setBoundsToLeftTop (juce::Label& label, juce::Point<int> topLeft)
{
    const auto border = label.getBorderSize();
    const auto text = label.getText();
    // A text with one newline counts as two lines; an empty text counts as none, which leaves only
    // the border's height.
    const int lines = text.isEmpty() ? 0 : 1 + text.retainCharacters ("\n").length();
    // The width measures the whole text as one line, so a text of several lines comes out as wide
    // as all its lines joined.
    label.setBounds (topLeft.x, topLeft.y, textWidth (label) + border.getLeftAndRight(),
                     border.getTop() + lines * lineHeight (label.getFont()) + border.getBottom());
}

void Label::setBoundsAndAdjustWidthLeft (juce::Label& label, juce::Rectangle<int> area)
{
    label.setBounds (area.getX(), area.getY(), textWidth (label) + label.getBorderSize().getLeftAndRight(),
                     area.getHeight());
}

void Label::setBoundsAndAdjustHeightTop (juce::Label& label, juce::Rectangle<int> area)
{
    label.setBounds (area.getX(), area.getY(), area.getWidth(),
                     lineHeight (label.getFont()) + label.getBorderSize().getTopAndBottom());
}

void Label::setBoundsAndAdjustTopCenter (juce::Label& label, juce::Rectangle<int> area)
{
    const auto border = label.getBorderSize();
    const int width = textWidth (label) + border.getLeftAndRight();
    // For an area at x 10 that is 100 wide and a 41-pixel text, x = 10 + 59 / 2 = 39; a text wider
    // than the area starts left of it.
    label.setBounds (area.getX() + (area.getWidth() - width) / 2, area.getY(), width,
                     lineHeight (label.getFont()) + border.getTopAndBottom());
}

void LabelWithTooltip::mouseEnter (const juce::MouseEvent& event)
{
    tooltips::displayTooltipTextForControlId (this, controlId);
    Label::mouseEnter (event);
}

void LabelWithTooltip::mouseExit (const juce::MouseEvent& event)
{
    tooltips::clearTooltipTextForControlId (this, controlId);
    Label::mouseExit (event);
}

LabelAndEdit::LabelAndEdit()
{
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (editLabel);
}

void LabelAndEdit::resized()
{
    // Both labels get the rounded half, so for an odd width the two halves together differ from
    // the width by one column.
    const int half = juce::roundToInt (getWidth() * 0.5);
    nameLabel.setBounds (0, 0, half, getHeight());
    editLabel.setBounds (half, 0, half, getHeight());
}
} // namespace sorvik::component
