#pragma once

#include "device/ProgramEdits.h"
#include "ui/DeviceRoot.h"
#include "ui/ComponentIdentity.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonOverlays.h"
#include "ui/widgets/ClipMark.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/Meter.h"
#include "ui/widgets/NamedPanel.h"
#include "ui/widgets/RotaryMeter.h"

#include <memory>

namespace sorvik::component::kordan2
{
/**
    One input strip of the Kordan 2 page (166 x 292): the input's symbol, its switches
    (+48 V on the microphone strip, low cut, Peakward), the gain knob with the gain
    reduction ring and the auto-gain button, the preamp style, the Denoise and Comp
    switches, MUTE, and the level meter with its clip mark. Every control is bound to the
    strip's group of the tree (Main/Microphone or Main/Instrument).

    At 96 kHz the interface offers neither Denoise nor Comp: the 96 kHz lock switches both
    off in the device, covers them, and switches back on what was on when it ends.
*/
class InputChannelPanel : public NamedPanel, public ref::ComponentIdentity<ref::Identity>, public DeviceRootReferrer
{
public:
    enum Type
    {
        Microphone = 0,
        Instrument = 1,
    };

    InputChannelPanel (ControlId controlId, ref::Path path, juce::String name, DeviceRoot& root, Type type);
    ~InputChannelPanel() override;

    void resized() override;

    /** Every click opens the automatic-gain popup of the strip's channel (see MeasurementLaunches.h). */
    void onAutoGainButtonClicked();
    /** After the switch has written Denoise: when it is now on, the denoise popup of the strip's channel. */
    void onDenoiseButtonClicked();

    /** Switching the compressor off clears the gain reduction ring at once. */
    void onCompressButtonClicked();

    /**
        Entering 96 kHz (true) remembers the Denoise and Comp switches, switches off in the
        device those that are on, and covers both; leaving (false) switches back on those
        that were on and uncovers them.
    */
    void DisableNonHighSrFeatures (bool enteringHighRate);

    bool isMicrophone() const noexcept { return type == Microphone; }

    Knob volumeKnob;
    Picture typeIcon;
    RotaryMeter gainReductionRing;
    std::unique_ptr<Button> phantomPowerButton;
    Button lowCutButton, peakwardButton;
    Button cleanButton, warmButton, vividButton;
    Button denoiseButton, compressButton, muteButton, autoGainButton;
    Picture meterScale;
    Meter levelMeter;
    ClipMark clipMark;
    const Type type;
    ButtonDisabledOverlay denoiseDisabledOverlay, compressDisabledOverlay;
    bool denoiseWasOn = false;
    bool compressWasOn = false;
    /** The 96 kHz lock's own writes of the switches. */
    const SRK::EditOwner lockEdits = SRK::EditOwner::make();
};
} // namespace sorvik::component::kordan2
