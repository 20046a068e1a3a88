/*
 * Tests the rotary knob: where its pointer turns for a value, how its value and unit labels are
 * written and placed, which bound property refreshes them, and that a knob without labels still
 * shows its tooltip. makeKnob builds a 100 by 100 knob with "dB" as its unit. Each test binds test
 * properties and pulls values into them, then checks the display and that the knob wrote nothing
 * back.
 */
#include "../TooltipPage.h"
#include "WidgetTestSupport.h"

#include "ui/Fonts.h"
#include "ui/widgets/Knob.h"

#include <cmath>

namespace sorvik::test
{
namespace
{
    using component::Knob;

    std::unique_ptr<Knob> makeKnob (double min, double max, bool withLabels = true, Knob::Formatter formatter = {},
                                    ControlId id = ControlId::none)
    {
        auto knob = std::make_unique<Knob> (id, ref::Paths{}, component::MultiRes(), min, max, 40.0f, 4.0f, withLabels,
                                            fonts::Default (16.0f), std::move (formatter), "dB", Knob::ValueMapping());
        knob->setSize (100, 100);
        return knob;
    }

    /** Whether the pointer covers the point 35 pixels from the centre in the direction of the angle. */
    bool pointerCovers (const juce::Image& image, float degrees)
    {
        // Angles are measured clockwise from straight up: 90 degrees gives the point (85, 50) on a
        // 100-pixel knob.
        const auto radians = degrees * juce::MathConstants<float>::pi / 180.0f;
        const int x = juce::roundToInt (50.0f + 35.0f * std::sin (radians));
        const int y = juce::roundToInt (50.0f - 35.0f * std::cos (radians));
        // A pointer pixel is fully opaque with red 0xe0, which tells it apart from the knob's
        // other drawing.
        return image.getPixelAt (x, y).getAlpha() == 0xff && image.getPixelAt (x, y).getRed() == 0xe0;
    }

    using KnobTest = UiTest;

    TEST_F (KnobTest, pointerTurnsFromMinus141ToPlus141AndPastTheEndsUnclamped)
    {
        // The pointer spans 282 degrees over the range, so 2.5 in 0..10 is a quarter of the way:
        // -141 + 70.5 = -70.5, and 12.5 is 1.25 of it: -141 + 352.5 = 211.5.
        const struct
        {
            double min, max, value, degrees;
        } cases[] = {
            {0, 10, 0, -141},      {0, 10, 5, 0},        {0, 10, 10, 141},
            {0, 10, 2.5, -70.5},   {0, 10, 12.5, 211.5},                  // above the range: past the end
            {0, 10, -2.5, -211.5},                                        // below the range: past the start
            {-60, 12, -24, 0},     {3, 3, 3, -141},      {3, 3, 7, -141}, // a collapsed range stays at the start
        };
        for (const auto& c : cases)
        {
            TestProperty level (c.value);
            auto knob = makeKnob (c.min, c.max, false);
            bind (*knob, {&level});

            EXPECT_FLOAT_EQ (knob->getPointerAngle(), (float)c.degrees) << c.value << " in " << c.min << ".." << c.max;
            const auto image = render (*knob);
            EXPECT_TRUE (pointerCovers (image, (float)c.degrees)) << c.value;
            // The pointer must be absent a quarter turn away, so a fully painted knob cannot pass
            // the check above.
            EXPECT_FALSE (pointerCovers (image, (float)c.degrees + 90.0f)) << c.value;
            // Showing a value, even one outside the range, never writes it back to the property.
            EXPECT_TRUE (level.writes.empty()) << c.value;
        }
    }

    TEST_F (KnobTest, valueTextRoundsToTheNearestIntegerWithHalvesToEven)
    {
        // Halves go to the even neighbour (12.5 gives 12, 3.5 gives 4), and -0.4 shows as "0" with
        // no minus sign.
        const std::pair<double, const char*> cases[] = {
            {-0.4, "0"}, {-3.6, "-4"}, {12.5, "12"}, {2.5, "2"}, {3.5, "4"}, {-2.5, "-2"}, {71.7, "72"},
        };
        TestProperty gain (0.0);
        auto knob = makeKnob (0, 72);
        bind (*knob, {&gain});
        for (const auto& [value, text] : cases)
        {
            gain.pull (value);
            EXPECT_EQ (knob->getValueLabel()->getText(), text) << value;
            EXPECT_EQ (knob->getUnitLabel()->getText(), "dB") << value;
        }
        EXPECT_TRUE (gain.writes.empty());
    }

    TEST_F (KnobTest, formatterSetsBothTextsAndAnEmptyUnitKeepsTheLastOne)
    {
        TestProperty time (10.0);
        auto knob = makeKnob (0, 5000, true,
                              [] (double v) -> Knob::ValueDisplay
                              {
                                  // Below 100 the formatter returns an empty unit, which the knob
                                  // treats as keeping the unit it already shows.
                                  if (v < 100)
                                      return {juce::String (v, 1), {}};
                                  return {juce::String (v / 1000.0, 2), "s"};
                              });
        bind (*knob, {&time});
        EXPECT_EQ (knob->getValueLabel()->getText(), "10.0");
        EXPECT_EQ (knob->getUnitLabel()->getText(), "dB"); // the constructor's unit stays

        time.pull (1500.0);
        EXPECT_EQ (knob->getValueLabel()->getText(), "1.50");
        EXPECT_EQ (knob->getUnitLabel()->getText(), "s");

        time.pull (50.0);
        EXPECT_EQ (knob->getValueLabel()->getText(), "50.0");
        EXPECT_EQ (knob->getUnitLabel()->getText(), "s"); // the last non-empty unit stays
    }

    TEST_F (KnobTest, aListenedPropertyRefreshesTheTextFromIndexZeroAndNothingWithoutIt)
    {
        TestProperty main (4.0), other (1.0);
        auto knob = makeKnob (0, 10);
        bind (*knob, {&main, &other});
        // The pull on the property at index 1 then replaces this display value with index 0's
        // value, 4.
        knob->setDisplayValue (9.0);
        other.pull (2.0);
        EXPECT_EQ (knob->getValueLabel()->getText(), "4");

        TestProperty listened (1.0);
        auto orphan = makeKnob (0, 10);
        // With no property at index 0, changes on the listened one leave the text empty and the
        // shown value at 0.
        bind (*orphan, {nullptr, &listened});
        listened.pull (8.0);
        EXPECT_EQ (orphan->getValueLabel()->getText(), "");
        EXPECT_EQ (orphan->getShownValue(), 0.0);
    }

    TEST_F (KnobTest, labelsSitAcrossTheMiddleAndBelowWithoutTakingTheMouse)
    {
        auto knob = makeKnob (0, 10);
        knob->setSize (112, 112);
        auto* value = knob->getValueLabel();
        auto* unit = knob->getUnitLabel();
        // The label's height is the font's height rounded up plus one pixel of border above and
        // below.
        const int valueHeight = (int)std::ceil (value->getFont().getHeight()) + 2; // border 1 above and below
        // Full width and centred vertically: for 112 pixels the label's top is half of 112 less
        // its height.
        EXPECT_EQ (value->getBounds(), juce::Rectangle<int> (0, (112 - valueHeight) / 2, 112, valueHeight));
        // The unit label starts 12 pixels below the middle of the knob.
        EXPECT_EQ (unit->getY(), 56 + 12);
        EXPECT_EQ (unit->getWidth(), 112);
        EXPECT_FLOAT_EQ (unit->getFont().getHeight(), 13.0f);
        // Neither label takes clicks, so presses over the text reach the knob.
        EXPECT_FALSE (takesClicks (*value) || takesClicks (*unit));
        EXPECT_EQ (argb (value->findColour (juce::Label::textColourId)), "FFFFFFFF");
        EXPECT_EQ (argb (unit->findColour (juce::Label::textColourId)), "FF808080");
    }

    TEST_F (KnobTest, withoutLabelsItHasNoChildrenAndStillShowsItsTooltip)
    {
        TooltipPage page;
        auto knob = makeKnob (0, 10, false, {}, ControlId{71, 72, &page.table});
        page.addAndMakeVisible (*knob);
        // Without labels the knob adds no child components.
        EXPECT_EQ (knob->getNumChildComponents(), 0);
        knob->setDisplayValue (5.0);
        knob->setSize (90, 90);

        // Entering shows the tooltip text from the page's table for the knob's id; leaving clears
        // it.
        knob->mouseEnter (hoverEvent (*knob));
        EXPECT_EQ (page.shown, "Mix B level");
        knob->mouseExit (hoverEvent (*knob));
        EXPECT_EQ (page.shown, "");
    }
} // namespace
} // namespace sorvik::test
