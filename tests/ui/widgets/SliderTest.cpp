// What the user's gestures on a bound slider write, and what a value from the tree does
// not write, on the knob and on the fader alike.

#include "WidgetTestSupport.h"

#include "ui/Fonts.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/VertSlider.h"

#include <functional>

namespace sorvik::test
{
namespace
{
    using component::Knob;
    using component::VertSlider;

    // A knob over 0..10 with the default formatter and value mapping. It is sized 80 x 80, so
    // gestures at (40, 40) start at its centre.
    std::unique_ptr<Knob> knob0to10()
    {
        auto knob =
            std::make_unique<Knob> (ControlId::none, ref::Paths{}, component::MultiRes(), 0.0, 10.0, 30.0f, 3.0f, true,
                                    fonts::Default (13.0f), Knob::Formatter(), "", Knob::ValueMapping());
        knob->setSize (80, 80);
        return knob;
    }

    /** A fader 20 x 172 over -60..12 whose thumb is 30 high, so a drag maps over the whole height. */
    std::unique_ptr<VertSlider> fader()
    {
        // Only the first image of the thumb's set is given: a red image 20 x 30.
        VertSlider::TripleSet thumb{{solidImage (20, 30, juce::Colours::red)}, {}, {}};
        auto f = std::make_unique<VertSlider> (ref::Paths{}, 12.0, VertSlider::ImageSet{}, VertSlider::ImageSet{},
                                               std::move (thumb), nullptr, nullptr, nullptr);
        // 172 high, so the cases below map 0 to the top value 12 and 172 to the bottom value -60.
        f->setSize (20, 172);
        return f;
    }

    using Gesture = std::function<void (juce::Slider&)>;

    struct GestureCase
    {
        const char* name;
        Gesture gesture;
        // An empty list means the gesture writes nothing.
        std::vector<double> written; // what reaches the property, in order
    };

    using SliderTest = UiTest;

    TEST_F (SliderTest, userGesturesOnAKnobWriteTheirValueOnce)
    {
        const GestureCase cases[] = {
            // 250 pixels of vertical travel cover the whole range.
            {"drag up",
             [] (juce::Slider& s) {
                 // Worked: 50 pixels up over a travel of 250 for the range 10 adds 2, so 2.0
                 // becomes 4.0.
                 drag (s, {40, 40}, {40, -10});
             },
             {4.0}},
            {"drag down past the end",
             [] (juce::Slider& s) {
                 // 360 pixels down would go 14.4 below 2.0; the value stops at the range start, 0.
                 drag (s, {40, 40}, {40, 400});
             },
             {0.0}},
            {"wheel up", [] (juce::Slider& s) { wheel (s, 0.5f); }, {2.75}}, // 0.15 of the range per unit
            {"arrow key", [] (juce::Slider& s) { s.keyPressed (juce::KeyPress (juce::KeyPress::upKey)); }, {2.1}},
            {"double-click without a reset value",
             [] (juce::Slider& s) {
                 // No reset value has been set, so the double-click writes nothing.
                 s.mouseDoubleClick (mouseAt (s, {40, 40}, leftButton, {40, 40}, false, 2));
             },
             {}},
            {"double-click with a reset value",
             [] (juce::Slider& s)
             {
                 s.setDoubleClickReturnValue (true, 5.0);
                 s.mouseDoubleClick (mouseAt (s, {40, 40}, leftButton, {40, 40}, false, 2));
             },
             {5.0}},
        };
        for (const auto& c : cases)
        {
            // A fresh property at 2.0 and a fresh knob for each case, so writes from different
            // cases never add up.
            TestProperty gain (2.0);
            auto knob = knob0to10();
            bind (*knob, {&gain});
            c.gesture (*knob);

            // This is an ASSERT, so the indexing below stays within both lists.
            ASSERT_EQ (gain.writes.size(), c.written.size()) << c.name;
            for (std::size_t i = 0; i < c.written.size(); ++i)
                EXPECT_NEAR (static_cast<double> (gain.writes[i]), c.written[i], 1e-9) << c.name;
            EXPECT_NEAR (knob->getShownValue(), gain.number(), 1e-9) << c.name;
            // The label shows the rounded value; for example, 2.75 shows as "3".
            EXPECT_EQ (knob->getValueLabel()->getText(), juce::String (juce::roundToInt (gain.number()))) << c.name;
        }
    }

    TEST_F (SliderTest, aFaderJumpsToThePressAndFollowsTheDragOverItsWholeHeight)
    {
        const struct
        {
            float y;
            double level;
        } cases[] = {{0.0f, 12.0}, {172.0f, -60.0}, {86.0f, -24.0}, {43.0f, -6.0}};
        for (const auto& c : cases)
        {
            TestProperty level (-60.0);
            auto f = fader();
            bind (*f, {&level});
            // The press at y 150 jumps the value there first; only the last value written is
            // checked.
            drag (*f, {10.0f, 150.0f}, {10.0f, c.y});
            ASSERT_FALSE (level.writes.empty()) << c.y;
            EXPECT_NEAR (level.number(), c.level, 1e-9) << c.y;
        }
    }

    TEST_F (SliderTest, aDisabledSliderWritesNothing)
    {
        TestProperty gain (2.0), level (-10.0);
        auto knob = knob0to10();
        auto f = fader();
        bind (*knob, {&gain});
        bind (*f, {&level});

        juce::Component parent;
        parent.addAndMakeVisible (*knob);
        parent.addAndMakeVisible (*f);
        // Disabling the parent disables both sliders inside it.
        parent.setEnabled (false);

        // The casts give both sliders their common base type, so one list holds them.
        for (juce::Slider* s : {(juce::Slider*)knob.get(), (juce::Slider*)f.get()})
        {
            drag (*s, {10, 40}, {10, 0});
            wheel (*s, 1.0f);
        }
        EXPECT_TRUE (gain.writes.empty());
        EXPECT_TRUE (level.writes.empty());
    }

    TEST_F (SliderTest, anOutOfRangeValueFromTheTreeIsShownAsItIsAndNeverWrittenBack)
    {
        // Both values lie outside their ranges: the knob covers 0..10 and the fader -60..12.
        TestProperty gain (15.0), level (-75.0);
        auto knob = knob0to10();
        auto f = fader();
        bind (*knob, {&gain});
        bind (*f, {&level});

        EXPECT_EQ (gain.get(), juce::var (15.0));
        EXPECT_EQ (level.get(), juce::var (-75.0));
        EXPECT_TRUE (gain.writes.empty());
        EXPECT_TRUE (level.writes.empty());
        EXPECT_EQ (knob->getShownValue(), 15.0);
        EXPECT_EQ (knob->getValueLabel()->getText(), "15");
        // 15 lies past the range's end, so the pointer is drawn beyond 141 degrees.
        EXPECT_GT (knob->getPointerAngle(), 141.0f);
        // The thumb is 30 high, so height - 30 is its top at the bottom end; a larger value is
        // further down.
        EXPECT_GT (f->getThumbTop(), f->getHeight() - 30); // below the bottom end

        // A pulled value moves it on; still nothing is written.
        gain.pull (-1.0);
        EXPECT_EQ (knob->getShownValue(), -1.0);
        EXPECT_TRUE (gain.writes.empty());

        // The user's gesture starts from the end of the range and writes.
        wheel (*knob, 0.5f);
        // The wheel starts from the range start 0, not from -1: 0.5 × 0.15 × 10 = 0.75.
        EXPECT_NEAR (gain.number(), 0.75, 1e-9);
    }

    TEST_F (SliderTest, anUnboundSliderMovesOnTheScreenOnly)
    {
        auto knob = knob0to10();
        // 125 pixels up from 0 is half of the 250-pixel travel, which gives 5.0.
        drag (*knob, {40, 40}, {40, -85});
        EXPECT_DOUBLE_EQ (knob->getShownValue(), 5.0);
        EXPECT_EQ (knob->getValueLabel()->getText(), "5");
    }
} // namespace
} // namespace sorvik::test
