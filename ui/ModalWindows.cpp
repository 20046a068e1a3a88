// The windows that wait for the modal ones, and what passes through them.
#include "ui/ModalWindows.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace sorvik::desktopWindows
{
namespace
{
    /** Set on a window that modal windows let clicks through to; it goes with the window. */
    const juce::Identifier letThroughProperty ("tonvaneModalWindowsLetThrough");
} // namespace

bool passesModalWindows (const juce::Component* component)
{
    // What the window holds, not the window itself: the framework asks for the window when it gains the focus.
    if (component != nullptr && component->getParentComponent() != nullptr &&
        static_cast<bool> (component->getTopLevelComponent()->getProperties()[letThroughProperty]))
        return true;
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<const juce::SystemTrayIconComponent*> (c) != nullptr)
            return true;
    return false;
}

void letThrough (juce::Component& window)
{
    window.getProperties().set (letThroughProperty, true);
}
} // namespace sorvik::desktopWindows

namespace sorvik::component
{
bool anyModalWindowOpen()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}

void whenNoModalWindowIsOpen (std::function<void()> then)
{
    auto& manager = *juce::ModalComponentManager::getInstance();
    if (manager.getNumModalComponents() == 0)
    {
        if (then)
            then();
        return;
    }
    // Told when the front one ends (after its own answer has been heard), then asked again.
    manager.attachCallback (manager.getModalComponent (0),
                            juce::ModalCallbackFunction::create (
                                [then = std::move (then)] (int) mutable
                                {
                                    juce::MessageManager::callAsync ([then = std::move (then)]() mutable
                                                                     { whenNoModalWindowIsOpen (std::move (then)); });
                                }));
}
} // namespace sorvik::component
