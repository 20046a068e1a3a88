#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component
{
/**
    Owns one window (an editor, a wizard, a measurement pop-up) that may also delete
    itself: it reads null as soon as the window is gone, whoever deleted it. Giving it a
    new window deletes the one it still refers to; so does its destructor.
*/
template <typename Window>
class OwnerSafePointer
{
public:
    OwnerSafePointer() = default;
    explicit OwnerSafePointer (Window* window) noexcept
        : ref (window)
    {
    }
    ~OwnerSafePointer() { reset(); }

    OwnerSafePointer (const OwnerSafePointer&) = delete;
    OwnerSafePointer& operator= (const OwnerSafePointer&) = delete;

    /** Takes the window, deleting the one held before (unless it is the same). */
    OwnerSafePointer& operator= (Window* window)
    {
        if (window != get())
        {
            reset();
            ref = window;
        }
        return *this;
    }

    /** Deletes the window, if it still exists. */
    void reset()
    {
        if (auto* window = get())
        {
            ref = nullptr;
            delete window;
        }
    }

    Window* get() const noexcept { return ref.getComponent(); }
    Window* operator->() const noexcept { return get(); }
    operator Window*() const noexcept { return get(); }

private:
    juce::Component::SafePointer<Window> ref;
};
} // namespace sorvik::component
