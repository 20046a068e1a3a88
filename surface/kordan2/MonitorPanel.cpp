/*
 * Builds the direct-monitoring strip from a knob, two pictograms, four buttons and five captions,
 * each control bound by a path relative to the panel's group. Control ids come from the strip's
 * block by offset through child, and the captions take their texts and bounds by index from one
 * fixed table. resized places everything at fixed coordinates inside the 166-wide strip and
 * centres Mono in a slot the size of Dim's, using its own picture's size.
 */
#include "surface/kordan2/MonitorPanel.h"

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

    // Gives the one-id range from begin + k to begin + k + 1 with the block's tooltips; a block
    // beginning at 2500 with k = 6 gives 2506 to 2507.
    ControlId child (ControlId block, std::uint32_t k)
    {
        return {block.begin + k, block.begin + k + 1, block.tooltips};
    }

    // Source buttons show only their pictures: no text and no text colours, unlike monitorSwitch.
    Button sourceButton (ControlId id, const juce::Identifier& property, const juce::String& pictures)
    {
        return Button (id, ref::Paths (property, true), threeStatePictures (pictures), true, false, {}, {},
                       fonts::Default (12.0f), 0);
    }

    // Dim and Mono share one picture set and differ only in text and property; the text uses the
    // text colour in the first state and the accent colour in the other three.
    Button monitorSwitch (ControlId id, const juce::Identifier& property, const juce::String& text)
    {
        return Button (id, ref::Paths (property, true), threeStatePictures ("k2_monitor_switch"), true, false, text,
                       {kColorText, kColorAccent, kColorAccent, kColorAccent}, fonts::Default (12.0f), 0);
    }

    struct Caption
    {
        const char* text;
        juce::Rectangle<int> bounds;
    };

    // captions[i] takes entry i, so the order here must match the array of five labels; the bounds
    // are in strip coordinates.
    const Caption captionTexts[] = {
        {"Input / playback", {40, 46, 100, 20}}, {"Direct", {26, 195, 40, 14}}, {"input signal", {13, 208, 70, 14}},
        {"Computer", {89, 195, 60, 14}},         {"audio", {100, 208, 40, 14}},
    };
} // namespace

MonitorPanel::MonitorPanel (ControlId id, ref::Path groupPath, DeviceRoot& root)
    : Panel (loadPicture ("k2_strip_monitor"), true)
    , ref::ComponentIdentity<ref::Identity> (std::move (groupPath))
    , DeviceRootReferrer (root)
    , balanceKnob (child (id, 2), ref::Paths (id::Balance, true), loadPicture ("k2_knob_balance"), -100.0, 0.0, 35.0f,
                   2.5f, false, fonts::Default (13.0f), nullptr, "", nullptr)
    , mixPictogram (loadPicture ("k2_icon_mix"), false, juce::RectanglePlacement::doNotResize)
    , playbackPictogram (loadPicture ("k2_icon_playback"), false, juce::RectanglePlacement::doNotResize)
    , microphoneSourceButton (sourceButton (child (id, 4), id::MonitorMicrophone, "k2_source_guitar"))
    , instrumentSourceButton (sourceButton (child (id, 5), id::MonitorInstrument, "k2_source_microphone"))
    , dimButton (monitorSwitch (child (id, 6), id::Dim, TRANS ("Dim")))
    , monoButton (monitorSwitch (child (id, 7), id::Mono, TRANS ("Mono")))
{
    setOpaque (true);
    addAndMakeVisible (mixPictogram);
    // Caption 0 is added before the knob and the rest after, so where they overlap the knob paints
    // over the first caption and under the others.
    addAndMakeVisible (captions[0]);
    addAndMakeVisible (balanceKnob);
    // Starts at 1 because captions[0] was added above.
    for (std::size_t i = 1; i < captions.size(); ++i)
        addAndMakeVisible (captions[i]);
    for (auto* c : std::initializer_list<juce::Component*>{&playbackPictogram, &microphoneSourceButton,
                                                           &instrumentSourceButton, &dimButton, &monoButton})
        addAndMakeVisible (c);

    for (std::size_t i = 0; i < captions.size(); ++i)
    {
        auto& label = captions[i];
        label.setText (juce::translate (captionTexts[i].text), juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, findColour (kColorTextDim));
        label.setFont (fonts::Default (12.0f));
        label.setJustificationType (juce::Justification::centred);
        // The border of 5 is on the right only, so centred text sits 2.5 px left of its bounds'
        // centre.
        label.setBorderSize ({0, 0, 0, 5});
    }
    setSize (166, layout::stripHeight);
}

MonitorPanel::~MonitorPanel() = default;

void MonitorPanel::resized()
{
    balanceKnob.setBounds (26, 77, 112, 110);
    mixPictogram.setBounds (68, 14, 28, 24);
    playbackPictogram.setBounds (102, 224, 31, 20);
    microphoneSourceButton.setBounds (48, 224, 23, 22);
    instrumentSourceButton.setBounds (21, 224, 23, 22);
    dimButton.setBounds (25, 256, 55, 26);
    // A 51 x 22 picture, for example, lands at (85 + 2, 256 + 2) = (87, 258) and keeps its own
    // size; a picture larger than 55 x 26 gets a negative offset.
    const auto mono = monoButton.imageForState (false, false).getBounds();
    monoButton.setBounds (85 + (55 - mono.getWidth()) / 2, 256 + (26 - mono.getHeight()) / 2, mono.getWidth(),
                          mono.getHeight());
    // Each caption takes its table entry's bounds by index.
    for (std::size_t i = 0; i < captions.size(); ++i)
        captions[i].setBounds (captionTexts[i].bounds);
}
} // namespace sorvik::component::kordan2
