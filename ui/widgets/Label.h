#pragma once

#include "userdata/Tooltips.h"
#include "ui/ColourIds.h"
#include "ui/Panels.h"
#include "ui/widgets/BoundControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sorvik::component
{
/**
    A framework label that binds to the tree. Its text is the value of the property at
    index 0 (shown in the var's text form, and written back only by the user's own edit
    when the label is editable); the property at the visibility index, when there is one,
    shows or hides it. Every other bound value is only listened to.

    It also carries the layout functions that size any label to its text.
*/
class Label : public juce::Label, public BoundControl
{
public:
    Label (ref::Paths paths, const juce::String& componentName, const juce::String& labelText,
           juce::Justification justification, juce::Font font, colorid::ColorIds textColour);

    void bindProperty (ref::PropertyInterface* property, unsigned long index) override;
    void propertiesBound() override;
    /** The one handler of every value the label listens to, its own text value included. */
    void valueChanged (juce::Value& value) override;

    /** Called once the binding pass has visited the label; empty by default. */
    std::function<void()> onPropertiesBound;
    /** Index of the bound property whose truth value sets the label's visibility; -1 for none. */
    int visibilityIndex = -1;
    /** Shows the label while that property is false instead. */
    bool invertVisibility = false;

    /** At the point: as wide as the whole text on one line, as high as its lines, plus the border. */
    static void setBoundsToLeftTop (juce::Label& label, juce::Point<int> topLeft);
    /** At the rectangle's origin and height, as wide as the text plus the border. */
    static void setBoundsAndAdjustWidthLeft (juce::Label& label, juce::Rectangle<int> area);
    /** At the rectangle's origin and width, one line high plus the border. */
    static void setBoundsAndAdjustHeightTop (juce::Label& label, juce::Rectangle<int> area);
    /** At the rectangle's top, centred across it, as wide as the text and one line high, plus the border. */
    static void setBoundsAndAdjustTopCenter (juce::Label& label, juce::Rectangle<int> area);

protected:
    /** The edited text sits where the label's text sat: same justification and colour, no border, no outline. */
    juce::TextEditor* createEditorComponent() override;
};

/** A bound label that shows its control's tooltip while the mouse is over it. */
class LabelWithTooltip : public Label
{
public:
    using Label::Label;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    ControlId controlId = ControlId::none;
};

/** A name and a value side by side, each in one half; whoever builds the row styles the two labels. */
class LabelAndEdit : public Component
{
public:
    LabelAndEdit();

    void resized() override;

    juce::Label nameLabel;
    juce::Label editLabel;
};
} // namespace sorvik::component
