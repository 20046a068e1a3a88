#pragma once

#include "ui/DeviceRoot.h"
#include "ui/OwnerSafePointer.h"
#include "surface/kordan6/ConnectedState.h"
#include "ui/ComponentIdentity.h"
#include "ui/editors/ProcessorEditorWindows.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Meter.h"
#include "ui/widgets/NamedPanel.h"
#include "ui/widgets/VertSlider.h"

#include <memory>

namespace sorvik::component
{
/**
    The stereo channel strip of the Kordan 6 for the sources without a preamplifier: Aux
    in and Mobile in, and the software channels Out 1/2 to Out 7/8. It shows the
    editable name, a left and a right meter with their scale, the channel's faders in
    Mix A (left of the meters) and Mix B (right), a switch per mix, the faders' link, and
    the ducker's switch and the button that opens its editor.

    A hardware input can be told to follow its connected state: while nothing is plugged
    in, the strip hides its controls and shows a picture of the plug to connect.
*/
class CommonChannelPanel : public NamedPanel,
                           public ref::ComponentIdentity<ref::ListeningPropertyBinder>,
                           public DeviceRootReferrer
{
public:
    /** ControlId: the strip's range; path: its tree group; hardwareInputLook: the narrower panel of the inputs. */
    CommonChannelPanel (ControlId controlId, ref::Path path, juce::String name, bool hardwareInputLook,
                        DeviceRoot& root, int duckerChannel);
    ~CommonChannelPanel() override;

    /**
        Shows the controls only while the property at statePath (joined to the strip's
        path) is 1, and the plug picture with the text below it otherwise; the strip shows
        the plug until the binding reports the state.
    */
    void declareBindConnectedState (ref::Path statePath, MultiRes picture, const juce::String& text);
    void updateChildComponentsVisibilityFromConnectedState (int state);

    /** Reacts to the connected-state property; every other value is the children's business. */
    void valueChanged (juce::Value& value) override;
    void resized() override;

    /** Opens the ducker editor of this channel, or brings the open one to the front. */
    void onDuckerOpenButtonClicked();

    /** The text under the plug picture; null until a connected state is declared. */
    juce::Label* getConnectedStateLabel() const noexcept { return connectedStateLabel.get(); }

    /** Closes the ducker editor, if it is open. */
    void closeEditorWindows() { editorWindows.closeAll(); }

    const ProcessorEditorWindows& getEditorWindows() const noexcept { return editorWindows; }

private:
    ControlId controlId;
    Meter leftMeter, rightMeter;
    Picture meterDivider;
    VertSlider faderMixA, faderMixB;
    Picture levelScale;
    Button muteMixAButton, muteMixBButton, linkButton;
    std::unique_ptr<Picture> connectedStatePicture;
    std::unique_ptr<juce::Label> connectedStateLabel;
    kordan6::ConnectedState connectedState;
    Button duckerActiveButton, duckerOpenButton;
    int duckerChannel;
    ProcessorEditorWindows editorWindows;
};
} // namespace sorvik::component
