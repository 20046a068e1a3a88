/*
 * Builds one output strip of the page, for speakers, headphones or loopback: a named panel with a
 * pictogram, a dB scale picture, a mute button, left and right meters from -60 to 0, and a fader,
 * all bound relative to the group path given. The Type picks the pictogram's picture and top-left
 * corner through pictogramOf, both when the strip is built and in resized. A loopback strip's
 * pictogram gets control ids of its own, and that strip has no fader added.
 */
#include "surface/kordan2/OutputChannelPanel.h"

#include "surface/kordan2/Kordan2Layout.h"
#include "surface/kordan2/Kordan2Pictures.h"
#include "tree/Identifiers.h"
#include "ui/ColourIds.h"
#include "ui/Fonts.h"

namespace sorvik::component::kordan2
{
namespace
{
    using namespace colorid;

    // Called once for each meter, so both meters get the same track and fill pictures.
    Meter::ImageSet meterPictures()
    {
        return {loadPicture ("k2_meter_track"), loadPicture ("k2_output_meter_fill")};
    }

    struct PictogramPlace
    {
        const char* picture;
        juce::Point<int> topLeft;
    };

    // Loopback and any value outside the three cases fall through to the loopback pictogram after
    // the switch.
    PictogramPlace pictogramOf (OutputChannelPanel::Type type)
    {
        switch (type)
        {
            case OutputChannelPanel::Speaker: return {"k2_icon_speakers", {31, 15}};
            case OutputChannelPanel::Headphone: return {"k2_icon_headphones", {36, 12}};
            case OutputChannelPanel::Loopback: break;
        }
        return {"k2_icon_loopback", {30, 15}};
    }
} // namespace

// The panel itself takes no control id and binds its name to the Name property below the group;
// the mute button takes begin + 1 to begin + 2 of the block.
OutputChannelPanel::OutputChannelPanel (ControlId id, ref::Path groupPath, juce::String name, MultiRes background,
                                        Type t)
    : NamedPanel (ControlId::none, std::move (name), false, ref::Path (id::Name, true), std::move (background))
    , ref::ComponentIdentity<ref::Identity> (std::move (groupPath))
    , controlId (id)
    , dbScale (loadPicture ("k2_meter_scale"), false, juce::RectanglePlacement::doNotResize)
    , muteButton ({id.begin + 1, id.begin + 2, id.tooltips}, ref::Paths (id::Mute, true),
                  {loadPicture ("k2_output_mute_normal"), loadPicture ("k2_output_mute_on"),
                   loadPicture ("k2_output_mute_over"), loadPicture ("k2_output_mute_on")},
                  true, false, TRANS ("MUTE"), {kColorText, kColorTransparent, kColorTransparent, kColorTransparent},
                  fonts::Default (12.0f), 0)
    , volumeSlider (
          ref::Paths (id::Volume, true), 0.0, {loadPicture ("k2_fader_groove"), loadPicture ("k2_fader_track")},
          {loadPicture ("k2_fader_level"), {}},
          {loadPicture ("k2_fader_cap_normal"), {}, loadPicture ("k2_fader_cap_disabled")}, nullptr, nullptr, nullptr)
    , leftMeter (ref::Paths (id::LeftLevel, true), -60.0f, 0.0f, meterPictures(), nullptr, false)
    , rightMeter (ref::Paths (id::RightLevel, true), -60.0f, 0.0f, meterPictures(), nullptr, false)
    , type (t)
{
    setOpaque (true);
    const auto picture = loadPicture (pictogramOf (type).picture);
    // Only the loopback pictogram takes a control id, begin + 2 to begin + 3 with the block's
    // tooltips; the speaker and headphone pictograms are plain pictures.
    pictogram = type == Loopback ? std::make_unique<Picture> (ControlId{id.begin + 2, id.begin + 3, id.tooltips},
                                                              picture, false, juce::RectanglePlacement::doNotResize)
                                 : std::make_unique<Picture> (picture, false, juce::RectanglePlacement::doNotResize);

    // The loopback strip's fader is never added, so the binding pass never reaches it.
    if (type != Loopback)
        addAndMakeVisible (volumeSlider);
    // pictogram is set for every type just above, so get() is never null here.
    for (auto* c :
         std::initializer_list<juce::Component*>{pictogram.get(), &dbScale, &muteButton, &leftMeter, &rightMeter})
        addAndMakeVisible (c);

    setSize (layout::outputStripWidth, layout::stripHeight);
}

OutputChannelPanel::~OutputChannelPanel() = default;

void OutputChannelPanel::resized()
{
    // The named panel lays out its own parts first; the meters then sit at x 36 and 48, 9 wide
    // with a 3 px gap, and the fader at 59.
    NamedPanel::resized();
    muteButton.setBounds (19, 256, 55, 26);
    leftMeter.setBounds (36, 48, 9, 198);
    rightMeter.setBounds (48, 48, 9, 198);
    volumeSlider.setBounds (59, 47, 24, 198);
    dbScale.setBounds (21, 50, 13, 196);
    // The pictogram is as large as its image and sits at its type's corner, such as (31, 15) for
    // the speakers.
    const auto place = pictogramOf (type);
    pictogram->setBounds (juce::Rectangle<int> (place.topLeft.x, place.topLeft.y, pictogram->getImage().getWidth(),
                                                pictogram->getImage().getHeight()));
}
} // namespace sorvik::component::kordan2
