#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace sorvik::test
{
/** The first component below root (depth first) of class T for which the predicate holds, or null. */
template <typename T>
T* findComponent (juce::Component& root, const std::function<bool (T&)>& predicate = {})
{
    for (auto* child : root.getChildren())
    {
        if (auto* t = dynamic_cast<T*> (child); t != nullptr && (! predicate || predicate (*t)))
            return t;
        if (auto* found = findComponent<T> (*child, predicate))
            return found;
    }
    return nullptr;
}

/** An event of the left mouse button in the middle of the component, of the given count of clicks. */
inline juce::MouseEvent leftButtonInTheMiddle (juce::Component& c, juce::ModifierKeys mods, int clicks)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &c, &c, now, centre, now, clicks, false);
}

/** A click of the left mouse button in the middle of the component, delivered at once. */
inline void click (juce::Component& c)
{
    const juce::ModifierKeys left{juce::ModifierKeys::leftButtonModifier};
    c.mouseDown (leftButtonInTheMiddle (c, left, 1));
    c.mouseUp (leftButtonInTheMiddle (c, left, 1));
}

/** A double click of the left mouse button in the middle of the component, delivered at once. */
inline void doubleClick (juce::Component& c)
{
    click (c);
    const juce::ModifierKeys left{juce::ModifierKeys::leftButtonModifier};
    c.mouseDown (leftButtonInTheMiddle (c, left, 2));
    c.mouseUp (leftButtonInTheMiddle (c, left, 2));
    c.mouseDoubleClick (leftButtonInTheMiddle (c, {}, 2));
}

/** The windows of class Window on the desktop, in the desktop's order. */
template <typename Window>
std::vector<Window*> windowsOnDesktop()
{
    std::vector<Window*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* w = dynamic_cast<Window*> (desktop.getComponent (i)))
            found.push_back (w);
    return found;
}
} // namespace sorvik::test
