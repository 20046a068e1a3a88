#pragma once

#include "../UiTest.h"
#include "tree/Binding.h"
#include "tree/TreeSupport.h"
#include "ui/ComponentIdentity.h"

#include <functional>

namespace juce
{
// Defined by the framework's Linux message loop; declared here so tests can run the loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace sorvik::test
{
/** Runs the message loop until done() holds or the time is up; true when it holds. */
inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 2000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        if (done())
            return true;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return done();
}

/** Runs whatever the message loop holds at the moment. */
inline void pumpMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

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
} // namespace sorvik::test
