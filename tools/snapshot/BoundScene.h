#pragma once

#include "Scene.h"

#include "tree/PropertyBinder.h"

#include <deque>
#include <initializer_list>

namespace tonvane::snapshot
{
/** A stand-in tree property for scenes: a value that notifies at once, as the tree's values do. */
class SceneProperty : public sorvik::ref::PropertyInterface
{
public:
    explicit SceneProperty (const juce::var& initial)
    {
        tree.setProperty ("value", initial, nullptr);
        value = tree.getPropertyAsValue ("value", nullptr, true);
    }

    juce::Value& getValueObject() override { return value; }

private:
    juce::ValueTree tree{"Scene"};
    juce::Value value;
};

/** A slot wider than the small control it shows, so that captions have room: the control sits centred in it. */
class Slot : public juce::Component
{
public:
    Slot (std::unique_ptr<juce::Component> controlToShow, int width, int height)
        : control (std::move (controlToShow))
    {
        control->setSize (width, height);
        addAndMakeVisible (*control);
    }

    void resized() override { control->setCentrePosition (getLocalBounds().getCentre()); }

private:
    std::unique_ptr<juce::Component> control;
};

/** Adds the control, of the given size, centred in a slot of the board; returns the control. */
template <typename Control>
Control& addInSlot (Board& board, std::unique_ptr<Control> control, int width, int height, int slotWidth,
                    const juce::String& caption)
{
    auto& ref = *control;
    board.add (std::make_unique<Slot> (std::move (control), width, height), slotWidth, std::max (height, 20), caption);
    return ref;
}

/** The properties of a bound board; a base of its own, so that they outlive the board's controls. */
struct SceneProperties
{
    std::deque<SceneProperty> sceneProperties;
};

/** A board whose controls are bound to properties of its own, as a page's binding pass would bind them. */
class BoundBoard : private SceneProperties, public Board
{
public:
    using Board::Board;

    /** Binds the control's index 0 to a new property holding the value, then gives it that value. */
    template <typename Control>
    Control& bound (Control& control, const juce::var& value)
    {
        auto& property = sceneProperties.emplace_back (value);
        sorvik::ref::PropertyBinder& binder = control;
        binder.bindProperty (&property, 0);
        binder.propertiesBound();
        binder.valueChanged (property.getValueObject());
        return control;
    }

    /** Binds one new property per value, by index, then gives the control their values in order. */
    template <typename Control>
    Control& bound (Control& control, std::initializer_list<juce::var> values)
    {
        sorvik::ref::PropertyBinder& binder = control;
        const auto first = sceneProperties.size();
        unsigned long index = 0;
        for (const auto& value : values)
            binder.bindProperty (&sceneProperties.emplace_back (value), index++);
        binder.propertiesBound();
        for (auto i = first; i < sceneProperties.size(); ++i)
            binder.valueChanged (sceneProperties[i].getValueObject());
        return control;
    }
};
} // namespace tonvane::snapshot
