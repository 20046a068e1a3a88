#include "surface/kordan6/EditorWindows.h"

#include "surface/kordan6/wizard/AutoSetupBaseComponent.h"

namespace sorvik::component
{
namespace kordan6
{
    AutoSetupWindow::~AutoSetupWindow() = default;

    std::unique_ptr<juce::Component> makeAutoSetupContent (ref::Identity& strip, DeviceRoot& root)
    {
        return makeAutoSetupWizard (root, strip);
    }
} // namespace kordan6

juce::String editorWindowTitle (const juce::String& kind, const juce::String& channelName)
{
    return juce::translate (kind) + " - " + channelName;
}

void bindWindowContent (juce::DocumentWindow& window, DeviceRoot& root)
{
    tree::bindPropertiesToComponents (dynamic_cast<ref::Identity*> (window.getContentComponent()),
                                      root.getTreeData().root.get());
}
} // namespace sorvik::component
