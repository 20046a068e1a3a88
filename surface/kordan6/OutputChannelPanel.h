#pragma once

#include "surface/kordan6/ConnectedState.h"
#include "ui/ComponentIdentity.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ComboBox.h"
#include "ui/widgets/Meter.h"
#include "ui/widgets/NamedPanel.h"
#include "ui/widgets/VertSlider.h"

#include <memory>

namespace sorvik::component::kordan6
{
/**
    The strip of one output of the Kordan 6's mixer (the three loopbacks, the speakers,
    the two headphones and the mobile output): its icon, the mixer source that feeds it,
    its volume fader, a stereo meter with its scale and, on the hardware outputs, a MUTE
    button. Everything it shows is a tree property below its group; the mobile output
    also follows the phone's connection and shows an unplugged cable while none is there.
*/
class OutputChannelPanel : public NamedPanel, public ref::ComponentIdentity<ref::ListeningPropertyBinder>
{
public:
    /** ControlId: the strip's range; path: its tree group; hardwareOutput adds the MUTE button. */
    OutputChannelPanel (ControlId controlId, ref::Path path, MultiRes titleIcon, bool hardwareOutput);
    ~OutputChannelPanel() override;

    void resized() override;

    /** Shows the controls only while the property at statePath is 1, the picture otherwise (hidden until bound). */
    void declareBindConnectedState (ref::Path statePath, MultiRes picture);

    /** Reacts to the connected-state property; every other value is the children's business. */
    void valueChanged (juce::Value& value) override;

    void updateChildComponentsVisibilityFromConnectedState (int state);

private:
    ControlId controlId;
    Meter leftMeter, rightMeter;
    Picture levelScale, meterDivider;
    VertSlider volumeFader;
    ComboBox sourceComboBox;
    std::unique_ptr<Button> muteButton;
    std::unique_ptr<Picture> connectedStatePicture;
    ConnectedState connectedState;
};
} // namespace sorvik::component::kordan6
