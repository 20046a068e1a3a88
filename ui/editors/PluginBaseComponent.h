#pragma once

#include "userdata/presets/PresetsModel.h"
#include "ui/DeviceRoot.h"
#include "ui/ComponentIdentity.h"
#include "ui/Panels.h"
#include "ui/editors/PresetComboBox.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/PopupWindow.h"

namespace sorvik::component
{
/**
    The frame every processor editor is built on: a 945 x 593 area with the editor's background picture, a header
    with the processor's on/off button, its title, "Preset:" and the preset selector, and a status line along the
    bottom. It is the identity the editor's relative paths resolve against: the editor's path (Compressor, say) under
    the channel strip that opened it. The editor's own panels lie between the header and the status line.
*/
class PluginBaseComponent : public Picture, public DeviceRootReferrer, public ref::ComponentIdentity<ref::Identity>
{
public:
    static constexpr int editorWidth = 945;
    static constexpr int editorHeight = 593;
    static constexpr int headerHeight = 54;
    static constexpr int statusHeight = 24;

    PluginBaseComponent (ref::Path path, ref::Identity* parent, DeviceRoot& root, ref::Path activePath,
                         const juce::String& title, presets::PresetsModel::Scope&& scope, MultiRes background);
    ~PluginBaseComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The text of the status line. */
    void setStatusText (const juce::String& text);

    Button& onOffButton() noexcept { return onOff; }
    PresetComboBox& presetSelector() noexcept { return selector; }
    StatusBar& statusBar() noexcept { return status; }

protected:
    /** The band between the header and the status line, where the editor's own panels go. */
    juce::Rectangle<int> contentArea() const;

private:
    Button onOff;
    juce::Label title;
    presets::PresetsModel presets;
    juce::Label presetLabel;
    PresetComboBox selector;
    StatusBar status;
};

/** The windows of the four editors: one kind each, so that a strip can tell its windows apart. */
class CompressorPluginWindow : public PopupWindow
{
public:
    using PopupWindow::PopupWindow;
    ~CompressorPluginWindow() override;
};

class ExpanderPluginWindow : public PopupWindow
{
public:
    using PopupWindow::PopupWindow;
    ~ExpanderPluginWindow() override;
};

class EqualizerPluginWindow : public PopupWindow
{
public:
    using PopupWindow::PopupWindow;
    ~EqualizerPluginWindow() override;
};

class DuckerPluginWindow : public PopupWindow
{
public:
    using PopupWindow::PopupWindow;
    ~DuckerPluginWindow() override;
};

/** The on/off button's pictures, shared with the equaliser's band switches. */
Button::ImageSet powerButtonImages();

/**
    Where a dynamics editor's threshold handle lies over its graph: centred 50 pixels left of the graph's right edge,
    its travel (its height less the handle picture's) spanning exactly the graph's rows of the top and the bottom of
    the threshold's range, so the handle's centre stays on the threshold line.
*/
juce::Rectangle<int> thresholdHandleBounds (juce::Rectangle<int> graph, juce::Point<int> handleSize, float levelMinimum,
                                            float levelMaximum, float thresholdMinimum, float thresholdMaximum);
} // namespace sorvik::component
