/*
 * Checks the pure functions behind the dynamics graphs' second curves, the output meter and the
 * knob texts, each against a table of inputs and expected values.
 */
#include "ui/editors/DynamicsCurves.h"

#include "userdata/SharedConstants.h"

#include <gtest/gtest.h>

namespace sorvik::component::dynamics
{
TEST (DynamicsCurves, EachGraphsSecondCurveFollowsItsProcessor)
{
    struct Case
    {
        const char* what;
        float value;
        float expected;
    };
    const Case cases[] = {
        {"compressor: gain -6 with make-up 4 reduces by 10", compressorCurve (-20, -6, 4), -10},
        {"compressor: no make-up", compressorCurve (-20, -3, 0), -3},
        {"expander below the threshold", expanderCurve (-50, -12, -40), -62},
        {"expander above the threshold", expanderCurve (-30, -12, -40), -30},
        {"expander exactly on the threshold", expanderCurve (-40, -12, -40), -40},
        {"ducker gain", duckerGainCurve (-20, -7.5f), -7.5f},
        {"ducker output: mean of both sides plus the gain", duckerOutputCurve (-6, -20, -30), -31},
        {"ducker output: left side on its floor", duckerOutputCurve (-6, -60, -30), -100},
        {"ducker output: right side on its floor", duckerOutputCurve (0, -10, -60), -100},
        {"ducker output meter", duckerOutputLevel (-20, -30, -6), -31},
        {"ducker output meter on the floor still adds", duckerOutputLevel (-60, -60, -6), -66},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (c.value, c.expected) << c.what;
}

TEST (DynamicsCurves, KnobTextsRoundAsTheKnobsShowThem)
{
    struct Case
    {
        const char* what;
        ValueText text;
        juce::String value;
        juce::String unit;
    };
    const Case cases[] = {
        {"compressor 19.4", ratioText (19.4, 20, true), "19:1", ""},
        {"compressor 19.5 rounds up", ratioText (19.5, 20, true), "20:1", ""},
        {"compressor 3.6", ratioText (3.6, 20, true), "4:1", ""},
        {"compressor at its maximum", ratioText (20, 20, true), endlessSymbol, ""},
        {"compressor above its maximum", ratioText (35, 20, true), endlessSymbol, ""},
        {"expander 1.25, half away from zero", ratioText (1.25, 3, false), "1:1.3", ""},
        {"expander 2.34", ratioText (2.34, 3, false), "1:2.3", ""},
        {"expander 2.0 without a decimal", ratioText (2.0, 3, false), "1:2", ""},
        {"expander at its maximum", ratioText (3, 3, false), endlessSymbol, ""},
        {"time 99.4", timeText (99.4), "99", "ms"},
        {"time 99.5 becomes seconds", timeText (99.5), "0.1", "s"},
        {"time 105", timeText (105), "0.11", "s"},
        {"time 125", timeText (125), "0.13", "s"},
        {"time 150", timeText (150), "0.15", "s"},
        {"time 1000", timeText (1000), "1", "s"},
        {"time 1234", timeText (1234), "1.23", "s"},
        {"time 8000", timeText (8000), "8", "s"},
        {"time 1", timeText (1), "1", "ms"},
        {"time 50", timeText (50), "50", "ms"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.text.value, c.value) << c.what;
        EXPECT_EQ (c.text.unit, c.unit) << c.what;
    }
}
} // namespace sorvik::component::dynamics
