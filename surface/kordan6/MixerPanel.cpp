/*
 * Builds the strip of one master mix: a named panel with its own picture, a maximizer switch on
 * the group's Enabled path, a volume knob over the mix-volume range, and two rotary meters for
 * input level and gain. The switch and knob take their tooltip numbers from the strip's range at
 * fixed offsets. resized lays out the panel first, then places the switch and knob with
 * mixerStripLayout.
 */
#include "surface/kordan6/MixerPanel.h"

#include "surface/kordan6/Kordan6ControlIds.h"
#include "surface/kordan6/Kordan6Layout.h"
#include "tree/Identifiers.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "userdata/presets/ProcessorRanges.h"

namespace sorvik::component::kordan6
{
using namespace colorid;

MixerPanel::MixerPanel (ControlId id, ref::Path path, juce::String name)
    // The strip's own background and name show no tooltip.
    : NamedPanel (ControlId::none, std::move (name), true, ref::Path (id::Name, true), loadPicture ("k6_mixer_panel"))
    , ComponentIdentity (std::move (path))
    , maximizerButton (controlids::control (id, controlids::mixer::maximizer), ref::Paths (id::Enabled, true),
                       {loadPicture ("k6_maximizer_normal"), loadPicture ("k6_maximizer_pressed"),
                        loadPicture ("k6_maximizer_over"), loadPicture ("k6_maximizer_on")},
                       true, false, TRANS ("Maximizer"), {kColorText, kColorAccent, kColorAccent, kColorAccent},
                       fonts::Default (12.0f), 0)
    , volumeKnob (controlids::control (id, controlids::mixer::volume), ref::Paths (id::Volume, true),
                  loadPicture ("k6_volume_knob"), presets::ranges::mixVolume.minimum,
                  presets::ranges::mixVolume.maximum, 27.0f, 2.7f, false, fonts::Default (13.0f), {}, {}, {})
    // The rings lie on the knob face's black ring: input level inside, gain reduction outside.
    , inLevelMeter (ref::Path (id::InLevel, true), -60.0f, 0.0f, kColorAccent, 35.5f, 3.0f, -141.0f, 141.0f, false)
    , gainMeter (ref::Path (id::Gain, true), -60.0f, 0.0f, kColorGainReduction, 40.5f, 3.0f, -141.0f, 141.0f, true)
{
    setOpaque (true);
    for (auto* child :
         std::initializer_list<juce::Component*>{&maximizerButton, &volumeKnob, &inLevelMeter, &gainMeter})
        addAndMakeVisible (child);
    // 157 x 288 is the mixer strip's size in the page layout.
    setSize (157, 288);
}

MixerPanel::~MixerPanel() = default;

void MixerPanel::resized()
{
    NamedPanel::resized();
    // The knob's size is its picture's size, read as the bottom-right corner of the picture's
    // bounds.
    const auto l =
        layout::mixerStripLayout (getWidth(), getHeight(), loadPicture ("k6_volume_knob").getBounds().getBottomRight());
    maximizerButton.setBounds (l.maximizerButton);
    volumeKnob.setBounds (l.volumeKnob);
    // Both meters take the knob's bounds, so their rings are drawn around the same centre as the
    // knob.
    inLevelMeter.setBounds (l.volumeKnob);
    gainMeter.setBounds (l.volumeKnob);
}
} // namespace sorvik::component::kordan6
