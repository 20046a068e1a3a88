#pragma once

#include "ui/ComponentIdentity.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/NamedPanel.h"
#include "ui/widgets/RotaryMeter.h"

namespace sorvik::component::kordan6
{
/**
    The strip of one of the Kordan 6's master mixes: its editable name, the "Maximizer"
    switch, and the mix's volume knob (0 to 10 over the maximizer's threshold) with two
    rings around it, the mix's input level inside and the maximizer's gain reduction
    outside, growing back from the lower right as the gain falls.
*/
class MixerPanel : public NamedPanel, public ref::ComponentIdentity<ref::Identity>
{
public:
    /** ControlId: the strip's range; path: its tree group (MixerA or MixerB); name: the default name. */
    MixerPanel (ControlId controlId, ref::Path path, juce::String name);
    ~MixerPanel() override;

    void resized() override;

private:
    Button maximizerButton;
    Knob volumeKnob;
    RotaryMeter inLevelMeter, gainMeter;
};
} // namespace sorvik::component::kordan6
