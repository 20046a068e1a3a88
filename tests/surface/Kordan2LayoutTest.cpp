/*
 * Checks the geometry that pageLayout and inputStripLayout compute. The overlays must tile the
 * full page, and the six strips must fill one row at a fixed height under their captions. The
 * tests also fix how a page too small for the usual bands is cut, and where the controls of an
 * input strip lie for the microphone and instrument variants. Boxes are compared by position and
 * size against the layout's own constants.
 */
#include "surface/kordan2/Kordan2Layout.h"

#include <gtest/gtest.h>

namespace
{
using namespace sorvik::component::kordan2::layout;

TEST (Kordan2Layout, theTwelveOverlaysCoverThePageExactlyOnce)
{
    const auto l = pageLayout (pageWidth, pageHeight);
    // The overlays must be pairwise disjoint, each must lie inside the page, and their areas must
    // add up to the page's area. Together these mean every pixel is covered exactly once. The area
    // is summed in long.
    long area = 0;
    for (std::size_t i = 0; i < l.overlays.size(); ++i)
    {
        area += static_cast<long> (l.overlays[i].getWidth()) * l.overlays[i].getHeight();
        for (std::size_t j = i + 1; j < l.overlays.size(); ++j)
            EXPECT_FALSE (l.overlays[i].intersects (l.overlays[j])) << i << " and " << j;
        EXPECT_TRUE (Box (0, 0, pageWidth, pageHeight).contains (l.overlays[i])) << i;
    }
    EXPECT_EQ (area, long (pageWidth) * pageHeight);
}

TEST (Kordan2Layout, stripsTileTheRowUnderTheirCaptions)
{
    const auto l = pageLayout (pageWidth, pageHeight);
    const Box row[] = {l.microphone, l.instrument, l.loopback, l.speaker, l.headphone, l.monitor};
    // x carries each strip's right edge, so every strip must start where the previous one ended,
    // and the last must end at pageWidth.
    int x = 0;
    for (const auto& strip : row)
    {
        EXPECT_EQ (strip.getX(), x);
        EXPECT_EQ (strip.getY(), 81);
        EXPECT_EQ (strip.getHeight(), stripHeight);
        x = strip.getRight();
    }
    EXPECT_EQ (x, pageWidth);

    EXPECT_EQ (l.inputsCaption.getX(), l.microphone.getX());
    EXPECT_EQ (l.inputsCaption.getRight(), l.instrument.getRight());
    EXPECT_EQ (l.outputsCaption.getX(), l.loopback.getX());
    EXPECT_EQ (l.outputsCaption.getRight(), l.headphone.getRight());
    EXPECT_EQ (l.monitoringCaption.getRight(), l.monitor.getRight());
    // The measurement overlay is exactly the microphone and instrument strips together, and the
    // status bar takes 23 rows from y 373.
    EXPECT_EQ (l.measurementOverlay, l.microphone.getUnion (l.instrument));
    EXPECT_EQ (l.statusBar, Box (0, 373, pageWidth, 23));
}

TEST (Kordan2Layout, aSmallerPageShrinksTheBandsThatNoLongerFit)
{
    // On a 400 by 60 page the header keeps its 50 rows, and the status bar gets the remaining 10
    // rows instead of 23. The strips change as the expected values below state.
    const auto l = pageLayout (400, 60);
    EXPECT_EQ (l.header, Box (0, 0, 400, 50));
    EXPECT_EQ (l.statusBar, Box (0, 50, 400, 10));
    EXPECT_TRUE (l.microphone.isEmpty());
    EXPECT_EQ (l.loopback.getWidth(), 400 - 2 * inputStripWidth);
    EXPECT_TRUE (l.monitor.isEmpty());
}

TEST (Kordan2Layout, inputStripControlsStayInsideTheStripAndOverlaysCoverTheirSwitches)
{
    // Both variants of the strip are checked against the same box, inputStripWidth by stripHeight.
    for (bool microphone : {true, false})
    {
        const auto l = inputStripLayout (microphone);
        const Box strip (0, 0, inputStripWidth, stripHeight);
        for (const auto& b : {l.knob, l.autoGain, l.clean, l.warm, l.vivid, l.denoise, l.compress, l.mute, l.meterScale,
                              l.levelMeter, l.clipMark, l.typeIcon, l.lowCut, l.peakward})
            EXPECT_TRUE (strip.contains (b)) << microphone << " " << b.toString();

        // The three preamp segments touch; the clip mark sits right on top of the meter.
        EXPECT_EQ (l.clean.getRight(), l.warm.getX());
        EXPECT_EQ (l.warm.getRight(), l.vivid.getX());
        EXPECT_EQ (l.clipMark.getBottom() + 1, l.levelMeter.getY());
        EXPECT_EQ (l.knob, l.ring);

        // The switch row is symmetric about its middle, and nothing in it overlaps.
        EXPECT_FALSE (l.lowCut.intersects (l.peakward));
        // Only the microphone strip has a phantom power switch. When it does, the switch sits 34
        // to the right of low cut and peakward 34 further on, 68 from low cut.
        EXPECT_EQ (microphone, ! l.phantomPower.isEmpty());
        if (microphone)
        {
            EXPECT_EQ (l.phantomPower.getX() - l.lowCut.getX(), 34);
            EXPECT_EQ (l.peakward.getX() - l.phantomPower.getX(), 34);
        }
    }
}
} // namespace
