#pragma once

#include "userdata/ChoiceLists.h"
#include "ui/editors/DynamicsPanels.h"
#include "ui/editors/PluginBaseComponent.h"
#include "ui/editors/ResponseGraph.h"
#include "ui/widgets/ComboBox.h"

#include <array>

namespace sorvik::co
{
/** The equaliser's filter types in the order the type lists show them, each with its icon; built on first use. */
const std::vector<EnumItem>& getEqualizerFilterTypes();
} // namespace sorvik::co

namespace sorvik::component
{
/** One band's row: its switch, its title and its filter type, bound below the band's group (Channel1 ...). */
class EqualizerBandPanel : public Component, public ref::ComponentIdentity<ref::Identity>
{
public:
    EqualizerBandPanel (ref::Path bandPath, const juce::String& title);
    ~EqualizerBandPanel() override;

    void resized() override;

    Button& enableButton() noexcept { return enable; }
    ComboBox& typeList() noexcept { return type; }

private:
    Button enable;
    juce::Label title;
    ComboBox type;
};

/** The four band rows side by side under the graph. */
class EqualizerBandsPanel : public Panel
{
public:
    EqualizerBandsPanel();
    ~EqualizerBandsPanel() override;

    void resized() override;

    EqualizerBandPanel& band (std::size_t index) { return *bands[index]; }

private:
    std::array<std::unique_ptr<EqualizerBandPanel>, 4> bands;
};

/** The equaliser's input and output meters with their scale, and its overall gain knob. */
class EqualizerInOutMetersPanel : public Panel
{
public:
    EqualizerInOutMetersPanel();
    ~EqualizerInOutMetersPanel() override;

    void resized() override;

    Meter& inputMeter() noexcept { return input; }
    Meter& outputMeter() noexcept { return output; }
    Knob& gainKnob() noexcept { return gain; }

private:
    juce::Label inCaption, outCaption, gainCaption;
    Meter input, output;
    Picture scale;
    Knob gain;
};

/**
    The four-band equaliser of a Kordan 6 input: the band rows, the response curve with a handle per band over the
    grid of its background, and the meters with the overall gain. Bound below the input's Equalizer group.
*/
class EqualizerComponent : public PluginBaseComponent
{
public:
    EqualizerComponent (ref::Identity* parent, DeviceRoot& root);
    ~EqualizerComponent() override;

    void resized() override;

    EqualizerBandsPanel& bandsPanel() noexcept { return bands; }
    EqualizerInOutMetersPanel& metersPanel() noexcept { return meters; }
    ResponseGraph& responseGraph() noexcept { return graph; }

    /** The graph's place: exactly the grid of the background picture. */
    static juce::Rectangle<int> graphBounds() { return {81, 112, 619, 329}; }

private:
    EqualizerBandsPanel bands;
    EqualizerInOutMetersPanel meters;
    ResponseGraph graph;
};
} // namespace sorvik::component
