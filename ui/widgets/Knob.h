#pragma once

#include "userdata/Tooltips.h"
#include "ui/MultiRes.h"
#include "ui/widgets/Slider.h"

#include <functional>
#include <memory>

namespace sorvik::component
{
/**
    The rotary knob: a face picture at its own size, centred, and a pointer bar that
    turns from -141 degrees (lower left) at the minimum through straight up to +141
    degrees (lower right) at the maximum. A value outside the range turns the pointer
    past its ends; it is never clamped. With labels it shows a value text across the
    middle of the face and a unit text below it. Dragged vertically.
*/
class Knob : public Slider
{
public:
    /** What a formatter makes of a value: the value text, and a unit text (empty keeps the unit shown). */
    struct ValueDisplay
    {
        juce::String value;
        juce::String unit;
    };

    using Formatter = std::function<ValueDisplay (double)>;
    using ValueMapping = std::function<double (double)>;

    Knob (ControlId controlId, ref::Paths paths, MultiRes face, double minimum, double maximum, float pointerDistance,
          float pointerWidth, bool withLabels, juce::Font valueFont, Formatter formatter, juce::String unitText,
          ValueMapping valueMapping);
    ~Knob() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Any bound change refreshes the texts from the property at index 0. */
    void valueChanged (juce::Value& changed) override;
    /** The user turned the knob: written to the tree and shown at once. */
    void valueChanged() override;

    /**
        Shows a value in the labels: the formatter's texts, or without one the value
        rounded to the nearest integer, exact halves to the even neighbour.
    */
    void setDisplayValue (double value);

    /** The pointer's angle in degrees, clockwise from twelve o'clock, for the shown value. */
    float getPointerAngle() const;

    juce::Label* getValueLabel() const noexcept { return valueLabel.get(); }
    juce::Label* getUnitLabel() const noexcept { return unitLabel.get(); }

    static constexpr float startAngle = -141.0f;
    static constexpr float endAngle = 141.0f;
    static constexpr float pointerLength = 10.0f;

private:
    ControlId controlId;
    MultiRes face;
    float pointerDistance;
    float pointerWidth;
    juce::Colour pointerColour;
    Formatter formatter;
    std::unique_ptr<juce::Label> valueLabel;
    std::unique_ptr<juce::Label> unitLabel;
    ValueMapping valueMapping;
};
} // namespace sorvik::component
