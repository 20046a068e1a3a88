#pragma once

namespace sorvik::colorid
{
/**
    The program's own colour ids. Controls name one of these (or a framework id) and ask
    the look and feel for the colour when they are built or painted; none holds colour
    values of its own. The values follow each other from 0xCCACE and stay clear of the
    framework's ids (0x1000000 and up). Unscoped, so that a member passes as a plain int.
*/
enum ColorIds : int
{
    kColorTransparent = 838350,
    kColorWindowBackground,
    kColorPanelBackground,
    kColorEmptyPanelBackground,
    kColorText,
    kColorTextSecondary,
    kColorTextOnAccent,
    kColorLightGrey,
    kColorConnectedStateText,
    kColorTextDim,
    kColorButtonBackground,
    kColorButtonBackgroundOver,
    kColorButtonBackgroundDown,
    kColorDarkButtonBackground,
    kColorDarkButtonBackgroundOver,
    kColorDarkButtonBackgroundDown,
    kColorBoxOutline,
    kColorWarmGrey,
    kColorBlack,
    kColorMidGrey,
    kColorKnobPointer,
    kColorKnobUnitText,
    kColorPopupBackground,
    kColorComboArrow,
    kColorClipOff,
    kColorOrange,
    kColorRed,
    kColorTranslucentWhite,
    kColorMidGrey2,
    kColorGraphBorder,
    kColorGraphThreshold,
    kColorAccent,
    kColorAccentPressed,
    kColorGainReduction,
    kColorSecondaryAccent,
    kColorTranslucentBlue,
    kColorClipOn,
    kColorInfoTipFrameInactive,
    kColorOliveGreen,
    kColorDarkOverlay,
    kColorOverlayLabelBackground,
    kColorDisabledOverlay,
    kColorSwitchOnTrack,
    kColorSwitchOffOutline,
    kColorSwitchThumb,
    kColorSwitchThumbOver,
    kColorSwitchThumbDown,
    kColorRadioFill,
    kColorRadioOutline,
    kColorRadioDot,
    kColorRadioDotOver,
    kColorRadioDotDown,
    kColorConcertinaHeaderDetail,
    kColorConcertinaHeaderBackground,
};

inline constexpr int firstColourId = kColorTransparent;
inline constexpr int lastColourId = kColorConcertinaHeaderBackground;
static_assert (lastColourId - firstColourId + 1 == 54);
} // namespace sorvik::colorid
