/*
 * Opens a strip's processor editors through one template, which keeps each kind's window in its
 * own OwnerSafePointer slot. Resetting a slot closes that window. closeAll resets all four slots
 * and also runs from the destructor.
 */
#include "ui/editors/ProcessorEditorWindows.h"

#include "tree/Binding.h"

namespace sorvik::component
{
ProcessorEditorWindows::ProcessorEditorWindows (ref::Identity& stripIdentity, DeviceRoot& deviceRoot)
    : strip (stripIdentity)
    , root (deviceRoot)
{
}

ProcessorEditorWindows::~ProcessorEditorWindows()
{
    // The windows are closed here, while the strip identity and the device root their editors were
    // built against are still referenced.
    closeAll();
}

void ProcessorEditorWindows::closeAll()
{
    equalizer.reset();
    compressor.reset();
    expander.reset();
    ducker.reset();
}

template <typename Window, typename Editor, typename... Extra>
void ProcessorEditorWindows::open (OwnerSafePointer<Window>& slot, const char* titleWord, const juce::String& stripName,
                                   Extra... extra)
{
    // A window the user closed, still waiting for its deletion, counts as gone: the new one replaces it.
    if (auto* window = slot.get(); window != nullptr && ! window->isDismissed())
    {
        window->toFront (true);
        return;
    }

    // The editor's parent is the strip's identity, and Extra carries any further constructor
    // arguments, such as the ducker's channel.
    auto editor = std::make_unique<Editor> (&strip, root, extra...);
    // The reference is taken before the editor moves into the window, so the binding below can
    // still reach it.
    auto& identity = *editor;
    slot = new Window (juce::translate (titleWord) + " - " + stripName, std::move (editor), true);
    // Binding happens after the window exists, against the root of the tree the device root holds.
    tree::bindPropertiesToComponents (&identity, root.getTreeData().root.get());
}

void ProcessorEditorWindows::openCompressor (const juce::String& stripName)
{
    open<CompressorPluginWindow, CompressorComponent> (compressor, "Compressor", stripName);
}

void ProcessorEditorWindows::openExpander (const juce::String& stripName)
{
    open<ExpanderPluginWindow, ExpanderComponent> (expander, "Expander", stripName);
}

void ProcessorEditorWindows::openEqualizer (const juce::String& stripName)
{
    open<EqualizerPluginWindow, EqualizerComponent> (equalizer, "Equalizer", stripName);
}

void ProcessorEditorWindows::openDucker (const juce::String& stripName, DuckerMeterPanel::eDuckerChannel channel)
{
    open<DuckerPluginWindow, DuckerComponent> (ducker, "Ducker", stripName, channel);
}
} // namespace sorvik::component
