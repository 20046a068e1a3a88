#pragma once

#include "../UiTest.h"
#include "helpers/MessageLoop.h"
#include "tree/Binding.h"
#include "tree/PropertyBinder.h"
#include "tree/TreeSupport.h"
#include "ui/ComponentIdentity.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace sorvik::test
{
/** A page of controls: a component identity at a group of the tree, as a screen would be. */
class Page : public juce::Component, public ref::ComponentIdentity<ref::Identity>
{
public:
    explicit Page (ref::Path path)
        : ComponentIdentity (std::move (path))
    {
        setSize (400, 300);
    }

    /** Adds the control and returns it. */
    template <typename Control>
    Control& add (Control& control)
    {
        addAndMakeVisible (control);
        return control;
    }
};

/**
    The small sample tree of the tree tests (Main / Input1: Volume, PhantomPower, Level;
    Input2: Volume; HardwareBox: SampleRate) behind a page at Main. memory.sets counts
    the writes that reach the device.
*/
class SampleTreeTest : public UiTest
{
protected:
    tree_testing::Memory memory;
    std::unique_ptr<tree::Group> root = tree_testing::makeSampleTree (memory);
    Page page{ref::Path ({id::Main}, false)};

    void bind() { tree::bindPropertiesToComponents (&page, root.get()); }

    tree::Property& property (std::initializer_list<juce::Identifier> path)
    {
        auto* found = tree::findProperty (root.get(), ref::Path (id::Main, false) / ref::Path (path, true));
        if (found == nullptr)
            throw std::runtime_error ("no such property");
        return *found;
    }

    juce::Value& volume() { return property ({id::Input1, id::Volume}).getValueObject(); }
    juce::Value& phantom() { return property ({id::Input1, id::PhantomPower}).getValueObject(); }

    /** A value that comes from the device: set in its memory and pulled, as the page's timer does. */
    void fromDevice (std::function<void (tree_testing::Memory&)> change)
    {
        change (memory);
        root->pullValues();
    }
};

/** Clicks a button as the user would (the click arrives through the message loop). */
inline void click (juce::Button& button)
{
    button.triggerClick();
    pumpMessages();
}

/** What the button paints of itself with the given mouse flags, on a transparent ground. */
template <typename ButtonType>
juce::Image paintButtonFace (ButtonType& button, bool over = false, bool down = false)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, over, down);
    return image;
}

/** One relative path. */
inline ref::Paths pathTo (std::initializer_list<juce::Identifier> elements)
{
    return ref::Paths{ref::Path (elements, true)};
}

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
