#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/**
    Where the Kordan 6 page and its strips put their parts, as pure functions of the
    size. Every band is a fixed size taken from what is left of the bounds, clipped
    to what remains, so a page larger than its design size grows only its input
    strips and fillers, and a smaller one shrinks the bands at the right and bottom.
*/
namespace sorvik::component::kordan6::layout
{
using Rect = juce::Rectangle<int>;

inline constexpr int pageWidth = 1304;
inline constexpr int pageHeight = 730;

/** The page: header, captions, the seventeen strips, status bar and fillers. */
struct Page
{
    Rect header, statusBar;
    Rect hardwareInputsCaption, softwareChannelsCaption, captionFiller;
    Rect masterMixesCaption, loopbackChannelsCaption, hardwareOutputsCaption;
    Rect input1, input2;
    std::array<Rect, 6> channels; // Aux in, Mobile in, Out 1/2 … Out 7/8
    Rect rowFiller;
    std::array<Rect, 2> mixers;  // Mix A, Mix B
    std::array<Rect, 7> outputs; // Loopback 1 to 3, Speakers, Headphones 1 and 2, Mobile out
    Rect input12LinkButton, input2LinkedOverlay;

    /** The bounds of the 26 section overlays, each copying one section's bounds. */
    std::array<Rect, 26> sectionOverlays() const;
};

/** The page laid out in its bounds; the link button takes the size of its picture. */
Page pageLayout (Rect bounds, juce::Point<int> linkButtonSize);

/** The page header: preset and sample-rate rows and the settings button at the right. */
struct Header
{
    Rect presetLabel, presetComboBox, sampleRateLabel, sampleRateComboBox, settingsButton;
};
Header headerLayout (int width, int height);

/** A microphone input strip (design size 138 x 607); the scale takes its picture's size. */
struct InputStrip
{
    Rect autoSetupButton, gainKnob;
    Rect phantomPowerButton, highPassFilterButton, phaseFlipButton, muteButton;
    std::array<Rect, 3> processorSwitches, editorButtons; // expander, compressor, equaliser
    Rect clipMark, levelMeter, faderMixA, faderMixB, faderScale;
    Rect mixAMuteButton, mixBMuteButton, mixABLinkButton;
};
InputStrip inputStripLayout (int width, int height, juce::Point<int> knobSize, juce::Point<int> scaleSize);

/** A stereo channel strip (170 x 288, placed 157 wide for the hardware inputs). */
struct ChannelStrip
{
    Rect faderMixA, levelScale, leftMeter, meterDivider, rightMeter, faderMixB;
    Rect muteMixAButton, linkButton, muteMixBButton, duckerActiveButton, duckerOpenButton;
    Rect connectedState; // the plug picture and its label
};
ChannelStrip channelStripLayout (int width, int height, juce::Point<int> scaleSize);

/** A master-mix strip (157 x 288): the maximizer switch, the knob and its two rings on it. */
struct MixerStrip
{
    Rect maximizerButton, volumeKnob;
};
MixerStrip mixerStripLayout (int width, int height, juce::Point<int> knobSize);

/** An output strip (102 x 288); the title picture is the named panel's own. */
struct OutputStrip
{
    Rect sourceComboBox, leftMeter, meterDivider, rightMeter, levelScale, volumeFader;
    Rect connectedState, muteButton;
};
OutputStrip outputStripLayout (int width, int height, juce::Point<int> scaleSize);
} // namespace sorvik::component::kordan6::layout
