#pragma once

#include "userdata/Tooltips.h"

#include <cstdint>

/**
    The tooltip numbers of the Kordan 6 page, the keys of its tooltip files. The page
    holds 1000 to 5000; each strip takes a range counted from the page's first number
    (the inputs 100 wide, the other strips 10 wide) and numbers its controls from the
    range's first one: a control at offset k shows the tooltip first + k.
*/
namespace sorvik::component::kordan6::controlids
{
inline constexpr std::uint32_t pageFirst = 1000;
inline constexpr std::uint32_t pageLast = 5000;

/** A strip's range, as offsets from the page's first number. */
struct Range
{
    std::uint32_t first, second;
};

inline constexpr Range input1{100, 200}, input2{200, 300};
inline constexpr Range auxIn{300, 310}, mobileIn{310, 320}, out12{320, 330}, out34{330, 340}, out56{340, 350},
    out78{350, 360};
inline constexpr Range mixerA{360, 370}, mixerB{370, 380};
// 390 to 399 belong to no strip: the second loopback starts at 400.
inline constexpr Range loopback{380, 390}, loopback2{400, 410}, loopback3{410, 420}, speakers{420, 430},
    headphone1{430, 440}, headphone2{440, 450}, mobileOut{450, 460};

/** The page's own controls, as offsets from its first number. */
inline constexpr std::uint32_t settingsButton = 2;
inline constexpr std::uint32_t input12LinkButton = 10;

/** Offsets of the controls of an input strip. */
namespace input
{
    inline constexpr std::uint32_t autoSetup = 11, gain = 12, phantomPower = 13, highPassFilter = 14, phaseFlip = 15,
                                   mute = 16, sendA = 17, sendB = 18, sendLink = 19;
}

/** Offsets of a stereo channel strip; the ducker switch and its editor button share one. */
namespace channel
{
    inline constexpr std::uint32_t plug = 2, ducker = 6, muteA = 7, muteB = 8, link = 9;
}

/** Offsets of a master-mix strip. */
namespace mixer
{
    inline constexpr std::uint32_t maximizer = 2, volume = 3;
}

/** Offsets of an output strip: its title picture and the unplugged picture of the mobile output. */
namespace output
{
    inline constexpr std::uint32_t title = 2, plug = 3;
}

/** The page's own id: its whole range, with its tooltip table. */
inline ControlId page (tooltips::Tooltips* table)
{
    return {pageFirst, pageLast, table};
}

/** A strip's id within the page's range. */
inline ControlId strip (ControlId pageId, Range range)
{
    return {pageId.begin + range.first, pageId.begin + range.second, pageId.tooltips};
}

/** The id of the one control at offset k of a range: it shows the tooltip first + k. */
inline ControlId control (ControlId range, std::uint32_t k)
{
    return {range.begin + k, range.begin + k + 1, range.tooltips};
}
} // namespace sorvik::component::kordan6::controlids
