/*
 * Builds the equaliser editor: the filter-type list, a row of four band panels, a meter column
 * with the overall gain knob, and the response graph laid over the background's grid. Each band
 * panel is bound relative to its band group, so its switch and type list resolve below Channel1 to
 * Channel4. The graph is bound to five properties of each band plus the hardware sample rate, and
 * computes its curve with computeEqualizerResponse over axes taken from the preset ranges. The
 * component's resized() puts the bands under the graph area and the meters to the right of the
 * first 745 pixels.
 */
#include "ui/editors/EqualizerComponent.h"

#include "userdata/presets/ProcessorRanges.h"
#include "tree/Identifiers.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "ui/widgets/Label.h"

namespace sorvik::co
{
// The list is built on the first call and kept in a static, so the returned reference stays valid.
// Its order is not the order of the codes: Low cut (highPass, code 3) comes first and Low shelf
// (code 0) second, so each item carries its filter's code as its value.
const std::vector<EnumItem>& getEqualizerFilterTypes()
{
    using Filter = component::EqualizerFilter;
    // Each item holds the filter's code as an int32, the translated caption and a shared icon
    // loaded from the named picture.
    const auto item = [] (Filter filter, const char* text, const char* picture)
    {
        return EnumItem{static_cast<std::int32_t> (filter), juce::translate (text),
                        std::make_shared<component::MultiRes> (component::loadPicture (picture))};
    };
    static const std::vector<EnumItem> types{
        item (Filter::highPass, "Low cut", "eq_type_low_cut"),
        item (Filter::lowShelf, "Low shelf", "eq_type_low_shelf"),
        item (Filter::peak, "Peak", "eq_type_peak"),
        item (Filter::notch, "Notch", "eq_type_notch"),
        item (Filter::highShelf, "High shelf", "eq_type_high_shelf"),
        item (Filter::lowPass, "High cut", "eq_type_high_cut"),
    };
    return types;
}
} // namespace sorvik::co

namespace sorvik::component
{
namespace ranges = presets::ranges;

namespace
{
    // Entry i is band i + 1; the graph paths and the band panels both take the bands in this
    // order.
    const juce::Identifier bandNames[4] = {id::Channel1, id::Channel2, id::Channel3, id::Channel4};

    // Yields 21 paths: for each band in turn Frequency, Q, Gain, Type and Enabled (20 relative
    // paths), then the sample rate last.
    ref::Paths graphPaths()
    {
        ref::Paths paths;
        for (const auto& band : bandNames)
            for (const auto& property : {id::Frequency, id::Q, id::Gain, id::Type, id::Enabled})
                paths.push_back (band / property);
        // The sample rate is the one absolute path (flag false), read from Main / HardwareBox and
        // not from below the editor.
        paths.push_back (ref::Path ({id::Main, id::HardwareBox, id::SampleRate}, false));
        return paths;
    }

    // x runs in log10 of Hz to match the curve's points, so a 20 Hz minimum would sit at x = 1.3;
    // y runs in dB over the gain range the knob also uses.
    GraphRanges responseRanges()
    {
        return {static_cast<float> (std::log10 (ranges::bandFrequency.minimum)),
                static_cast<float> (std::log10 (ranges::bandFrequency.maximum)),
                static_cast<float> (ranges::equalizerGain.minimum), static_cast<float> (ranges::equalizerGain.maximum)};
    }
} // namespace

//==============================================================================
EqualizerBandPanel::EqualizerBandPanel (ref::Path bandPath, const juce::String& titleText)
    : ComponentIdentity (std::move (bandPath))
    , enable (ControlId::none, ref::Paths (id::Enabled, true), powerButtonImages(), true, false, {},
              {colorid::kColorText, colorid::kColorTransparent, colorid::kColorTransparent, colorid::kColorTransparent},
              fonts::Default (12.0f), 0)
    , title ({}, titleText)
    , type (ref::Paths (id::Type, true), co::getEqualizerFilterTypes(), false)
{
    // The title gets a 1-pixel outline in the window background colour.
    title.setJustificationType (juce::Justification::centred);
    title.setBorderSize ({1, 1, 1, 1});
    title.setColour (juce::Label::outlineColourId, findColour (colorid::kColorWindowBackground));
    title.setFont (fonts::Default (15.0f));
    addAndMakeVisible (enable);
    addAndMakeVisible (title);
    addAndMakeVisible (type);
}

EqualizerBandPanel::~EqualizerBandPanel() = default;

void EqualizerBandPanel::resized()
{
    // The power button picture sets both rows' height. The block is 125 wide and two rows high
    // with a 5-pixel gap, centred; with bh = 20 in a panel 80 high, y0 = (80 - 45) / 2 = 17.
    const auto button = loadPicture ("editor_power_normal").getBounds();
    const int bw = button.getWidth();
    const int bh = button.getHeight();
    const int x0 = (getWidth() - 125) / 2;
    const int y0 = (getHeight() - (2 * bh + 5)) / 2;

    auto line = juce::Rectangle<int> (x0, y0, 125, bh);
    // The switch takes its picture's width at the left, then a 5-pixel gap, and the title gets the
    // rest of the line.
    enable.setBounds (line.removeFromLeft (bw));
    line.removeFromLeft (5);
    title.setBounds (line);
    type.setBounds (x0, y0 + bh + 5, 125, bh);
}

//==============================================================================
EqualizerBandsPanel::EqualizerBandsPanel()
    : Panel (MultiRes(), false)
{
    for (std::size_t i = 0; i < bands.size(); ++i)
    {
        // The whole "Band n" text is the lookup key for translation, so each band's caption is
        // translated as one string.
        bands[i] = std::make_unique<EqualizerBandPanel> (
            relative (bandNames[i]), juce::translate ("Band " + juce::String (static_cast<int> (i) + 1)));
        addAndMakeVisible (*bands[i]);
    }
}

EqualizerBandsPanel::~EqualizerBandsPanel() = default;

void EqualizerBandsPanel::resized()
{
    auto row = getLocalBounds();
    // After a 10-pixel left and a 20-pixel right margin the rest is split into four equal widths;
    // the remainder of the division stays empty, e.g. 745 wide leaves 715, four bands of 178 and 3
    // pixels over.
    row.removeFromLeft (10);
    row.removeFromRight (20);
    const int width = row.getWidth() / 4;
    for (auto& band : bands)
        band->setBounds (row.removeFromLeft (width));
}

//==============================================================================
EqualizerInOutMetersPanel::EqualizerInOutMetersPanel()
    : Panel (MultiRes(), false)
    , input (ref::Paths (id::InLevel, true), meterImages ("editor_meter_level"), {}, false)
    , output (ref::Paths (id::OutLevel, true), meterImages ("editor_meter_level"), {}, false)
    , scale (loadPicture ("eq_scale"), true, juce::RectanglePlacement::doNotResize)
    , gain (ControlId::none, ref::Paths (id::Gain, true), editorKnobFace(), ranges::equalizerGain.minimum,
            ranges::equalizerGain.maximum, 27.0f, 2.7f, true, fonts::Default (16.0f), {}, juce::translate ("dB"), {})
{
    setUpCaption (inCaption, juce::translate ("In"), false);
    setUpCaption (outCaption, juce::translate ("Out"), false);
    setUpCaption (gainCaption, juce::translate ("Gain"), false);
    addAndMakeVisible (scale);
    addAndMakeVisible (inCaption);
    addAndMakeVisible (outCaption);
    addAndMakeVisible (gainCaption);
    addAndMakeVisible (gain);
    addAndMakeVisible (input);
    addAndMakeVisible (output);
}

EqualizerInOutMetersPanel::~EqualizerInOutMetersPanel() = default;

void EqualizerInOutMetersPanel::resized()
{
    // The 293-high meters are centred in a top band of at most 375 pixels, with outer edges 111
    // apart; at 500 high, top = 375 and y = 41. Below the band come the gain caption and knob.
    const int top = std::min (getHeight(), 375);
    const int x0 = (getWidth() - 111) / 2;
    const int y = (top - 293) / 2;
    input.setBounds (x0, y, 13, 293);
    output.setBounds (x0 + 111 - 13, y, 13, 293);

    // The scale picture is centred in the gap between the two meters, across and over the meters'
    // height.
    const auto s = scale.getImage().getBounds();
    const int gapLeft = input.getRight();
    const int gapWidth = output.getX() - gapLeft;
    scale.setBounds (gapLeft + (gapWidth - s.getWidth()) / 2, y + (293 - s.getHeight()) / 2, s.getWidth(),
                     s.getHeight());

    // Each meter's caption is placed 8 pixels under that meter's bottom edge.
    Label::setBoundsAndAdjustTopCenter (inCaption, input.getBounds().translated (0, 293 + 8));
    Label::setBoundsAndAdjustTopCenter (outCaption, output.getBounds().translated (0, 293 + 8));
    // The gain caption is at most 20 high; when the panel is 375 or less, top equals the height
    // and the caption gets zero height.
    const int captionHeight = std::min (getHeight() - top, 20);
    Label::setBoundsAndAdjustTopCenter (gainCaption, {0, top, getWidth(), captionHeight});

    // The knob takes the face picture's size and is centred in what is left below the caption.
    const auto face = editorKnobFace().getBounds();
    const int below = top + captionHeight;
    gain.setBounds ((getWidth() - face.getWidth()) / 2, below + (getHeight() - below - face.getHeight()) / 2,
                    face.getWidth(), face.getHeight());
}

//==============================================================================
EqualizerComponent::EqualizerComponent (ref::Identity* parent, DeviceRoot& root)
    : PluginBaseComponent (
          relative (id::Equalizer), parent, root, relative (id::Active), juce::translate ("Equalizer"),
          {"equalizer", {}, (parent != nullptr ? parent->getAbsolutePath() : ref::Path()) / id::Equalizer},
          loadPicture ("editor_equalizer_background"))
    , graph (graphPaths(), responseRanges(), computeEqualizerResponse, colorid::kColorAccent, 1.5f, false, false)
{
    addAndMakeVisible (bands);
    addAndMakeVisible (meters);
    addAndMakeVisible (graph);
    auto hint = juce::translate ("Pull and drag the knobs to set gain/frequency. Hold Cmd to change Q factor.");
#if ! JUCE_MAC
    // Non-Mac platforms get the hint with "Ctrl" in place of "Cmd".
    hint = hint.replace ("Cmd", "Ctrl"); // the framework's command key away from the Mac
#endif
    setStatusText (hint);
    // Lays the children out at once from the current size; the graph's place does not depend on
    // it.
    resized();
}

EqualizerComponent::~EqualizerComponent() = default;

void EqualizerComponent::resized()
{
    // Between header and status bar, the top 397 pixels at most are the graph's band. The bands
    // fill the rest of the first 745 pixels of width below it (at 500 high, 103 pixels), and the
    // meters take the full height to their right. The graph takes its fixed place.
    auto area = getLocalBounds();
    area.removeFromTop (headerHeight);
    area.removeFromBottom (statusHeight);
    const int h = area.getHeight();
    const int w = getWidth();
    const int graphArea = std::min (h, 397);
    const int left = std::min (w, 745);
    bands.setBounds (0, area.getY() + graphArea, left, h - graphArea);
    meters.setBounds (left, area.getY(), w - left, h);
    graph.setBounds (graphBounds());
}
} // namespace sorvik::component
