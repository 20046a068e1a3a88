/*
 * Builds one stereo channel strip from pictures and tree-bound widgets. Each widget binds through
 * its own relative path, the two faders know each other and the link button, and each mute switch
 * drives its fader's enable state. When a connected state is declared, the ConnectedState helper
 * appends its path to the strip's binding paths, and valueChanged passes each report of it to the
 * switch between controls and plug picture. resized takes every rectangle from the shared Kordan 6
 * strip layout, and the ducker button opens this channel's editor through the strip's editor
 * windows, which the destructor closes.
 */
#include "surface/kordan6/CommonChannelPanel.h"

#include "surface/kordan6/Kordan6ControlIds.h"
#include "surface/kordan6/Kordan6Layout.h"
#include "tree/Identifiers.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "userdata/presets/ProcessorRanges.h"

namespace sorvik::component
{
using namespace colorid;
namespace ids = kordan6::controlids;

namespace
{
    Meter::ImageSet meterImages()
    {
        return {loadPicture ("k6_channel_meter_back"), loadPicture ("k6_channel_meter_lit")};
    }

    // Each fader binds its own level first, then its partner's level and the link flag; for Mix A
    // that is FaderMixA, FaderMixB, MixABLinked.
    ref::Paths faderPaths (const juce::Identifier& own, const juce::Identifier& partner)
    {
        return {ref::Path (own, true), ref::Path (partner, true), ref::Path (id::MixABLinked, true)};
    }

    Button::ImageSet buttonImages (const juce::String& name)
    {
        // The four pictures go in the order normal, pressed, over and on, so "k6_send_a" yields
        // "k6_send_a_normal" first.
        return {loadPicture (name + "_normal"), loadPicture (name + "_pressed"), loadPicture (name + "_over"),
                loadPicture (name + "_on")};
    }

    Button::TextColorIds plainText()
    {
        // Empty colour ids, since these buttons show pictures and pass no text.
        return {};
    }
} // namespace

CommonChannelPanel::CommonChannelPanel (ControlId id, ref::Path path, juce::String name, bool hardwareInputLook,
                                        DeviceRoot& root, int ducker)
    : NamedPanel (id, std::move (name), true, ref::Path (id::Name, true),
                  loadPicture (hardwareInputLook ? "k6_hardware_input_panel" : "k6_software_channel_panel"))
    , ComponentIdentity (std::move (path))
    , DeviceRootReferrer (root)
    , controlId (id)
    , leftMeter (ref::Paths (id::LeftLevel, true), meterImages(), {}, false)
    , rightMeter (ref::Paths (id::RightLevel, true), meterImages(), {}, false)
    , meterDivider (loadPicture ("k6_channel_divider"), true, juce::RectanglePlacement::doNotResize)
    , faderMixA (faderPaths (id::FaderMixA, id::FaderMixB), presets::ranges::channelFader.maximum,
                 {loadPicture ("k6_channel_track"), loadPicture ("k6_channel_track_disabled")},
                 {loadPicture ("k6_channel_fill"), {}},
                 {loadPicture ("k6_fader_cap"), {}, loadPicture ("k6_fader_cap_disabled")}, &faderMixB, &linkButton,
                 &root.getTreeData())
    , faderMixB (faderPaths (id::FaderMixB, id::FaderMixA), presets::ranges::channelFader.maximum,
                 {loadPicture ("k6_channel_track"), loadPicture ("k6_channel_track_disabled")},
                 {loadPicture ("k6_channel_fill"), {}},
                 {loadPicture ("k6_fader_cap"), {}, loadPicture ("k6_fader_cap_disabled")}, &faderMixA, &linkButton,
                 &root.getTreeData())
    , levelScale (loadPicture ("k6_channel_scale"), true, juce::RectanglePlacement::doNotResize)
    , muteMixAButton (ids::control (id, ids::channel::muteA), ref::Paths (id::MixAMute, true),
                      buttonImages ("k6_send_a"), true, true, {}, plainText(), fonts::Default (12.0f), 0)
    , muteMixBButton (ids::control (id, ids::channel::muteB), ref::Paths (id::MixBMute, true),
                      buttonImages ("k6_send_b"), true, true, {}, plainText(), fonts::Default (12.0f), 0)
    , linkButton (ids::control (id, ids::channel::link), ref::Paths (id::MixABLinked, true),
                  {loadPicture ("k6_chain_normal"), {}, {}, loadPicture ("k6_chain_on")}, true, false, {}, plainText(),
                  fonts::Default (12.0f), 0)
    , duckerActiveButton (ids::control (id, ids::channel::ducker), ref::Paths (id::DuckerActive, true),
                          buttonImages ("k6_power"), true, false, {}, plainText(), fonts::Default (12.0f), 0)
    , duckerOpenButton (ids::control (id, ids::channel::ducker), {},
                        {loadPicture ("k6_editor_button_normal"),
                         loadPicture ("k6_editor_button_pressed"),
                         loadPicture ("k6_editor_button_over"),
                         {}},
                        false, false, TRANS ("Ducker"), {kColorText, kColorAccent, kColorAccent, kColorTransparent},
                        fonts::Default (12.0f), 0)
    , duckerChannel (ducker)
    , editorWindows (*this, root)
{
    // The background picture fills the strip's bounds, so JUCE need not paint what lies behind it.
    setOpaque (true);

    // Muting the channel in a mix disables that mix's fader.
    faderMixA.bindEnable (ref::Path (id::MixAMute, true), true);
    faderMixB.bindEnable (ref::Path (id::MixBMute, true), true);

    // Adding order is stacking order: the scale and divider go first, at the bottom, and the
    // buttons last, on top.
    for (auto* child : std::initializer_list<juce::Component*>{
             &levelScale, &meterDivider, &faderMixA, &faderMixB, &leftMeter, &rightMeter, &muteMixAButton,
             &muteMixBButton, &linkButton, &duckerActiveButton, &duckerOpenButton})
        addAndMakeVisible (child);

    duckerOpenButton.onClick = [this] { onDuckerOpenButtonClicked(); };
    setSize (170, 288);
}

CommonChannelPanel::~CommonChannelPanel()
{
    // Running in the destructor body, this closes the windows before any member of the strip is
    // destroyed.
    closeEditorWindows();
}

void CommonChannelPanel::declareBindConnectedState (ref::Path statePath, MultiRes picture, const juce::String& text)
{
    connectedStatePicture =
        std::make_unique<Picture> (ids::control (controlId, ids::channel::plug), std::move (picture), false,
                                   juce::RectanglePlacement::doNotResize);
    connectedStateLabel = std::make_unique<juce::Label> (juce::String(), text);
    // Clicks pass through the label to the strip beneath.
    connectedStateLabel->setInterceptsMouseClicks (false, false);
    connectedStateLabel->setJustificationType (juce::Justification::centredBottom);
    connectedStateLabel->setFont (fonts::Default (13.0f));
    // The colour is read once, from the colours in force at this call.
    connectedStateLabel->setColour (juce::Label::textColourId, findColour (kColorConnectedStateText));
    addAndMakeVisible (*connectedStatePicture);
    addAndMakeVisible (*connectedStateLabel);

    // Declared before the binding pass, the appended path is bound like the strip's others. State
    // 0 then shows the plug until the first report arrives.
    connectedState.declare (*this, statePath);
    updateChildComponentsVisibilityFromConnectedState (0);
    // The picture and label were created after the last layout, so they get their bounds here.
    resized();
}

void CommonChannelPanel::updateChildComponentsVisibilityFromConnectedState (int state)
{
    // After a declaration, only state 1 shows the controls; 0 or any other value shows the plug
    // instead.
    const bool shown = connectedState.showsControls (state);
    for (auto* child : std::initializer_list<juce::Component*>{
             &leftMeter, &rightMeter, &meterDivider, &faderMixA, &faderMixB, &levelScale, &muteMixAButton,
             &muteMixBButton, &linkButton, &duckerOpenButton, &duckerActiveButton})
        child->setVisible (shown);
    // Null until declareBindConnectedState creates them.
    if (connectedStatePicture != nullptr)
        connectedStatePicture->setVisible (! shown);
    if (connectedStateLabel != nullptr)
        connectedStateLabel->setVisible (! shown);
}

void CommonChannelPanel::valueChanged (juce::Value& value)
{
    // stateOf answers only for the connected-state property. Level, fader and button values return
    // nothing and are left to the widgets bound to them.
    if (const auto state = connectedState.stateOf (*this, value))
        updateChildComponentsVisibilityFromConnectedState (*state);
}

void CommonChannelPanel::resized()
{
    NamedPanel::resized();
    // The scale picture's size anchors the layout, since a juce::Image's bounds start at 0, 0.
    const auto l = kordan6::layout::channelStripLayout (getWidth(), getHeight(),
                                                        levelScale.getImage().getBounds().getBottomRight());
    faderMixA.setBounds (l.faderMixA);
    levelScale.setBounds (l.levelScale);
    leftMeter.setBounds (l.leftMeter);
    meterDivider.setBounds (l.meterDivider);
    rightMeter.setBounds (l.rightMeter);
    faderMixB.setBounds (l.faderMixB);
    muteMixAButton.setBounds (l.muteMixAButton);
    linkButton.setBounds (l.linkButton);
    muteMixBButton.setBounds (l.muteMixBButton);
    duckerActiveButton.setBounds (l.duckerActiveButton);
    duckerOpenButton.setBounds (l.duckerOpenButton);
    // Picture and label share one rectangle, and the label's centred-bottom text sits under the
    // plug.
    for (auto* c : std::initializer_list<juce::Component*>{connectedStatePicture.get(), connectedStateLabel.get()})
        if (c != nullptr)
            c->setBounds (l.connectedState);
}

void CommonChannelPanel::onDuckerOpenButtonClicked()
{
    // The name is read at each click, so the editor carries the channel's current name. The stored
    // int is cast straight to the ducker meter's channel enum.
    editorWindows.openDucker (getChannelName(), static_cast<DuckerMeterPanel::eDuckerChannel> (duckerChannel));
}
} // namespace sorvik::component
