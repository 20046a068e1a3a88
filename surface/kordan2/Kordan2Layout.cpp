/*
 * Computes the page's rectangles by cutting bands and columns off the page in a fixed order, and
 * gives the fixed boxes of an input strip's controls. pageLayout clamps every cut to what remains,
 * so a page that is too small yields shrunk or empty boxes rather than negative ones. At 773 by
 * 396 the header takes 0–50, the captions 50–81, the status bar 373–396 and the strips the 292
 * between. The six strip widths (2×166 + 3×92 + 165) add up to exactly 773.
 */
#include "surface/kordan2/Kordan2Layout.h"

namespace sorvik::component::kordan2::layout
{
PageLayout pageLayout (int width, int height)
{
    PageLayout l;
    auto rest = Box (0, 0, width, height);
    const auto take = [] (Box& area, int nominal, bool fromTop)
    {
        const int size = juce::jmin (nominal, area.getHeight());
        return fromTop ? area.removeFromTop (size) : area.removeFromBottom (size);
    };
    const auto column = [] (Box& area, int nominal)
    { return area.removeFromLeft (juce::jmin (nominal, area.getWidth())); };

    l.header = take (rest, 50, true);
    l.statusBar = take (rest, 23, false);
    auto captions = take (rest, 31, true);
    auto strips = rest;

    l.inputsCaption = column (captions, 2 * inputStripWidth);
    const auto loopbackCaption = column (captions, outputStripWidth);
    const auto speakersCaption = column (captions, 2 * outputStripWidth);
    l.monitoringCaption = column (captions, monitorWidth);
    // The outputs caption spans all three output strips, whatever is left of them.
    l.outputsCaption =
        Box (loopbackCaption.getX(), loopbackCaption.getY(), 3 * outputStripWidth, loopbackCaption.getHeight());

    l.microphone = column (strips, inputStripWidth);
    l.instrument = column (strips, inputStripWidth);
    l.loopback = column (strips, outputStripWidth);
    l.speaker = column (strips, outputStripWidth);
    l.headphone = column (strips, outputStripWidth);
    l.monitor = column (strips, monitorWidth);

    l.measurementOverlay = l.microphone.getUnion (l.instrument);
    l.overlays = {l.header,     l.inputsCaption, loopbackCaption, speakersCaption, l.monitoringCaption, l.microphone,
                  l.instrument, l.loopback,      l.speaker,       l.headphone,     l.monitor,           l.statusBar};
    return l;
}

InputStripLayout inputStripLayout (bool microphone)
{
    InputStripLayout l;
    l.knob = l.ring = {51, 86, 92, 94};
    l.autoGain = {37, 159, 19, 21};
    l.clean = {33, 192, 43, 22};
    l.warm = {76, 192, 43, 22};
    l.vivid = {119, 192, 43, 22};
    l.denoise = {32, 224, 63, 22};
    l.compress = {98, 224, 63, 22};
    l.mute = {62, 256, 69, 26};
    l.meterScale = {2, 50, 13, 196};
    l.levelMeter = {18, 48, 9, 198};
    l.clipMark = {18, 43, 9, 4};
    // The microphone strip fits three switches at 47, 81 and 115. The instrument strip's two
    // switches at 64 and 98 keep the same centre line (96.5), and its phantomPower stays an empty
    // box.
    if (microphone)
    {
        l.typeIcon = {91, 11, 10, 27};
        l.phantomPower = {81, 48, 31, 22};
        l.lowCut = {47, 48, 31, 22};
        l.peakward = {115, 48, 31, 22};
    }
    else
    {
        l.typeIcon = {83, 12, 27, 25};
        l.lowCut = {64, 48, 31, 22};
        l.peakward = {98, 48, 31, 22};
    }
    return l;
}
} // namespace sorvik::component::kordan2::layout
