#pragma once

#include "ui/DeviceRoot.h"
#include "ui/ComponentIdentity.h"
#include "ui/editors/ProcessorEditorWindows.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ClipMark.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/Meter.h"
#include "ui/widgets/NamedPanel.h"
#include "ui/widgets/VertSlider.h"

namespace sorvik::component::kordan6
{
/**
    The strip of one microphone/line input of the Kordan 6: name, "Autosetup", the gain
    knob, +48V, low cut and phase, MUTE, the expander, compressor and equaliser rows (a
    switch and a button that opens the editor), the clip mark and level meter between the
    Mix A and Mix B send faders, and the two send switches with their link at the bottom.

    Every control is bound by a path relative to the strip's group (Input1 or Input2);
    the strip itself only builds, lays out and opens its windows.
*/
class InputChannelPanel : public NamedPanel, public ref::ComponentIdentity<ref::Identity>, public DeviceRootReferrer
{
public:
    /** ControlId: the strip's range; path: its tree group; name: the default channel name. */
    InputChannelPanel (ControlId controlId, ref::Path path, juce::String name, DeviceRoot& root);
    ~InputChannelPanel() override;

    void resized() override;

    void onAutoSetupButtonClicked();
    void onExpanderOpenButtonClicked();
    void onCompressorOpenButtonClicked();
    void onEqualizerOpenButtonClicked();

    /** Closes the strip's editor windows that are still open: equaliser, compressor, expander. */
    void closeEditorWindows() { editorWindows.closeAll(); }

    const ProcessorEditorWindows& getEditorWindows() const noexcept { return editorWindows; }

private:
    Button autoSetupButton;
    Knob gainKnob;
    Button phantomPowerButton, highPassFilterButton, phaseFlipButton, muteButton;
    Button expanderActiveButton, expanderOpenButton;
    Button compressorActiveButton, compressorOpenButton;
    Button equalizerActiveButton, equalizerOpenButton;
    ClipMark clipMark;
    Meter levelMeter;
    VertSlider faderMixA, faderMixB;
    Picture faderScale;
    Button mixAMuteButton, mixBMuteButton, mixABLinkButton;
    ProcessorEditorWindows editorWindows;
};
} // namespace sorvik::component::kordan6
