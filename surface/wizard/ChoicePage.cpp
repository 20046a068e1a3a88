/*
 * Supplies the ON/OFF questions both wizards ask. onOrOff packs the picture, the title, the
 * two-halves arrangement, the captions, and the ON then OFF description columns into a
 * ChoiceDesign. The texts stay untranslated until Choices translates them.
 */
#include "surface/wizard/ChoicePage.h"

namespace sorvik::component::wizard
{
namespace
{
    /** A question answered ON or OFF, in two halves, ON first. */
    ChoiceDesign onOrOff (const char* picture, const char* title, std::vector<const char*> captions,
                          std::vector<Line> onLines, std::vector<Line> offLines)
    {
        return {
            picture, title, Arrangement::twoHalves, std::move (captions), {std::move (onLines), std::move (offLines)}};
    }
} // namespace

ChoiceDesign lowCutQuestion (const char* picture)
{
    // The last OFF line has no bullet, so it continues the line above it.
    return onOrOff (picture, "Would you like to use a low-cut filter?", {"Low-cut ON", "Low-cut OFF"},
                    {{"Perfect for vocal recording"}, {"Remove low frequency rumble"}, {"Ideal for most applications"}},
                    {{"Use when recording bass"}, {"heavy instruments", false}});
}

ChoiceDesign compressorQuestion (const char* picture)
{
    return onOrOff (picture, "Would you like to use a compressor?", {"Compressor ON", "Compressor OFF"},
                    {{"Provides a consistent level"}, {"Signal sounds louder"}, {"Ideal for finished sound"}},
                    {{"Capture the raw signal"}, {"and process it later", false}});
}
} // namespace sorvik::component::wizard
