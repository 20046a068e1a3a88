#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where everything on the Kordan 2 page sits, in logical pixels of the page and its strips. */
namespace sorvik::component::kordan2::layout
{
using Box = juce::Rectangle<int>;

inline constexpr int pageWidth = 773;
inline constexpr int pageHeight = 396;
inline constexpr int inputStripWidth = 166;
inline constexpr int outputStripWidth = 92;
inline constexpr int monitorWidth = 165;
inline constexpr int stripHeight = 292;

/** The page's children. Bands and columns take their nominal sizes, or what is left when that is less. */
struct PageLayout
{
    Box header, inputsCaption, outputsCaption, monitoringCaption;
    Box microphone, instrument, loopback, speaker, headphone, monitor;
    Box statusBar;
    Box measurementOverlay; // over both input strips
    /** The twelve dimming regions: header, four caption parts, six strips, status bar. */
    std::array<Box, 12> overlays;
};

PageLayout pageLayout (int width, int height);

/** The firmware-update prompt (or the notice that takes its place), in page coordinates. */
struct PromptLayout
{
    Box updateButton{100, 265, 180, 40};
    Box manualButton{300, 265, 180, 40};
    Box cancelButton{500, 265, 180, 40};
    Box title{200, 95, 450, 40};
    std::array<Box, 3> lines{Box{200, 145, 450, 25}, Box{200, 175, 450, 25}, Box{200, 205, 450, 25}};
};

/** An input strip's children; the instrument strip has no phantom power switch. */
struct InputStripLayout
{
    Box knob, ring, autoGain;
    Box clean, warm, vivid;
    Box denoise, compress, mute;
    Box meterScale, levelMeter, clipMark;
    Box typeIcon, phantomPower, lowCut, peakward; // phantomPower is empty on the instrument strip
};

InputStripLayout inputStripLayout (bool microphone);
} // namespace sorvik::component::kordan2::layout
