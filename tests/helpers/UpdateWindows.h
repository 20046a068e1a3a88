#pragma once

#include "update/UpdateWindows.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::test
{
/** The open installation window of a firmware transfer, or null. */
inline update::LocalUpdateWindow* openInstallWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<update::LocalUpdateWindow*> (desktop.getComponent (i));
            window != nullptr && ! window->isDismissed())
            return window;
    return nullptr;
}
} // namespace sorvik::test
