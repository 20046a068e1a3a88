// A strip's repaints of one tree refresh passed on as one area.
#include "surface/RepaintGathering.h"
#include "RepaintRecorder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace sorvik::test
{
namespace
{
    using component::RepaintGathering;
    using component::RepaintGatherings;

    using Areas = std::vector<juce::Rectangle<int>>;

    // Builds a 300×300 parent whose cached image is the recorder, with the strip at x 100 and two
    // controls inside it, so every recorded area is in parent coordinates: top at (10,10,20,20)
    // becomes (110,10,20,20) and bottom at (50,100,20,50) becomes (150,100,20,50).
    struct Strip
    {
        Strip()
        {
            parent.setSize (300, 300);
            parent.setVisible (true);
            parent.setCachedComponentImage (recorder);
            parent.addAndMakeVisible (strip);
            strip.setBounds (100, 0, 100, 200);
            for (auto* c : {&top, &bottom})
                strip.addAndMakeVisible (c);
            top.setBounds (10, 10, 20, 20);
            bottom.setBounds (50, 100, 20, 50);
            gatherings.install (strip);
            // Relies on install having made a gathering the strip's cached image; the first test
            // asserts the pointer isn't null before using it.
            gathering = dynamic_cast<RepaintGathering*> (strip.getCachedComponentImage());
            recorder->areas.clear(); // what building the strip asked for
        }

        juce::Component parent, strip, top, bottom;
        RepaintRecorder* recorder = new RepaintRecorder; // owned by the parent
        RepaintGatherings gatherings;
        RepaintGathering* gathering = nullptr;
    };
} // namespace

TEST (RepaintGathering, passesTheRepaintsOfAStripsControlsOnAsOneAreaWhenTheRefreshEnds)
{
    Strip s;
    ASSERT_NE (s.gathering, nullptr);
    s.gathering->begin();
    s.top.repaint();
    s.bottom.repaint();
    EXPECT_TRUE (s.recorder->areas.empty()) << "nothing passes while gathering";

    s.gathering->end();
    // The union of (110,10,20,20) and (150,100,20,50) spans x 110 to 170 and y 10 to 150, so one
    // area of (110,10,60,140) is passed on.
    EXPECT_EQ (s.recorder->areas, (Areas{{110, 10, 60, 140}}));

    s.recorder->areas.clear();
    // A second end with nothing gathered since the first shows that ending also empties what was
    // gathered.
    s.gathering->end();
    EXPECT_TRUE (s.recorder->areas.empty()) << "an empty gathering asks for nothing";
}

TEST (RepaintGathering, passesRepaintsOutsideARefreshAtOnceAndAWholeStripAlways)
{
    Strip s;
    s.top.repaint();
    EXPECT_EQ (s.recorder->areas, (Areas{{110, 10, 20, 20}}));

    s.recorder->areas.clear();
    s.gathering->begin();
    s.top.repaint();
    s.strip.repaint(); // the whole strip goes at once and takes the gathered area with it
    s.gathering->end();
    // Only the whole strip is recorded, so the top area gathered before it isn't passed on again
    // when the gathering ends.
    EXPECT_EQ (s.recorder->areas, (Areas{{100, 0, 100, 200}}));
}

TEST (RepaintGathering, aPagesGatheringEndsWithItsScopeAlsoWhenTheRefreshThrows)
{
    Strip s;
    try
    {
        // The scope's destructor ends the gathering while the exception unwinds, so the union
        // reaches the recorder before the catch runs, and later repaints pass at once.
        const auto scope = s.gatherings.gather();
        s.top.repaint();
        s.bottom.repaint();
        EXPECT_TRUE (s.recorder->areas.empty());
        throw std::runtime_error ("the interface left");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ (s.recorder->areas, (Areas{{110, 10, 60, 140}}));

    s.recorder->areas.clear();
    s.top.repaint();
    EXPECT_EQ (s.recorder->areas, (Areas{{110, 10, 20, 20}})) << "after the scope repaints pass at once";
}
} // namespace sorvik::test
