/*
 * Builds the inputs caption with its Autosetup button, which it places at a fixed spot after the
 * caption's own layout. A click goes to the wizard launcher along with the page's device root,
 * this caption and the button.
 */
#include "surface/kordan2/CaptionInputChannel.h"

#include "surface/kordan2/Kordan2Pictures.h"
#include "surface/kordan2/wizard/MeasurementLaunches.h"
#include "ui/Fonts.h"

namespace sorvik::component::kordan2
{
CaptionInputChannel::CaptionInputChannel (ControlId buttonId, DeviceRoot& root)
    : ChannelsCaption (TRANS ("Inputs"), loadPicture ("k2_caption_inputs"))
    , ref::ComponentIdentity<ref::Identity> (ref::Path())
    , DeviceRootReferrer (root)
    , autoSetupButton (buttonId, {}, buttonPictures ("k2_autosetup"), true, false, TRANS ("Autosetup"), {},
                       juce::Font (fonts::getFontName(), 13.0f, juce::Font::bold), 0)
{
    addAndMakeVisible (autoSetupButton);
    autoSetupButton.onClick = [this] { onAutoSetupButtonClicked(); };
}

CaptionInputChannel::~CaptionInputChannel() = default;

void CaptionInputChannel::resized()
{
    ChannelsCaption::resized();
    autoSetupButton.setBounds (14, 5, 77, 22);
}

void CaptionInputChannel::onAutoSetupButtonClicked()
{
    // The button toggles on each click; resetting it here, before the launch, keeps it unpressed.
    autoSetupButton.setToggleState (false, juce::dontSendNotification);
    launchAutoSetup (deviceRoot, *this, &autoSetupButton);
}
} // namespace sorvik::component::kordan2
