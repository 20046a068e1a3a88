#pragma once

#include "update/UpdateWindows.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::test
{
/** The open update window of the given kind, or null. */
template <typename Window>
Window* openUpdateWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<Window*> (desktop.getComponent (i));
            window != nullptr && ! window->isDismissed())
            return window;
    return nullptr;
}

/** The open installation window of a firmware transfer, or null. */
inline update::LocalUpdateWindow* openInstallWindow()
{
    return openUpdateWindow<update::LocalUpdateWindow>();
}

/** The open update dialog (an offer, or the answer that nothing is newer), or null. */
inline update::RemoteUpdateWindow* openUpdateDialog()
{
    return openUpdateWindow<update::RemoteUpdateWindow>();
}
} // namespace sorvik::test
