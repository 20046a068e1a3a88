/*
 * Builds the strip for one mixer output and keeps its controls in step with the connected-state
 * property once that is bound. The constructor creates the source box, the two meters, the scale,
 * the divider and the fader, plus a MUTE button for hardware outputs only. resized() takes every
 * child's bounds from layout::outputStripLayout. declareBindConnectedState() may be called after
 * construction: it adds the unplugged picture, binds the state path and lays the strip out again.
 * From then on, valueChanged() passes only connected-state values to the visibility switch.
 */
#include "surface/kordan6/OutputChannelPanel.h"

#include "surface/kordan6/Kordan6ControlIds.h"
#include "surface/kordan6/Kordan6Layout.h"
#include "tree/Identifiers.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "userdata/ChoiceLists.h"
#include "userdata/presets/ProcessorRanges.h"

namespace sorvik::component::kordan6
{
// A preset's levels are held to the range the faders show.
static_assert (VertSlider::minimumLevel == presets::ranges::faderFloor);

namespace
{
    // Each call loads the pair again, so both meters are given the same back and lit pictures.
    Meter::ImageSet meterImages()
    {
        return {loadPicture ("k6_output_meter_back"), loadPicture ("k6_output_meter_lit")};
    }
} // namespace

// The title's control id comes from the strip's own range, so each strip's title differs while the
// child paths stay relative to the strip's tree group.
OutputChannelPanel::OutputChannelPanel (ControlId id, ref::Path path, MultiRes titleIcon, bool hardwareOutput)
    : NamedPanel (controlids::control (id, controlids::output::title), std::move (titleIcon),
                  loadPicture ("k6_output_panel"))
    , ComponentIdentity (std::move (path))
    , controlId (id)
    , leftMeter (ref::Paths (id::LeftLevel, true), meterImages(), {}, false)
    , rightMeter (ref::Paths (id::RightLevel, true), meterImages(), {}, false)
    , levelScale (loadPicture ("k6_output_scale"), true, juce::RectanglePlacement::doNotResize)
    , meterDivider (loadPicture ("k6_output_divider"), true, juce::RectanglePlacement::doNotResize)
    , volumeFader (ref::Paths (id::Volume, true), presets::ranges::outputVolume.maximum,
                   {loadPicture ("k6_output_track"), loadPicture ("k6_output_track_disabled")},
                   {loadPicture ("k6_output_fill"), {}},
                   {loadPicture ("k6_fader_cap"), {}, loadPicture ("k6_fader_cap_disabled")}, nullptr, nullptr, nullptr)
    , sourceComboBox (ref::Paths (id::Source, true), co::getMixerSourceChannels(), false)
{
    // The panel claims to paint every pixel, so JUCE does not paint what lies behind it.
    setOpaque (true);
    // Order of adding is stacking order: the meters end up above the fader, the scale and the
    // divider, and the source box is lowest.
    for (auto* child : std::initializer_list<juce::Component*>{&sourceComboBox, &meterDivider, &levelScale,
                                                               &volumeFader, &leftMeter, &rightMeter})
        addAndMakeVisible (child);

    // Without a hardware output, muteButton stays null; resized() and the visibility switch both
    // check for that.
    if (hardwareOutput)
    {
        muteButton = std::make_unique<Button> (
            ControlId::none, ref::Paths (id::Mute, true),
            Button::ImageSet{loadPicture ("k6_output_mute_normal"), loadPicture ("k6_output_mute_pressed"),
                             loadPicture ("k6_output_mute_over"), loadPicture ("k6_output_mute_on")},
            true, false, TRANS ("MUTE"), Button::TextColorIds{}, fonts::Default (12.0f), 0);
        addAndMakeVisible (*muteButton);
    }
    // The size is fixed here, and setSize also runs resized() for the first layout.
    setSize (102, 288);
}

OutputChannelPanel::~OutputChannelPanel() = default;

void OutputChannelPanel::resized()
{
    NamedPanel::resized();
    // The scale picture's bottom-right corner is its size, which the layout uses to place the
    // meters and the scale.
    const auto l =
        layout::outputStripLayout (getWidth(), getHeight(), levelScale.getImage().getBounds().getBottomRight());
    sourceComboBox.setBounds (l.sourceComboBox);
    leftMeter.setBounds (l.leftMeter);
    meterDivider.setBounds (l.meterDivider);
    rightMeter.setBounds (l.rightMeter);
    levelScale.setBounds (l.levelScale);
    volumeFader.setBounds (l.volumeFader);
    // The picture exists only after declareBindConnectedState().
    if (connectedStatePicture != nullptr)
        connectedStatePicture->setBounds (l.connectedState);
    if (muteButton != nullptr)
        muteButton->setBounds (l.muteButton);
}

void OutputChannelPanel::declareBindConnectedState (ref::Path statePath, MultiRes picture)
{
    // Calling this again replaces the previous picture, and destroying the old one takes it off
    // the panel.
    connectedStatePicture =
        std::make_unique<Picture> (controlids::control (controlId, controlids::output::plug), std::move (picture),
                                   false, juce::RectanglePlacement::doNotResize);
    addAndMakeVisible (*connectedStatePicture);
    connectedState.declare (*this, statePath);
    // State 0 is applied at once, so the visibility is set before the bound property sends its
    // first value.
    updateChildComponentsVisibilityFromConnectedState (0);
    // The new picture needs bounds, and it only gets them from a fresh layout.
    resized();
}

void OutputChannelPanel::valueChanged (juce::Value& value)
{
    // stateOf() gives nothing for values that are not the connected-state property, and those
    // values change no visibility here.
    if (const auto state = connectedState.stateOf (*this, value))
        updateChildComponentsVisibilityFromConnectedState (*state);
}

void OutputChannelPanel::updateChildComponentsVisibilityFromConnectedState (int state)
{
    const bool shown = connectedState.showsControls (state);
    // muteButton.get() is null on strips that are not hardware outputs, hence the null check
    // below.
    for (auto* child : std::initializer_list<juce::Component*>{&leftMeter, &rightMeter, &levelScale, &meterDivider,
                                                               &volumeFader, muteButton.get(), &sourceComboBox})
        if (child != nullptr)
            child->setVisible (shown);
    // The picture is always the opposite of the controls: either the cable or the strip is shown,
    // never both.
    if (connectedStatePicture != nullptr)
        connectedStatePicture->setVisible (! shown);
}
} // namespace sorvik::component::kordan6
