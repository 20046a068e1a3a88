/*
 * Draws a rotary knob as a face picture plus a rounded pointer bar rotated about the centre, and
 * keeps optional value and unit labels in step with the value. The constructor fixes the style,
 * the range and the pointer colour. It creates the labels only when asked, which is why resized
 * and setDisplayValue return early without them. Both valueChanged overloads, one for the tree and
 * one for the user, end in setDisplayValue. That runs the value mapping before the formatter, and
 * getPointerAngle applies the same mapping to place the pointer.
 */
#include "ui/widgets/Knob.h"

#include "ui/ColourIds.h"
#include "ui/Fonts.h"

#include <cmath>

namespace sorvik::component
{
namespace
{
    std::unique_ptr<juce::Label> makeKnobLabel (const juce::Font& font, int textColourId)
    {
        auto label = std::make_unique<juce::Label>();
        label->setFont (font);
        label->setJustificationType (juce::Justification::centred);
        label->setEditable (false, false, false);
        // The colours are looked up once here and stored on the label, so later changes to the
        // looked-up colours do not reach it.
        label->setColour (juce::Label::textColourId, label->findColour (textColourId));
        label->setColour (juce::Label::backgroundColourId, label->findColour (colorid::kColorTransparent));
        label->setMinimumHorizontalScale (1.0f);
        label->setInterceptsMouseClicks (false, false); // drags on the text turn the knob
        return label;
    }

    /** One line of the label's font with its border above and below. */
    int lineHeight (const juce::Label& label)
    {
        const auto border = label.getBorderSize();
        // A 14.2-pixel font with a one-pixel border above and below gives 15 + 2 = 17.
        return (int)std::ceil (label.getFont().getHeight()) + border.getTopAndBottom();
    }
} // namespace

Knob::Knob (ControlId id, ref::Paths paths, MultiRes faceImage, double minimum, double maximum, float distance,
            float width, bool withLabels, juce::Font valueFont, Formatter valueFormatter, juce::String unitText,
            ValueMapping mapping)
    : Slider (std::move (paths))
    , controlId (id)
    , face (std::move (faceImage))
    , pointerDistance (distance)
    , pointerWidth (width)
    , formatter (std::move (valueFormatter))
    , valueMapping (std::move (mapping))
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setBoundRange (minimum, maximum);
    pointerColour = findColour (colorid::kColorKnobPointer);

    if (withLabels)
    {
        valueLabel = makeKnobLabel (valueFont, colorid::kColorText);
        addAndMakeVisible (*valueLabel);
        unitLabel = makeKnobLabel (fonts::Default (13.0f), colorid::kColorKnobUnitText);
        unitLabel->setText (unitText, juce::dontSendNotification);
        addAndMakeVisible (*unitLabel);
    }
}

Knob::~Knob() = default;

void Knob::mouseEnter (const juce::MouseEvent& e)
{
    tooltips::displayTooltipTextForControlId (this, controlId);
    juce::Slider::mouseEnter (e);
}

void Knob::mouseExit (const juce::MouseEvent& e)
{
    tooltips::clearTooltipTextForControlId (this, controlId);
    juce::Slider::mouseExit (e);
}

float Knob::getPointerAngle() const
{
    auto value = getShownValue();
    if (valueMapping)
        value = valueMapping (value);

    // A collapsed range or a value that is no number stays at the start.
    const auto span = getMaximum() - getMinimum();
    const auto proportion = span > 0.0 && std::isfinite (value) ? (value - getMinimum()) / span : 0.0;
    return startAngle + (float)proportion * (endAngle - startAngle);
}

void Knob::paint (juce::Graphics& g)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    face.drawImage (g, g.getInternalContext().getPhysicalPixelScaleFactor(), {0.0f, 0.0f, w, h},
                    juce::RectanglePlacement::doNotResize);

    const auto cx = w * 0.5f;
    const auto cy = h * 0.5f;
    juce::Path pointer;
    // Before rotation the bar stands upright, running pointerLength pixels down from
    // pointerDistance above the centre; a distance of 20 puts it from 20 to 10 pixels above the
    // centre.
    pointer.addRoundedRectangle (cx - pointerWidth / 2.0f, cy - pointerDistance, pointerWidth, pointerLength,
                                 pointerWidth / 2.0f);

    g.setColour (pointerColour);
    // The factor turns degrees into radians, and the rotation turns about the centre.
    g.fillPath (pointer, juce::AffineTransform::rotation (getPointerAngle() * 0.017453292f, cx, cy));
}

void Knob::resized()
{
    if (valueLabel == nullptr)
        return;

    const int w = getWidth();
    const int h = getHeight();
    const int valueHeight = lineHeight (*valueLabel);
    // A height of 60 and a 17-pixel line put the value text at y 21 and the unit text at y 42.
    valueLabel->setBounds (0, (h - valueHeight) / 2, w, valueHeight);
    unitLabel->setBounds (0, h / 2 + 12, w, lineHeight (*unitLabel));
}

void Knob::valueChanged (juce::Value& changed)
{
    Slider::valueChanged (changed);
    // This reads property 0 rather than the changed value, so a change to any bound value
    // redisplays that same property.
    if (auto* property = getProperty (0))
        setDisplayValue (static_cast<double> (property->getValueObject().getValue()));
}

void Knob::valueChanged()
{
    Slider::valueChanged();
    setDisplayValue (getShownValue());
}

void Knob::setDisplayValue (double value)
{
    if (valueLabel == nullptr)
        return;

    // The mapping comes before the formatter, as it does in getPointerAngle.
    if (valueMapping)
        value = valueMapping (value);

    if (formatter)
    {
        const auto shown = formatter (value);
        valueLabel->setText (shown.value, juce::dontSendNotification);
        if (unitLabel != nullptr && shown.unit.isNotEmpty())
            unitLabel->setText (shown.unit, juce::dontSendNotification);
        return;
    }

    // roundToInt sends exact halves to the even neighbour: 2.5 shows 2, 3.5 shows 4.
    valueLabel->setText (juce::String (juce::roundToInt (value)), juce::dontSendNotification);
}
} // namespace sorvik::component
