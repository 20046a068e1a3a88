#pragma once

#include "ui/DeviceRoot.h"
#include "ui/OwnerSafePointer.h"
#include "tree/Binding.h"
#include "ui/widgets/PopupWindow.h"

#include <memory>

namespace sorvik::component
{
namespace kordan6
{
    /** The window of the setup wizard of an input: one for the whole page at a time, centred on the screen. */
    class AutoSetupWindow : public PopupWindow
    {
    public:
        using PopupWindow::PopupWindow;
        ~AutoSetupWindow() override;
    };

    /** The content of the setup wizard's window, working under the input strip's path. */
    std::unique_ptr<juce::Component> makeAutoSetupContent (ref::Identity& strip, DeviceRoot& root);
} // namespace kordan6

/** "Autosetup wizard - Vocals": the window kind's translated title, a dash and the channel's current name. */
juce::String editorWindowTitle (const juce::String& kind, const juce::String& channelName);

/** Binds a window's content to the page's tree, before the window is first painted. */
void bindWindowContent (juce::DocumentWindow& window, DeviceRoot& root);

} // namespace sorvik::component
