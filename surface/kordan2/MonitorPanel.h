#pragma once

#include "ui/ComponentIdentity.h"
#include "ui/DeviceRoot.h"
#include "ui/Panels.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Knob.h"

#include <array>

namespace sorvik::component::kordan2
{
/**
    The direct-monitoring strip of the Kordan 2 page: the balance between the direct
    input signal and the computer's playback, the two source switches (microphone,
    instrument, or both), and Dim and Mono. Everything is bound to Main/Monitor.
*/
class MonitorPanel : public Panel, public ref::ComponentIdentity<ref::Identity>, public DeviceRootReferrer
{
public:
    MonitorPanel (ControlId controlId, ref::Path path, DeviceRoot& root);
    ~MonitorPanel() override;

    void resized() override;

    Knob balanceKnob;
    Picture mixPictogram, playbackPictogram;
    // The pictures stay with these bindings.
    Button microphoneSourceButton; // the guitar pictogram, bound to MonitorMicrophone
    Button instrumentSourceButton; // the microphone pictogram, bound to MonitorInstrument
    Button dimButton, monoButton;
    std::array<juce::Label, 5> captions;
};
} // namespace sorvik::component::kordan2
