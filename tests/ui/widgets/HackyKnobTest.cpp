#include "WidgetTestSupport.h"

#include "ui/Fonts.h"
#include "ui/widgets/HackyKnob.h"

namespace sorvik::test
{
namespace
{
    using component::HackyKnob;
    using component::Knob;

    /** A ratio knob over 1..20, 80 x 80. */
    std::unique_ptr<HackyKnob> ratioKnob()
    {
        auto knob =
            std::make_unique<HackyKnob> (ControlId::none, ref::Paths{}, component::MultiRes(), 1.0, 20.0, 30.0f, 3.0f,
                                         true, fonts::Default (13.0f), Knob::Formatter(), ":1", Knob::ValueMapping());
        knob->setSize (80, 80);
        return knob;
    }

    /** A decoupled ratio knob whose device keeps whole ratios only. */
    struct HackyKnobTest : UiTest
    {
        HackyKnobTest()
        {
            knob.decoupled = true;
            bind (knob, {&ratio});
        }

        void press() { knob.mouseDown (mouseAt (knob, {40, 40}, leftButton, {40, 40})); }
        void moveBy (float pixels) { knob.mouseDrag (mouseAt (knob, {40, 40 - pixels}, leftButton, {40, 40}, true)); }
        void release() { knob.mouseUp (mouseAt (knob, {40, 40}, leftButton, {40, 40}, true)); }

        TestProperty ratio{4.0};
        std::unique_ptr<HackyKnob> owned = ratioKnob();
        HackyKnob& knob = *owned;
    };

    TEST_F (HackyKnobTest, dropsTreeValuesWhileDraggedAndSettlingThenShowsTheTree)
    {
        press();
        moveBy (50.0f); // 50 of 250 pixels: a fifth of 19 up from 4
        EXPECT_NEAR (ratio.number(), 7.8, 1e-9);
        EXPECT_TRUE (knob.isHoldingOffTreeValues());

        ratio.pull (8.0); // the device's whole ratio comes back during the drag
        EXPECT_NEAR (knob.getShownValue(), 7.8, 1e-9);
        EXPECT_EQ (knob.getValueLabel()->getText(), "8");

        release();
        ratio.pull (7.0); // within the settling time: dropped, not kept
        EXPECT_NEAR (knob.getShownValue(), 7.8, 1e-9);

        knob.timerCallback(); // 200 ms after the release
        EXPECT_FALSE (knob.isHoldingOffTreeValues());
        EXPECT_EQ (knob.getShownValue(), 7.0); // what the tree holds now
        ratio.pull (9.0);
        EXPECT_EQ (knob.getShownValue(), 9.0);
        EXPECT_TRUE (ratio.writes.empty());
    }

    TEST_F (HackyKnobTest, aSecondDragRestartsTheSettlingTime)
    {
        press();
        moveBy (10.0f);
        release();
        press(); // within 200 ms of the first release: the first timer must not end this drag
        EXPECT_TRUE (knob.isHoldingOffTreeValues());
        moveBy (20.0f);
        ratio.pull (1.0);
        EXPECT_NEAR (knob.getShownValue(), 4.0 + 19.0 * 30.0 / 250.0, 1e-9); // both drags
        release();
        ratio.pull (2.0);
        EXPECT_TRUE (knob.isHoldingOffTreeValues());
        knob.timerCallback();
        EXPECT_EQ (knob.getShownValue(), 2.0);
    }

    TEST_F (HackyKnobTest, idleItShowsAnOutOfRangeValueWithoutWritingItBack)
    {
        ratio.pull (30.0);
        EXPECT_EQ (ratio.get(), juce::var (30.0));
        EXPECT_TRUE (ratio.writes.empty());
        EXPECT_EQ (knob.getShownValue(), 30.0);
        EXPECT_EQ (knob.getValueLabel()->getText(), "30");
    }

    TEST_F (HackyKnobTest, coupledItFollowsTheTreeEvenWhileDragged)
    {
        TestProperty value (4.0);
        auto plain = ratioKnob();
        bind (*plain, {&value});
        plain->mouseDown (mouseAt (*plain, {40, 40}, leftButton, {40, 40}));
        value.pull (11.0);
        EXPECT_EQ (plain->getShownValue(), 11.0);
    }
} // namespace
} // namespace sorvik::test
