#pragma once

#include "../UiTest.h"

#include "tree/PropertyBinder.h"

#include <initializer_list>
#include <vector>

namespace sorvik::test
{
/**
    A tree property as a control sees it: a value that notifies synchronously, as the
    tree's do, and a record of every change that reached it from anyone.
*/
class TestProperty : public ref::PropertyInterface, private juce::Value::Listener
{
public:
    explicit TestProperty (const juce::var& initial)
    {
        tree.setProperty ("v", initial, nullptr);
        value.referTo (tree.getPropertyAsValue ("v", nullptr, true));
        value.addListener (this);
    }
    ~TestProperty() override { value.removeListener (this); }

    juce::Value& getValueObject() override { return value; }

    /** A value arriving from the device, as the surface's pull sets it. */
    void pull (const juce::var& v)
    {
        value = v;
        writes.clear();
    }

    juce::var get() const { return value.getValue(); }
    double number() const { return static_cast<double> (value.getValue()); }

    /** What reached the property since the last pull (a control's writes). */
    std::vector<juce::var> writes;

private:
    void valueChanged (juce::Value&) override { writes.push_back (value.getValue()); }

    juce::ValueTree tree{"Test"};
    juce::Value value;
};

/** Binds the properties by index (null leaves an index unbound) and gives the first values, as the binding walk does.
 */
inline void bind (ref::PropertyBinder& control, std::initializer_list<TestProperty*> properties)
{
    unsigned long index = 0;
    for (auto* p : properties)
    {
        if (p != nullptr)
            control.bindProperty (p, index);
        ++index;
    }
    control.propertiesBound();
    for (auto* p : properties)
        if (p != nullptr)
            control.valueChanged (p->getValueObject());
    for (auto* p : properties)
        if (p != nullptr)
            p->writes.clear();
}

/** A mouse event on a component, as the framework would deliver it. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods = {},
                                 juce::Point<float> downAt = {}, bool dragged = false, int clicks = 1)
{
    static auto time = juce::Time::getCurrentTime();
    time = time + juce::RelativeTime::milliseconds (50); // distinct times: the wheel drops repeats
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &c, &c, time, downAt, time, clicks, dragged);
}

/** Whether the component itself takes mouse clicks. */
inline bool takesClicks (const juce::Component& c)
{
    bool self = false, children = false;
    c.getInterceptsMouseClicks (self, children);
    return self;
}

inline const juce::ModifierKeys leftButton{juce::ModifierKeys::leftButtonModifier};

/** A press, a drag to the end point and a release, as a user's drag. */
inline void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to,
                  juce::ModifierKeys mods = leftButton)
{
    c.mouseDown (mouseAt (c, from, mods, from));
    c.mouseDrag (mouseAt (c, to, mods, from, true));
    c.mouseUp (mouseAt (c, to, mods, from, true)); // a release carries the buttons that were down
}

/** One notch of the mouse wheel, up when positive. */
inline void wheel (juce::Component& c, float deltaY)
{
    juce::MouseWheelDetails details{0.0f, deltaY, false, false, false};
    c.mouseWheelMove (mouseAt (c, {5.0f, 5.0f}), details);
}
} // namespace sorvik::test
