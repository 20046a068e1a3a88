#pragma once

#include "ui/OwnerSafePointer.h"
#include "ui/editors/DuckerComponent.h"
#include "ui/editors/DynamicsEditors.h"
#include "ui/editors/EqualizerComponent.h"

namespace sorvik::component
{
/**
    The processor editor windows of one channel strip, at most one of each kind: asking for a kind that is open
    brings its window to the front; otherwise its editor is built for the strip, shown in a window titled with the
    processor and the strip's name, and bound to the page's tree. The windows belong to this object: a strip keeps it
    as a member, so that its windows close with it, before the page releases the tree and the device they read.
*/
class ProcessorEditorWindows
{
public:
    ProcessorEditorWindows (ref::Identity& strip, DeviceRoot& root);
    ~ProcessorEditorWindows();

    ProcessorEditorWindows (const ProcessorEditorWindows&) = delete;
    ProcessorEditorWindows& operator= (const ProcessorEditorWindows&) = delete;

    void openCompressor (const juce::String& stripName);
    void openExpander (const juce::String& stripName);
    void openEqualizer (const juce::String& stripName);
    void openDucker (const juce::String& stripName, DuckerMeterPanel::eDuckerChannel channel);

    CompressorPluginWindow* compressorWindow() const noexcept { return compressor.get(); }
    ExpanderPluginWindow* expanderWindow() const noexcept { return expander.get(); }
    EqualizerPluginWindow* equalizerWindow() const noexcept { return equalizer.get(); }
    DuckerPluginWindow* duckerWindow() const noexcept { return ducker.get(); }

    /** Closes every window of the strip: equaliser, compressor, expander, ducker. */
    void closeAll();

private:
    template <typename Window, typename Editor, typename... Extra>
    void open (OwnerSafePointer<Window>& slot, const char* titleWord, const juce::String& stripName, Extra... extra);

    ref::Identity& strip;
    DeviceRoot& root;
    OwnerSafePointer<CompressorPluginWindow> compressor;
    OwnerSafePointer<ExpanderPluginWindow> expander;
    OwnerSafePointer<EqualizerPluginWindow> equalizer;
    OwnerSafePointer<DuckerPluginWindow> ducker;
};
} // namespace sorvik::component
