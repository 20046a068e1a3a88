// The windows that wait for the modal ones, and what passes through them.
#include "ui/ModalWindows.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace sorvik::desktopWindows
{
bool passesModalWindows (const juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<const juce::SystemTrayIconComponent*> (c) != nullptr)
            return true;
    return false;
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
