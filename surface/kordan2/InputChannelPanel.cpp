/*
 * Builds one input strip of the Kordan 2 page, for the microphone or the instrument, and keeps its
 * controls in step with the interface. The constructor picks pictures and ranges by type and gives
 * each control a single control id carved from the strip's block, plus a tree path. Only the
 * microphone strip gets the phantom-power button. resized places everything from the strip's
 * layout. The click handlers hand measurement launches to the page's device root.
 * DisableNonHighSrFeatures writes the Denoise and Comp fields straight to the device settings and
 * shows or hides two overlays over those switches.
 */
#include "surface/kordan2/InputChannelPanel.h"

#include "device/kordan2/Kordan2Device.h"
#include "surface/kordan2/Kordan2Component.h"
#include "surface/kordan2/Kordan2Layout.h"
#include "surface/kordan2/Kordan2Pictures.h"
#include "surface/kordan2/wizard/MeasurementLaunches.h"
#include "tree/Identifiers.h"
#include "ui/ColourIds.h"
#include "ui/Fonts.h"

namespace sorvik::component::kordan2
{
namespace
{
    using namespace colorid;
    namespace K2 = SRK::Kordan2::APIv1;

    // Gives the k-th single id of a block and shares the block's tooltips: for the microphone
    // block 2100 to 2200, child (id, 3) is the range 2103 to 2104.
    ControlId child (ControlId block, std::uint32_t k)
    {
        return {block.begin + k, block.begin + k + 1, block.tooltips};
    }

    ref::Paths path (const juce::Identifier& name)
    {
        return ref::Paths (name, true);
    }

    /** A picture button of the strip: toggles, not inverted, font 12, text centred. */
    Button switchButton (ControlId id, const juce::Identifier& property, const juce::String& pictures,
                         const juce::String& text = {}, Button::TextColorIds colours = {})
    {
        return Button (id, path (property), buttonPictures (pictures), true, false, text, colours,
                       fonts::Default (12.0f), 0);
    }

    // Text colours for the segment and switch buttons: four colour ids, with the accent in the
    // last three.
    const Button::TextColorIds accentText{kColorText, kColorAccent, kColorAccent, kColorAccent};

    /** The expander and compressor switches of each input in the settings message. */
    struct ProcessingFields
    {
        SRK::FieldInfo expander, compressor;
    };

    // Looked up by name while constant-initialising, since both tables are constexpr; the
    // microphone and instrument entries differ only in the prefix of the field names.
    constexpr ProcessingFields microphoneFields{
        SRK::findField (K2::SettingsMessage::fields(), "mic/expander_enabled"),
        SRK::findField (K2::SettingsMessage::fields(), "mic/compressor_enabled")};
    constexpr ProcessingFields instrumentFields{
        SRK::findField (K2::SettingsMessage::fields(), "inst/expander_enabled"),
        SRK::findField (K2::SettingsMessage::fields(), "inst/compressor_enabled")};
} // namespace

// The knob's range follows the input: 0 to 72 with its picture for the microphone, 0 to 60 for the
// instrument.
InputChannelPanel::InputChannelPanel (ControlId id, ref::Path groupPath, juce::String name, DeviceRoot& root, Type t)
    : NamedPanel (ControlId::none, std::move (name), false, ref::Path (id::Name, true),
                  loadPicture (t == Microphone ? "k2_strip_microphone" : "k2_strip_instrument"))
    , ref::ComponentIdentity<ref::Identity> (std::move (groupPath))
    , DeviceRootReferrer (root)
    , volumeKnob (child (id, 1), path (id::Volume), loadPicture (t == Microphone ? "k2_knob_gain72" : "k2_knob_gain60"),
                  0.0, t == Microphone ? 72.0 : 60.0, 27.0f, 2.7f, true, fonts::Default (13.0f), nullptr, "", nullptr)
    , typeIcon (loadPicture (t == Microphone ? "k2_icon_microphone" : "k2_icon_guitar"), false,
                juce::RectanglePlacement::doNotResize)
    , gainReductionRing (ref::Path (id::Gain, true), 0.0f, 20.0f, kColorGainReduction, 36.5f, 2.0f, 141.0f, -141.0f,
                         false)
    , lowCutButton (switchButton (child (id, 2), id::HighPassFilter, "k2_lowcut"))
    , peakwardButton (switchButton (child (id, 3), id::ClipGain, "k2_peakward"))
    , cleanButton (switchButton (child (id, 4), id::CleanPreampType, "k2_segment_left", TRANS ("Clean"), accentText))
    , warmButton (switchButton (child (id, 5), id::WarmPreampType, "k2_segment_middle", TRANS ("Warm"), accentText))
    , vividButton (switchButton (child (id, 6), id::VividPreampType, "k2_segment_right", TRANS ("Vivid"), accentText))
    , denoiseButton (switchButton (child (id, 7), id::Denoise, "k2_switch", TRANS ("Denoise"), accentText))
    , compressButton (switchButton (child (id, 8), id::Compress, "k2_switch", TRANS ("Comp"), accentText))
    , muteButton (switchButton (child (id, 9), id::Mute, "k2_input_mute", TRANS ("MUTE")))
    , autoGainButton (child (id, 10), {},
                      {loadPicture ("k2_autogain_normal"),
                       {},
                       loadPicture ("k2_autogain_over"),
                       loadPicture ("k2_autogain_normal")},
                      true, false, {}, {}, fonts::Default (12.0f), 0)
    , meterScale (loadPicture ("k2_meter_scale"), false, juce::RectanglePlacement::doNotResize)
    , levelMeter (path (id::Level), -60.0f, 0.0f, {loadPicture ("k2_meter_track"), loadPicture ("k2_meter_lit")},
                  nullptr, false)
    , clipMark (ref::Path (id::Clipping, true))
    , type (t)
    , denoiseDisabledOverlay (child (id, 12))
    , compressDisabledOverlay (child (id, 13))
{
    setOpaque (true);
    // Only the microphone strip has +48 V; on the instrument strip the pointer stays null, which
    // the adding below and resized both check.
    if (type == Microphone)
        phantomPowerButton =
            std::make_unique<Button> (child (id, 11), path (id::PhantomPower), buttonPictures ("k2_phantom"), true,
                                      false, juce::String(), Button::TextColorIds{}, fonts::Default (12.0f), 0);

    if (phantomPowerButton != nullptr)
        addAndMakeVisible (*phantomPowerButton);
    for (auto* c : std::initializer_list<juce::Component*>{&lowCutButton, &cleanButton, &warmButton, &vividButton,
                                                           &denoiseButton, &compressButton, &muteButton, &volumeKnob,
                                                           &autoGainButton, &gainReductionRing, &meterScale,
                                                           &levelMeter, &clipMark, &peakwardButton, &typeIcon})
        addAndMakeVisible (c);

    autoGainButton.onClick = [this] { onAutoGainButtonClicked(); };
    denoiseButton.onClick = [this] { onDenoiseButtonClicked(); };
    compressButton.onClick = [this] { onCompressButtonClicked(); };

    setSize (layout::inputStripWidth, layout::stripHeight);
    // Added after every control and hidden, so when shown they lie in front of the Denoise and
    // Comp buttons, whose bounds they share.
    addChildComponent (denoiseDisabledOverlay);
    addChildComponent (compressDisabledOverlay);
}

InputChannelPanel::~InputChannelPanel() = default;

void InputChannelPanel::onAutoGainButtonClicked()
{
    launchAutoGain (deviceRoot, *this);
}

void InputChannelPanel::onDenoiseButtonClicked()
{
    launchDenoise (deviceRoot, *this, denoiseButton);
}

void InputChannelPanel::resized()
{
    NamedPanel::resized();
    const auto l = layout::inputStripLayout (type == Microphone);
    volumeKnob.setBounds (l.knob);
    gainReductionRing.setBounds (l.ring);
    autoGainButton.setBounds (l.autoGain);
    // Each preamp segment is its picture's size, centred in its cell.
    const std::pair<Button*, layout::Box> segments[] = {
        {&cleanButton, l.clean}, {&warmButton, l.warm}, {&vividButton, l.vivid}};
    for (const auto& [button, cell] : segments)
    {
        // A picture 40 by 20 in a cell centred at (50, 100) gets bounds from (30, 90) to (70,
        // 110); a button without a picture fills its cell.
        const auto size = button->imageForState (false, false).getBounds();
        button->setBounds (size.isEmpty() ? cell : size.withCentre (cell.getCentre()));
    }
    denoiseButton.setBounds (l.denoise);
    compressButton.setBounds (l.compress);
    muteButton.setBounds (l.mute);
    meterScale.setBounds (l.meterScale);
    levelMeter.setBounds (l.levelMeter);
    clipMark.setBounds (l.clipMark);
    typeIcon.setBounds (l.typeIcon);
    lowCutButton.setBounds (l.lowCut);
    peakwardButton.setBounds (l.peakward);
    if (phantomPowerButton != nullptr)
        phantomPowerButton->setBounds (l.phantomPower);
    denoiseDisabledOverlay.setBounds (l.denoise);
    compressDisabledOverlay.setBounds (l.compress);
}

void InputChannelPanel::onCompressButtonClicked()
{
    // Only the switch-off case acts; a click that turns the compressor on leaves the ring as it
    // is.
    if (! compressButton.getToggleState())
    {
        gainReductionRing.value = 0.0f;
        gainReductionRing.repaint();
    }
}

void InputChannelPanel::DisableNonHighSrFeatures (bool enteringHighRate)
{
    // Without a Kordan 2 page as an ancestor, device stays null: the states are still remembered
    // and the overlays still toggled, but nothing is written.
    auto* page = findPage<Kordan2Component>();
    auto* device = page != nullptr ? page->device : nullptr;
    const auto& fields = type == Microphone ? microphoneFields : instrumentFields;

    // The program's own writes: they reach the interface once it answers, also after a
    // cycle that failed, since nobody can make them again under the overlays.
    const auto write = [device, owner = lockEdits] (const SRK::FieldInfo& field, std::uint8_t on)
    {
        const SRK::ScopedProgramEdits own (owner);
        if (device != nullptr)
            device->settings.setDesired<std::uint8_t> (field, on);
    };

    // The flags are set only on entry. Leaving reuses the flags of the last entry and changes
    // neither; before any entry both are false, so leaving writes nothing.
    if (enteringHighRate)
    {
        denoiseWasOn = denoiseButton.getToggleState();
        compressWasOn = compressButton.getToggleState();
        // Writes 0 only for switches that are on: with Denoise on and Comp off, only the expander
        // field is written.
        if (denoiseWasOn)
            write (fields.expander, 0);
        if (compressWasOn)
            write (fields.compressor, 0);
    }
    else
    {
        if (denoiseWasOn)
            write (fields.expander, 1);
        if (compressWasOn)
            write (fields.compressor, 1);
    }
    // Shown or hidden whether or not anything was written.
    denoiseDisabledOverlay.setVisible (enteringHighRate);
    compressDisabledOverlay.setVisible (enteringHighRate);
}
} // namespace sorvik::component::kordan2
