#pragma once

#include "ui/ComponentIdentity.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Meter.h"
#include "ui/widgets/NamedPanel.h"
#include "ui/widgets/VertSlider.h"

#include <memory>

namespace sorvik::component::kordan2
{
/**
    One output strip of the Kordan 2 page (92 x 292): the output's pictogram, a dB scale,
    the left and right level meters, the volume fader (not on the loopback strip) and
    MUTE, bound to the strip's group of the tree (Main/Loopback, Main/Speaker or
    Main/Headphone).
*/
class OutputChannelPanel : public NamedPanel, public ref::ComponentIdentity<ref::Identity>
{
public:
    enum Type
    {
        Loopback = 0,
        Speaker = 1,
        Headphone = 2,
    };

    OutputChannelPanel (ControlId controlId, ref::Path path, juce::String name, MultiRes background, Type type);
    ~OutputChannelPanel() override;

    void resized() override;

    ControlId controlId;
    Picture dbScale;
    Button muteButton;
    VertSlider volumeSlider; // built on every strip, shown on the speaker and headphone strips only
    Meter leftMeter, rightMeter;
    std::unique_ptr<Picture> pictogram;
    const Type type;
};
} // namespace sorvik::component::kordan2
