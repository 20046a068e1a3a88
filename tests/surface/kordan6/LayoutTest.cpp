/*
 * Tests the pure Kordan 6 layout functions, which turn a page or strip size into rectangles, by
 * pinning their results to exact rectangles. The page cases fix every section at the 1304×730
 * design size, then check that extra size goes only to the header, inputs, fillers and status bar,
 * and that too little size shrinks the right and bottom bands to zero width or height. The header
 * and each strip kind (input, channel, mixer, output) are checked on their own for the same three
 * regimes: design, larger and smaller.
 */
#include "surface/kordan6/Kordan6Layout.h"

#include <gtest/gtest.h>

namespace sorvik::component::kordan6::layout
{
namespace
{
    using R = Rect;
    // The link button's size, handed to pageLayout, which uses it as the input 1/2 link button's
    // width and height.
    constexpr juce::Point<int> linkSize{40, 25};

    TEST (PageLayout, AtTheDesignSizeEverySectionHasItsPlace)
    {
        const auto page = pageLayout ({0, 0, 1304, 730}, linkSize);
        // Indexed in the order sectionOverlays() returns them: 0 is the header, 6 and 7 are the
        // inputs, 23 is the status bar, and 24 and 25 are the row and caption fillers.
        const R expected[26] = {
            {0, 0, 1304, 68},     {0, 68, 590, 31},      {590, 68, 680, 31},    {276, 387, 314, 31},
            {590, 387, 306, 31},  {896, 387, 408, 31},   {0, 99, 138, 607},     {138, 99, 138, 607},
            {276, 99, 157, 288},  {433, 99, 157, 288},   {590, 99, 170, 288},   {760, 99, 170, 288},
            {930, 99, 170, 288},  {1100, 99, 170, 288},  {276, 418, 157, 288},  {433, 418, 157, 288},
            {590, 418, 102, 288}, {692, 418, 102, 288},  {794, 418, 102, 288},  {896, 418, 102, 288},
            {998, 418, 102, 288}, {1100, 418, 102, 288}, {1202, 418, 102, 288}, {0, 706, 1304, 24},
            {1270, 99, 34, 288},  {1270, 68, 34, 31},
        };
        const auto overlays = page.sectionOverlays();
        // Each overlay is compared with the array entry of the same index, so a reordering inside
        // sectionOverlays() fails here.
        for (std::size_t i = 0; i < overlays.size(); ++i)
            EXPECT_EQ (overlays[i], expected[i]) << "overlay " << i;

        // 40×25 comes from linkSize; x runs from 118 to 158, centring the button on the input
        // 1/input 2 boundary at x 138.
        EXPECT_EQ (page.input12LinkButton, R (118, 172, 40, 25));
        // Input 2 at (138, 99, 138, 607) inset by one pixel on every side gives (139, 100, 136,
        // 605).
        EXPECT_EQ (page.input2LinkedOverlay, R (139, 100, 136, 605));

        // The software channels' row and caption end 34 short of the page's right edge, where both fillers stand.
        EXPECT_EQ (page.channels[5].getRight(), 1270);
        EXPECT_EQ (page.softwareChannelsCaption.getRight(), 1270);
        // The outputs row still reaches the page's right edge, unlike the software channels above
        // it.
        EXPECT_EQ (page.outputs[6].getRight(), 1304);
    }

    // The page is 296 wider and 170 taller than the design size, so the fillers grow from 34 to
    // 330 wide, the inputs from 607 to 777 high, and the status bar moves to 900 − 24 = 876.
    TEST (PageLayout, ALargerPageGrowsOnlyTheInputsFillersHeaderAndStatusBar)
    {
        const auto design = pageLayout ({0, 0, 1304, 730}, linkSize);
        const auto page = pageLayout ({0, 0, 1600, 900}, linkSize);

        EXPECT_EQ (page.header, R (0, 0, 1600, 68));
        EXPECT_EQ (page.statusBar, R (0, 876, 1600, 24));
        EXPECT_EQ (page.input1, R (0, 99, 138, 777));
        EXPECT_EQ (page.input2, R (138, 99, 138, 777));
        EXPECT_EQ (page.input2LinkedOverlay, R (139, 100, 136, 775));
        EXPECT_EQ (page.captionFiller, R (1270, 68, 330, 31));
        EXPECT_EQ (page.rowFiller, R (1270, 99, 330, 288));

        const auto a = page.sectionOverlays(), b = design.sectionOverlays();
        // The indices left out (0, 6, 7, 23, 24, 25) are exactly the sections allowed to grow.
        for (std::size_t i : {1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22})
            EXPECT_EQ (a[i], b[i]) << "section " << i << " keeps its design size and place";
        EXPECT_EQ (page.input12LinkButton, design.input12LinkButton);
    }

    // At 1000×500 the caption takes 590 to 1000 (width 410), the last channel starts at the right
    // edge with no width, and the status bar sits at 500 − 24 = 476.
    TEST (PageLayout, ASmallerPageShrinksTheBandsAtTheRightAndBottomToNothing)
    {
        const auto page = pageLayout ({0, 0, 1000, 500}, linkSize);
        EXPECT_EQ (page.softwareChannelsCaption, R (590, 68, 410, 31));
        EXPECT_EQ (page.captionFiller.getWidth(), 0);
        EXPECT_EQ (page.channels[5], R (1000, 99, 0, 288));
        // 476 − 418 = 58: the second row is cut to the space above the status bar instead of
        // keeping 288.
        EXPECT_EQ (page.mixers[0], R (276, 418, 157, 58)) << "the second row keeps what is left above the status bar";
        EXPECT_EQ (page.statusBar, R (0, 476, 1000, 24));

        const auto tiny = pageLayout ({0, 0, 60, 50}, linkSize);
        // On a 60×50 page the header alone fills the whole height.
        EXPECT_EQ (tiny.header, R (0, 0, 60, 50));
        EXPECT_EQ (tiny.statusBar.getHeight(), 0);
        // The inset overlay must clamp at zero when the input it covers is smaller than the
        // two-pixel inset.
        EXPECT_EQ (tiny.input2LinkedOverlay.getWidth(), 0) << "never a negative size";
        EXPECT_EQ (tiny.input2LinkedOverlay.getHeight(), 0);
    }

    TEST (HeaderLayout, RowSitsRightOf700AndEndsWithTheSettingsButton)
    {
        const auto h = headerLayout (1304, 68);
        EXPECT_EQ (h.presetLabel, R (700, 19, 62, 29));
        EXPECT_EQ (h.presetComboBox, R (762, 19, 237, 29));
        EXPECT_EQ (h.sampleRateLabel, R (999, 19, 112, 29));
        EXPECT_EQ (h.sampleRateComboBox, R (1111, 19, 130, 29));
        EXPECT_EQ (h.settingsButton, R (1250, 19, 29, 29));
        // The settings button ends at 1250 + 29 = 1279, leaving a 25 px right margin.
        EXPECT_EQ (1304 - h.settingsButton.getRight(), 25);

        const auto narrow = headerLayout (900, 68);
        // At width 900 the preset box is clipped at the header's right edge (762 + 138 = 900), and
        // everything after it gets no width.
        EXPECT_EQ (narrow.presetComboBox, R (762, 19, 138, 29));
        EXPECT_EQ (narrow.sampleRateComboBox.getWidth(), 0);
        EXPECT_EQ (narrow.settingsButton.getWidth(), 0);
    }

    TEST (InputStripLayout, AtTheDesignSizeEveryControlHasItsPlace)
    {
        const auto s = inputStripLayout (138, 607, {94, 93}, {12, 168});
        const std::pair<R, R> cases[] = {
            {s.autoSetupButton, {8, 39, 121, 26}},
            {s.gainKnob, {22, 80, 94, 93}},
            {s.phantomPowerButton, {11, 194, 36, 25}},
            {s.highPassFilterButton, {53, 194, 36, 25}},
            {s.phaseFlipButton, {95, 194, 36, 25}},
            {s.muteButton, {34, 227, 69, 26}},
            {s.processorSwitches[0], {8, 275, 21, 21}},
            {s.editorButtons[0], {35, 275, 95, 21}},
            {s.processorSwitches[1], {8, 304, 21, 21}},
            {s.editorButtons[1], {35, 304, 95, 21}},
            {s.processorSwitches[2], {8, 333, 21, 21}},
            {s.editorButtons[2], {35, 333, 95, 21}},
            {s.clipMark, {69, 392, 21, 4}},
            {s.levelMeter, {69, 398, 21, 163}},
            {s.faderMixA, {18, 398, 20, 163}},
            {s.faderMixB, {100, 398, 20, 163}},
            {s.faderScale, {53, 396, 12, 168}},
            {s.mixAMuteButton, {16, 573, 26, 26}},
            {s.mixBMuteButton, {96, 573, 26, 26}},
            {s.mixABLinkButton, {62, 579, 13, 13}},
        };
        for (const auto& [actual, expected] : cases)
            EXPECT_EQ (actual, expected) << expected.toString();
    }

    // 777 − 607 = 170: the extra height lands between the editor buttons and the faders, so the
    // fader block and everything under it move down by 170.
    TEST (InputStripLayout, ATallerStripKeepsItsTopAndMovesTheFadersDown)
    {
        const auto design = inputStripLayout (138, 607, {94, 93}, {12, 168});
        const auto tall = inputStripLayout (138, 777, {94, 93}, {12, 168});
        EXPECT_EQ (tall.gainKnob, design.gainKnob);
        EXPECT_EQ (tall.editorButtons[2], design.editorButtons[2]);
        EXPECT_EQ (tall.faderMixA, design.faderMixA.translated (0, 170));
        EXPECT_EQ (tall.mixABLinkButton, design.mixABLinkButton.translated (0, 170));
    }

    TEST (ChannelStripLayout, SoftwareAndHardwareWidthsCentreTheControls)
    {
        const auto s = channelStripLayout (170, 288, {14, 166});
        const std::pair<R, R> cases[] = {
            {s.faderMixA, {30, 16, 20, 185}},        {s.levelScale, {63, 39, 14, 166}},
            {s.leftMeter, {85, 43, 9, 158}},         {s.meterDivider, {94, 43, 1, 158}},
            {s.rightMeter, {95, 43, 9, 158}},        {s.faderMixB, {119, 16, 20, 185}},
            {s.muteMixAButton, {27, 215, 26, 26}},   {s.linkButton, {78, 221, 13, 13}},
            {s.muteMixBButton, {117, 215, 26, 26}},  {s.duckerActiveButton, {25, 254, 21, 21}},
            {s.duckerOpenButton, {50, 254, 95, 21}}, {s.connectedState, {8, 28, 154, 232}},
        };
        for (const auto& [actual, expected] : cases)
            EXPECT_EQ (actual, expected) << expected.toString();

        // A strip 13 narrower (157 against 170) shifts the centred controls left by 6, and the
        // connected-state box stays 8 in from each side (157 − 16 = 141).
        const auto narrow = channelStripLayout (157, 288, {14, 166});
        EXPECT_EQ (narrow.faderMixA.getX(), 24);
        EXPECT_EQ (narrow.leftMeter.getX(), 79);
        EXPECT_EQ (narrow.muteMixAButton.getX(), 20);
        EXPECT_EQ (narrow.duckerActiveButton.getX(), 18);
        EXPECT_EQ (narrow.connectedState, R (8, 28, 141, 232));

        // Short strips pull the mute row, then the ducker row, up to the top band.
        EXPECT_EQ (channelStripLayout (170, 88, {14, 166}).muteMixAButton.getY(), 16);
        EXPECT_EQ (channelStripLayout (170, 88, {14, 166}).duckerActiveButton.getY(), 54);
        // At height 49 the ducker row moves up to the same top band as the mute row.
        EXPECT_EQ (channelStripLayout (170, 49, {14, 166}).duckerActiveButton.getY(), 16);
        // A strip too small for the 8/28 inset clamps the connected-state box to zero size.
        EXPECT_EQ (channelStripLayout (10, 20, {14, 166}).connectedState, R (8, 28, 0, 0));
    }

    TEST (MixerStripLayout, KnobAndRingsShareOneSquareUnderTheSwitch)
    {
        const auto s = mixerStripLayout (157, 288, {112, 111});
        EXPECT_EQ (s.maximizerButton, R (9, 39, 139, 21));
        EXPECT_EQ (s.volumeKnob, R (22, 87, 112, 111));
        // 22 + 112/2 = 78 and 87 + 111/2 = 142.5: the knob square's centre.
        EXPECT_EQ (s.volumeKnob.toFloat().getCentre(), juce::Point<float> (78.0f, 142.5f));
        // In a 50 px strip the knob's top stops at the strip's bottom edge.
        EXPECT_EQ (mixerStripLayout (157, 50, {112, 111}).volumeKnob.getY(), 50);
    }

    TEST (OutputStripLayout, AtTheDesignSizeEveryControlHasItsPlace)
    {
        const auto s = outputStripLayout (102, 288, {12, 154});
        const std::pair<R, R> cases[] = {
            {s.sourceComboBox, {13, 39, 85, 29}}, {s.leftMeter, {40, 87, 9, 150}},   {s.meterDivider, {49, 87, 1, 150}},
            {s.rightMeter, {50, 87, 9, 150}},     {s.levelScale, {24, 85, 12, 154}}, {s.volumeFader, {73, 87, 20, 150}},
            {s.connectedState, {8, 33, 86, 222}}, {s.muteButton, {26, 254, 55, 26}},
        };
        for (const auto& [actual, expected] : cases)
            EXPECT_EQ (actual, expected) << expected.toString();

        // Narrow strips clamp the source box's width to zero. At width 2 its x also drops to 9,
        // and a 60 px strip cuts its height from 29 to 21.
        EXPECT_EQ (outputStripLayout (17, 288, {12, 154}).sourceComboBox, R (13, 39, 0, 29));
        EXPECT_EQ (outputStripLayout (2, 288, {12, 154}).sourceComboBox, R (9, 39, 0, 29));
        EXPECT_EQ (outputStripLayout (102, 60, {12, 154}).sourceComboBox, R (13, 39, 85, 21));
    }
} // namespace
} // namespace sorvik::component::kordan6::layout
