/*
 * Tests the invisible vertical slider used as a compressor threshold handle: it is bound to one
 * threshold value and moves a 29-pixel band up and down a 310-pixel height. The fixture presses,
 * drags and releases with synthetic mouse events and records each grab change the slider reports.
 * The tests check where the band sits for a value, that only a press inside the band grabs, and
 * how drags to the edges map to the range ends.
 */
#include "WidgetTestSupport.h"

#include "ui/widgets/InvisibleVertSlider.h"

namespace sorvik::test
{
namespace
{
    using component::InvisibleVertSlider;

    /** A threshold handle 27 x 29 over a graph 310 high, as the compressor editor lays it out. */
    struct InvisibleVertSliderTest : UiTest
    {
        InvisibleVertSliderTest()
        {
            // The band travels over the height less the 29-pixel handle image, 281 pixels in all.
            handle.setSize (27, 310);
            bind (handle, {&threshold});
        }

        void press (float y) { handle.mouseDown (mouseAt (handle, {13.0f, y}, leftButton, {13.0f, y})); }
        void moveTo (float y, float from)
        {
            handle.mouseDrag (mouseAt (handle, {13.0f, y}, leftButton, {13.0f, from}, true));
        }
        void release (float y) { handle.mouseUp (mouseAt (handle, {13.0f, y}, leftButton, {13.0f, y}, true)); }

        TestProperty threshold{-20.0};
        std::vector<bool> grabs;
        InvisibleVertSlider handle{ref::Paths{}, [this] (bool grabbed) { grabs.push_back (grabbed); },
                                   component::MultiRes{solidImage (27, 29, juce::Colours::white)}};
    };

    TEST_F (InvisibleVertSliderTest, theBandFollowsTheValueOverTheHeightLessTheHandle)
    {
        // A value of -70 lies 10 past -60, adding 281 × 10/59 ≈ 47.6 pixels to 280 and rounding to
        // 328.
        const std::pair<double, int> cases[] = {
            {-1.0, -1},
            {-60.0, 280},
            {-20.0, 89},  // 281 x 40/59 = 190.5 rounds to 191
            {-70.0, 328}, // below the range: unclamped
        };
        for (const auto& [value, top] : cases)
        {
            threshold.pull (value);
            EXPECT_EQ (handle.getBandTop(), top) << value;
        }

        threshold.pull (-20.0);
        const auto image = render (handle);
        const int top = handle.getBandTop();
        // The handle image fills the 29 rows from the band's top to top + 28, and nothing is
        // painted just outside.
        EXPECT_EQ (argbAt (image, 13, top), "FFFFFFFF");
        EXPECT_EQ (argbAt (image, 13, top + 28), "FFFFFFFF");
        EXPECT_EQ (argbAt (image, 13, top - 1), "00000000");
        EXPECT_EQ (argbAt (image, 13, top + 29), "00000000");
    }

    TEST_F (InvisibleVertSliderTest, onlyAPressOnTheHandleGrabsAndEachGrabReportsOnceEachWay)
    {
        const int top = handle.getBandTop();

        // A press one pixel above the band must neither grab nor move the value, even when dragged
        // to the top.
        press ((float)top - 1.0f); // one pixel above the band
        moveTo (0.0f, (float)top - 1.0f);
        release (0.0f);
        EXPECT_TRUE (grabs.empty());
        EXPECT_EQ (threshold.number(), -20.0);
        EXPECT_TRUE (threshold.writes.empty());

        // 14 pixels below the top is the middle row of the 29-pixel band.
        press ((float)top + 14.0f);
        EXPECT_EQ (grabs, std::vector<bool> ({true}));
        EXPECT_TRUE (handle.isGrabbing());
        release ((float)top + 14.0f);
        EXPECT_EQ (grabs, std::vector<bool> ({true, false}));
        EXPECT_FALSE (handle.isGrabbing());
    }

    TEST_F (InvisibleVertSliderTest, draggingTheHandleToAnEdgeWritesThatEndOfTheRange)
    {
        // Drags far past either edge, and to 14 and 295, near each end of the 310-pixel height,
        // all give the end values of the range exactly.
        const std::pair<float, double> cases[] = {{-40.0f, -1.0}, {400.0f, -60.0}, {14.0f, -1.0}, {295.0f, -60.0}};
        for (const auto& [y, expected] : cases)
        {
            threshold.pull (-20.0);
            const float centre = (float)handle.getBandTop() + 14.0f;
            press (centre);
            moveTo (y, centre);
            release (y);
            EXPECT_DOUBLE_EQ (threshold.number(), expected) << y;
        }
    }
} // namespace
} // namespace sorvik::test
