#pragma once

#include "surface/DeviceRoot.h"
#include "surface/OwnerSafePointer.h"
#include "tree/Binding.h"
#include "ui/widgets/PopupWindow.h"

#include <memory>

namespace sorvik::component
{
namespace kordan6
{
    /** The window of the setup wizard of an input: one for the whole page at a time. */
    class AutoSetupWindow : public PopupWindow
    {
    public:
        using PopupWindow::PopupWindow;
        ~AutoSetupWindow() override;
    };

    /** The content of the setup wizard's window, working under the input strip's path. */
    std::unique_ptr<juce::Component> makeAutoSetupContent (ref::Identity& strip, DeviceRoot& root);
} // namespace kordan6

/** "Compressor - Vocals": the window kind's translated title, a dash and the channel's current name. */
juce::String editorWindowTitle (const juce::String& kind, const juce::String& channelName);

/** Binds a window's content to the page's tree, before the window is first painted. */
void bindWindowContent (juce::DocumentWindow& window, DeviceRoot& root);

/**
    Opens an editor window into its holder, or brings the one the holder still shows to
    the front (with the keyboard focus) and builds nothing. A window already closed by
    the user, and waiting to be deleted, counts as gone: a fresh one replaces it.
    makeContent builds the editor; the window is bound to the tree in the same call.
*/
template <typename Window, typename MakeContent>
Window* openOrFront (OwnerSafePointer<Window>& holder, const juce::String& title, DeviceRoot& root,
                     MakeContent&& makeContent)
{
    if (auto* open = holder.get(); open != nullptr && ! open->isDismissed())
    {
        open->toFront (true);
        return open;
    }

    std::unique_ptr<juce::Component> content = makeContent();
    auto* window = new Window (title, std::move (content), true);
    holder = window;
    bindWindowContent (*window, root);
    return window;
}
} // namespace sorvik::component
