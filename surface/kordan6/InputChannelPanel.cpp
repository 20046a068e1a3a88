/*
 * Builds, lays out and wires one input strip of the Kordan 6 page. The constructor makes every
 * control through small helpers that load a picture set by name and wrap a tree identifier as the
 * control's paths, then adds the children in two groups so their order sets which lies above
 * which. Resizing asks the shared strip layout for every rectangle, given the panel size and two
 * picture sizes. The Autosetup click creates a wizard window and hands it to the enclosing page,
 * while the three editor buttons go through editorWindows, which the destructor closes.
 */
#include "surface/kordan6/InputChannelPanel.h"

#include "surface/kordan6/EditorWindows.h"
#include "surface/kordan6/Kordan6Component.h"
#include "surface/kordan6/Kordan6ControlIds.h"
#include "surface/kordan6/Kordan6Layout.h"
#include "tree/Identifiers.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "userdata/presets/ProcessorRanges.h"

namespace sorvik::component::kordan6
{
using namespace colorid;
namespace input = controlids::input;

namespace
{
    // Loads four pictures in the order normal, pressed, over, on, by suffix: "k6_phantom" yields
    // "k6_phantom_normal", "k6_phantom_pressed", "k6_phantom_over" and "k6_phantom_on".
    Button::ImageSet images (const juce::String& name)
    {
        return {loadPicture (name + "_normal"), loadPicture (name + "_pressed"), loadPicture (name + "_over"),
                loadPicture (name + "_on")};
    }

    // Wraps one identifier as the single-path Paths that most controls of the strip bind to, with
    // the same true flag the panel's other paths pass.
    ref::Paths path (const juce::Identifier& name)
    {
        return ref::Paths (name, true);
    }
    // A two-segment path, the processor then Active: Expander gives Expander/Active, the switch of
    // that processor row.
    ref::Paths processorSwitch (const juce::Identifier& processor)
    {
        return {ref::Path ({processor, id::Active})};
    }

    // Both faders get the same three paths with own and partner swapped (Mix A gets FaderMixA,
    // FaderMixB, MixABLinked; Mix B gets FaderMixB, FaderMixA, MixABLinked), so each sees the
    // other fader and the link state.
    ref::Paths faderPaths (const juce::Identifier& own, const juce::Identifier& partner)
    {
        return {ref::Path (own, true), ref::Path (partner, true), ref::Path (id::MixABLinked, true)};
    }

    /** A switch drawn by its pictures alone. */
    Button pictureSwitch (ControlId id, ref::Paths paths, const juce::String& pictures, bool inverted = false)
    {
        // Caption, text colours and text offset stay empty or zero; inverted passes straight to
        // the Button, which the send switches below use.
        return {id, std::move (paths), images (pictures), true, inverted, {}, {}, fonts::Default (12.0f), 0};
    }

    /** A push button that opens a window, its caption drawn over its picture. */
    Button opener (ControlId id, const juce::String& pictures, const juce::String& caption, juce::Font font,
                   int textLeft)
    {
        // No paths, so the button is bound to nothing and acts only through the onClick the
        // constructor sets; its caption uses the text colour in the normal state and the accent
        // colour in the other three.
        return {id,
                {},
                images (pictures),
                false,
                false,
                caption,
                {kColorText, kColorAccent, kColorAccent, kColorAccent},
                font,
                textLeft};
    }

    // Default text colour ids, shared by the MUTE button and the link switch.
    const Button::TextColorIds plainText{};
} // namespace

// Members are built in their declaration order, so faderMixA receives only the addresses of
// faderMixB and mixABLinkButton, which are constructed after it. The processor switches and editor
// openers get ControlId::none, while the other controls get an id inside the strip's range.
InputChannelPanel::InputChannelPanel (ControlId id, ref::Path groupPath, juce::String name, DeviceRoot& root)
    : NamedPanel (id, std::move (name), true, ref::Path (id::Name, true), loadPicture ("k6_input_panel"))
    , ComponentIdentity (std::move (groupPath))
    , DeviceRootReferrer (root)
    , autoSetupButton (opener (controlids::control (id, input::autoSetup), "k6_autosetup", TRANS ("Autosetup"),
                               juce::Font (fonts::getFontName(), 13.0f, juce::Font::bold), 42))
    , gainKnob (controlids::control (id, input::gain), path (id::Volume), loadPicture ("k6_gain_knob"),
                presets::ranges::inputGain.minimum, presets::ranges::inputGain.maximum, 27.0f, 2.7f, true,
                fonts::Default (13.0f), {}, {}, {})
    , phantomPowerButton (
          pictureSwitch (controlids::control (id, input::phantomPower), path (id::PhantomPower), "k6_phantom"))
    , highPassFilterButton (
          pictureSwitch (controlids::control (id, input::highPassFilter), path (id::HighPassFilter), "k6_lowcut"))
    , phaseFlipButton (pictureSwitch (controlids::control (id, input::phaseFlip), path (id::PhaseFlip), "k6_phase"))
    , muteButton (controlids::control (id, input::mute), path (id::Mute), images ("k6_input_mute"), true, false,
                  TRANS ("MUTE"), plainText, fonts::Default (12.0f), 0)
    , expanderActiveButton (pictureSwitch (ControlId::none, processorSwitch (id::Expander), "k6_power"))
    , expanderOpenButton (opener (ControlId::none, "k6_editor_button", TRANS ("Expander"), fonts::Default (12.0f), 0))
    , compressorActiveButton (pictureSwitch (ControlId::none, processorSwitch (id::Compressor), "k6_power"))
    , compressorOpenButton (
          opener (ControlId::none, "k6_editor_button", TRANS ("Compressor"), fonts::Default (12.0f), 0))
    , equalizerActiveButton (pictureSwitch (ControlId::none, processorSwitch (id::Equalizer), "k6_power"))
    , equalizerOpenButton (opener (ControlId::none, "k6_editor_button", TRANS ("Equalizer"), fonts::Default (12.0f), 0))
    , clipMark (ref::Path (id::Clipping, true))
    , levelMeter (path (id::Level), {loadPicture ("k6_input_meter_back"), loadPicture ("k6_input_meter_lit")}, {},
                  false)
    , faderMixA (faderPaths (id::FaderMixA, id::FaderMixB), presets::ranges::inputFader.maximum,
                 {loadPicture ("k6_input_track"), loadPicture ("k6_input_track_disabled")},
                 {loadPicture ("k6_input_fill"), {}},
                 {loadPicture ("k6_fader_cap"), {}, loadPicture ("k6_fader_cap_disabled")}, &faderMixB,
                 &mixABLinkButton, &root.getTreeData())
    , faderMixB (faderPaths (id::FaderMixB, id::FaderMixA), presets::ranges::inputFader.maximum,
                 {loadPicture ("k6_input_track"), loadPicture ("k6_input_track_disabled")},
                 {loadPicture ("k6_input_fill"), {}},
                 {loadPicture ("k6_fader_cap"), {}, loadPicture ("k6_fader_cap_disabled")}, &faderMixA,
                 &mixABLinkButton, &root.getTreeData())
    , faderScale (loadPicture ("k6_input_scale"), true, juce::RectanglePlacement::doNotResize)
    // Lit while the input feeds the mix, that is while its send is not muted.
    , mixAMuteButton (pictureSwitch (controlids::control (id, input::sendA), path (id::MixAMute), "k6_send_a", true))
    , mixBMuteButton (pictureSwitch (controlids::control (id, input::sendB), path (id::MixBMute), "k6_send_b", true))
    , mixABLinkButton (controlids::control (id, input::sendLink), path (id::MixABLinked),
                       {loadPicture ("k6_chain_normal"), {}, {}, loadPicture ("k6_chain_on")}, true, false, {},
                       plainText, fonts::Default (12.0f), 0)
    , editorWindows (*this, root)
{
    // Tells JUCE the panel paints its whole area, so nothing beneath it is drawn first.
    setOpaque (true);

    // The lambdas capture this; the buttons are members, so they cannot call back after the panel
    // is gone.
    autoSetupButton.onClick = [this] { onAutoSetupButtonClicked(); };
    expanderOpenButton.onClick = [this] { onExpanderOpenButtonClicked(); };
    compressorOpenButton.onClick = [this] { onCompressorOpenButtonClicked(); };
    equalizerOpenButton.onClick = [this] { onEqualizerOpenButtonClicked(); };

    // Children added later lie above earlier ones: this group goes first, the meter, faders and
    // send switches above it.
    for (auto* child : std::initializer_list<juce::Component*>{
             &autoSetupButton, &gainKnob, &phantomPowerButton, &highPassFilterButton, &phaseFlipButton, &muteButton,
             &expanderActiveButton, &expanderOpenButton, &compressorActiveButton, &compressorOpenButton,
             &equalizerActiveButton, &equalizerOpenButton, &faderScale})
        addAndMakeVisible (child);

    // Muting the input's send to a mix disables that mix's fader.
    faderMixA.bindEnable (ref::Path (id::MixAMute, true), true);
    faderMixB.bindEnable (ref::Path (id::MixBMute, true), true);

    for (auto* child : std::initializer_list<juce::Component*>{&clipMark, &levelMeter, &faderMixA, &faderMixB,
                                                               &mixAMuteButton, &mixBMuteButton, &mixABLinkButton})
        addAndMakeVisible (child);

    // The strip's fixed size; resized derives every child's bounds from it.
    setSize (138, 607);
}

InputChannelPanel::~InputChannelPanel()
{
    // Closes the editor windows while the members they were built from still exist.
    closeEditorWindows();
}

void InputChannelPanel::resized()
{
    // The base lays out its own parts before the strip's controls are placed.
    NamedPanel::resized();
    // The layout takes the panel size plus the bottom-right corners of the knob and scale
    // pictures, which are their widths and heights since picture bounds start at the origin.
    const auto l =
        layout::inputStripLayout (getWidth(), getHeight(), loadPicture ("k6_gain_knob").getBounds().getBottomRight(),
                                  faderScale.getImage().getBounds().getBottomRight());
    autoSetupButton.setBounds (l.autoSetupButton);
    gainKnob.setBounds (l.gainKnob);
    phantomPowerButton.setBounds (l.phantomPowerButton);
    highPassFilterButton.setBounds (l.highPassFilterButton);
    phaseFlipButton.setBounds (l.phaseFlipButton);
    muteButton.setBounds (l.muteButton);
    Button* switches[] = {&expanderActiveButton, &compressorActiveButton, &equalizerActiveButton};
    Button* openers[] = {&expanderOpenButton, &compressorOpenButton, &equalizerOpenButton};
    // Row 0 is the expander, 1 the compressor and 2 the equaliser, matching the order of the
    // layout's arrays.
    for (std::size_t i = 0; i < 3; ++i)
    {
        switches[i]->setBounds (l.processorSwitches[i]);
        openers[i]->setBounds (l.editorButtons[i]);
    }
    clipMark.setBounds (l.clipMark);
    levelMeter.setBounds (l.levelMeter);
    faderMixA.setBounds (l.faderMixA);
    faderMixB.setBounds (l.faderMixB);
    faderScale.setBounds (l.faderScale);
    mixAMuteButton.setBounds (l.mixAMuteButton);
    mixBMuteButton.setBounds (l.mixBMuteButton);
    mixABLinkButton.setBounds (l.mixABLinkButton);
}

void InputChannelPanel::onAutoSetupButtonClicked()
{
    // Outside a Kordan 6 page there is nowhere to keep the wizard, so nothing opens.
    auto* page = findPage<Kordan6Component>();
    if (page == nullptr)
        return;
    // Every click starts the wizard afresh: a wizard still open, of this input or the other, goes.
    const auto title = editorWindowTitle ("Autosetup wizard", getChannelName());
    // The title joins "Autosetup wizard" with the channel's current name; the window is centred on
    // screen and modeless.
    auto* window = new AutoSetupWindow (title, makeAutoSetupContent (*this, deviceRoot), true,
                                        WindowPlacement::screenCentre, Modality::none, this);
    // The page keeps the new window, one for both inputs, and the content is bound to the device
    // tree only after that.
    page->autoSetupWindow = window;
    bindWindowContent (*window, deviceRoot);
}

void InputChannelPanel::onExpanderOpenButtonClicked()
{
    // The channel name is read at click time, so a renamed channel's editor carries its current
    // name.
    editorWindows.openExpander (getChannelName());
}

void InputChannelPanel::onCompressorOpenButtonClicked()
{
    editorWindows.openCompressor (getChannelName());
}

void InputChannelPanel::onEqualizerOpenButtonClicked()
{
    editorWindows.openEqualizer (getChannelName());
}
} // namespace sorvik::component::kordan6
