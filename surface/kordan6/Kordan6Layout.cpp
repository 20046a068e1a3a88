/*
 * Works out where each part of the Kordan 6 page and its header, input, channel, mixer and output
 * strips goes, as pure functions of a size. Each function returns a plain struct of rectangles
 * that a component applies in its resized(). pageLayout cuts fixed bands off one working rectangle
 * in a set order, so earlier bands take their space first and later ones get what is left. The
 * strip functions place parts at fixed offsets or centre them on the strip width. Nothing is kept
 * between calls.
 */
#include "surface/kordan6/Kordan6Layout.h"

#include <algorithm>

namespace sorvik::component::kordan6::layout
{
// The order fixes each section's index: 0 is the header, 1 to 5 the captions, 6 and 7 the inputs,
// 8 to 13 the channel strips, 14 and 15 the mixers, 16 to 22 the outputs, 23 the status bar, and
// 24 and 25 the fillers. Anything that names sections by number shifts if this order changes.
std::array<Rect, 26> Page::sectionOverlays() const
{
    return {header,
            hardwareInputsCaption,
            softwareChannelsCaption,
            masterMixesCaption,
            loopbackChannelsCaption,
            hardwareOutputsCaption,
            input1,
            input2,
            channels[0],
            channels[1],
            channels[2],
            channels[3],
            channels[4],
            channels[5],
            mixers[0],
            mixers[1],
            outputs[0],
            outputs[1],
            outputs[2],
            outputs[3],
            outputs[4],
            outputs[5],
            outputs[6],
            statusBar,
            rowFiller,
            captionFiller};
}

Page pageLayout (Rect bounds, juce::Point<int> linkButtonSize)
{
    Page p;
    auto r = bounds;
    p.header = r.removeFromTop (68);
    p.statusBar = r.removeFromBottom (24);

    // The caption widths match the strips below them: 590 is two inputs of 138 plus Aux in and
    // Mobile in at 157 each, and 680 is four channels of 170. At the design width of 1304 the
    // filler gets the last 34.
    auto captions = r.removeFromTop (31);
    p.hardwareInputsCaption = captions.removeFromLeft (590);
    p.softwareChannelsCaption = captions.removeFromLeft (680);
    p.captionFiller = captions;

    // The inputs are taken from the left of everything below the captions, so each one runs down
    // both rows. At the design size each is 730 - 68 - 24 - 31 = 607 tall, the input strip's
    // design height.
    p.input1 = r.removeFromLeft (138);
    p.input2 = r.removeFromLeft (138);

    auto row1 = r.removeFromTop (288);
    for (std::size_t i = 0; i < p.channels.size(); ++i)
        p.channels[i] = row1.removeFromLeft (i < 2 ? 157 : 170); // Aux in and Mobile in, then the software channels
    p.rowFiller = row1;

    auto captions2 = r.removeFromTop (31);
    // 314 is two mixers of 157, 306 is three outputs of 102 and 408 is four more. Together they
    // make the 1028 of the row below, so row 2 has no filler at the design size.
    p.masterMixesCaption = captions2.removeFromLeft (314);
    p.loopbackChannelsCaption = captions2.removeFromLeft (306);
    p.hardwareOutputsCaption = captions2.removeFromLeft (408);

    auto row2 = r.removeFromTop (288);
    for (auto& mixer : p.mixers)
        mixer = row2.removeFromLeft (157);
    for (auto& output : p.outputs)
        output = row2.removeFromLeft (102);

    // The link switch sits on the seam between the two inputs, 85 below their top.
    p.input12LinkButton = Rect (p.input2.getX() - 1, p.input2.getY() + 85, 1, 1)
                              .withSizeKeepingCentre (linkButtonSize.x, linkButtonSize.y);
    p.input2LinkedOverlay = p.input2.reduced (1);
    return p;
}

Header headerLayout (int width, int height)
{
    Header h;
    // The row is 29 tall and centred vertically: at the header's height of 68 it starts at (68 -
    // 29) / 2 = 19.
    auto row = Rect (0, (height - 29) / 2, width, 29);
    row.removeFromLeft (700);
    h.presetLabel = row.removeFromLeft (62);
    h.presetComboBox = row.removeFromLeft (237);
    h.sampleRateLabel = row.removeFromLeft (112);
    h.sampleRateComboBox = row.removeFromLeft (130);
    row.removeFromLeft (9);
    h.settingsButton = row.removeFromLeft (29);
    return h;
}

InputStrip inputStripLayout (int width, int height, juce::Point<int> knobSize, juce::Point<int> scaleSize)
{
    const auto w = width;
    InputStrip s;
    const Rect all (0, 0, width, height);

    auto top = all;
    top.removeFromTop (39);
    // The button is centred at the top of a 41-tall band that starts at 39: at width 138 its x is
    // (138 - 121) / 2 = 8. The knob's band starts at 80.
    s.autoSetupButton = Rect ((w - 121) / 2, top.removeFromTop (41).getY(), 121, 26);
    s.gainKnob = top.removeFromTop (knobSize.y).withSizeKeepingCentre (knobSize.x, knobSize.y);

    auto rest = all;
    rest.removeFromTop (194);
    const auto switchRow = rest.removeFromTop (25).getY();
    rest.removeFromTop (8);
    s.phantomPowerButton = Rect (11, switchRow, 36, 25);
    s.phaseFlipButton = Rect (w - 43, switchRow, 36, 25);
    // The high-pass switch is centred between the other two. At width 138, phantom power ends at
    // 47 and phase flip starts at 95, so between = 48 and x = 47 + (48 - 36) / 2 = 53.
    const auto between = s.phaseFlipButton.getX() - s.phantomPowerButton.getRight();
    s.highPassFilterButton = Rect (s.phantomPowerButton.getRight() + (between - 36) / 2, switchRow, 36, 25);

    s.muteButton = Rect ((w - 69) / 2, rest.removeFromTop (26).getY(), 69, 26);

    rest.removeFromTop (22);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const auto y = rest.removeFromTop (29).getY();
        s.processorSwitches[i] = Rect (8, y, 21, 21);
        s.editorButtons[i] = Rect (35, y, 95, 21);
    }

    // Sends and faders are taken from the bottom, so extra height opens a gap above them. At
    // height 607 the sends start at 561 and the faders at 398.
    const auto sendArea = rest.removeFromBottom (46);
    const auto faderArea = rest.removeFromBottom (163);
    const auto y = faderArea.getY();
    s.faderMixA = Rect (18, y, 20, 163);
    s.faderMixB = Rect (w - 38, y, 20, 163);
    s.levelMeter = Rect (69, y, 21, 163);
    s.clipMark = Rect (69, y - 6, 21, 4);
    s.faderScale = Rect (49, y, 21, 163).withSizeKeepingCentre (scaleSize.x, scaleSize.y);

    const auto sendY = sendArea.getY() + 12;
    // The two mutes span 106 (each 26 wide, 80 apart) and are centred as a pair: at width 138 they
    // start at 16 and 96, and the link button at 62 sits in the gap between them.
    s.mixAMuteButton = Rect ((w - 106) / 2, sendY, 26, 26);
    s.mixBMuteButton = s.mixAMuteButton.translated (80, 0);
    s.mixABLinkButton = Rect (s.mixAMuteButton.getX() + 46, sendY + 6, 13, 13);
    return s;
}

ChannelStrip channelStripLayout (int width, int height, juce::Point<int> scaleSize)
{
    const auto w = width, h = height;
    // top, yMute and yDucker are clipped to the height, so a short strip packs its parts into the
    // strip rather than above its top. At height 288 the mutes sit at 215 and the ducker row at
    // 254.
    const auto top = std::min (h, 16);
    const auto rest = h - top;
    const auto yMute = h - std::min (rest, 73);
    const auto yDucker = h - std::min (rest, 34);
    // Each group is centred by its own span: 109 from fader A to fader B's right edge, 116 across
    // the mutes and 120 across the ducker pair. At width 170, x0 = 30.
    const auto x0 = (w - 109) / 2, x1 = (w - 116) / 2, x2 = (w - 120) / 2;
    const auto iw = scaleSize.x, ih = scaleSize.y;

    ChannelStrip s;
    s.faderMixA = Rect (x0, top, 20, 185);
    s.levelScale = Rect (x0 + 35 + (9 - iw) / 2, 43 + (158 - ih) / 2, iw, ih);
    s.leftMeter = Rect (x0 + 55, 43, 9, 158);
    s.meterDivider = Rect (x0 + 64, 43, 1, 158);
    s.rightMeter = Rect (x0 + 65, 43, 9, 158);
    s.faderMixB = Rect (x0 + 89, top, 20, 185);
    s.muteMixAButton = Rect (x1, yMute, 26, 26);
    s.linkButton = Rect (x1 + 51, yMute + 6, 13, 13);
    s.muteMixBButton = Rect (x1 + 90, yMute, 26, 26);
    s.duckerActiveButton = Rect (x2, yDucker, 21, 21);
    s.duckerOpenButton = Rect (x2 + 25, yDucker, 95, 21);
    s.connectedState = Rect (8, 28, std::max (w - 16, 0), std::max (h - 56, 0));
    return s;
}

MixerStrip mixerStripLayout (int width, int height, juce::Point<int> knobSize)
{
    auto r = Rect (0, 0, width, height);
    r.removeFromTop (39);
    MixerStrip s;
    s.maximizerButton = Rect ((width - 139) / 2, r.getY(), 139, 21);
    r.removeFromTop (48);
    s.volumeKnob = Rect ((width - knobSize.x) / 2, r.getY(), knobSize.x, knobSize.y);
    return s;
}

OutputStrip outputStripLayout (int width, int height, juce::Point<int> scaleSize)
{
    const auto w = width, h = height;
    const auto top = std::min (h, 39);
    const auto rest = h - top;
    const auto band = std::min (rest, 48);
    const auto y0 = top + band;
    const auto low = rest - band;

    OutputStrip s;
    // m is the combo box's right edge: at width 102, m = 98 and the box spans 13 to 98. In a very
    // narrow strip x drops to m, so the width never goes below 0.
    const auto m = std::max (w - 13, 0) + 9;
    const auto x = std::min (13, m);
    s.sourceComboBox = Rect (x, top, m - x, std::min (rest, 29));
    s.leftMeter = Rect (40, y0, 9, 150);
    s.meterDivider = Rect (49, y0, 1, 150);
    s.rightMeter = Rect (50, y0, 9, 150);
    s.levelScale = Rect (25 + (9 - scaleSize.x) / 2, y0 + (150 - scaleSize.y) / 2, scaleSize.x, scaleSize.y);
    s.volumeFader = Rect (w - 29, y0, 20, 150);
    s.connectedState = Rect (8, 33, std::max (w - 16, 0), std::max (h - 66, 0));
    // The mute sits 14 into the strip's last 48: at height 288, y = 288 - 48 + 14 = 254.
    s.muteButton = Rect (26, h - std::min (low, 48) + 14, 55, 26);
    return s;
}
} // namespace sorvik::component::kordan6::layout
