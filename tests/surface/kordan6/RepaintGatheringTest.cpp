#include "PageRig.h"

#include "surface/kordan6/RepaintGathering.h"

#include <gtest/gtest.h>

#include <vector>

namespace sorvik::test
{
namespace
{
    using component::kordan6::Kordan6Component;
    using component::kordan6::RepaintGathering;

    /** Notes the areas asked of its component and passes none on, as a window's peer would collect them. */
    struct RepaintRecorder : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return areas.push_back ({}), false; }
        bool invalidate (const juce::Rectangle<int>& area) override { return areas.push_back (area), false; }
        void releaseResources() override {}

        std::vector<juce::Rectangle<int>> areas;
    };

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
            gathering = &RepaintGathering::install (strip);
            recorder->areas.clear(); // what building the strip asked for
        }

        juce::Component parent, strip, top, bottom;
        RepaintRecorder* recorder = new RepaintRecorder;
        RepaintGathering* gathering = nullptr;
    };

    TEST (RepaintGathering, PassesTheRepaintsOfAStripsControlsOnAsOneAreaWhenTheRefreshEnds)
    {
        Strip s;
        s.gathering->begin();
        s.top.repaint();
        s.bottom.repaint();
        EXPECT_TRUE (s.recorder->areas.empty()) << "nothing passes while gathering";

        s.gathering->end();
        EXPECT_EQ (s.recorder->areas, (std::vector<juce::Rectangle<int>>{{110, 10, 60, 140}}));

        s.recorder->areas.clear();
        s.gathering->end();
        EXPECT_TRUE (s.recorder->areas.empty()) << "an empty gathering asks for nothing";
    }

    TEST (RepaintGathering, PassesRepaintsOutsideARefreshAtOnceAndAWholeStripAlways)
    {
        Strip s;
        s.top.repaint();
        EXPECT_EQ (s.recorder->areas, (std::vector<juce::Rectangle<int>>{{110, 10, 20, 20}}));

        s.recorder->areas.clear();
        s.gathering->begin();
        s.top.repaint();
        s.strip.repaint(); // the whole strip goes at once and takes the gathered area with it
        s.gathering->end();
        EXPECT_EQ (s.recorder->areas, (std::vector<juce::Rectangle<int>>{{100, 0, 100, 200}}));
    }

    TEST (RepaintGathering, LeavesEachStripOfThePageOneAreaPerTickWhileItsLevelsMove)
    {
        EmulatedKordan6 k6;
        Kordan6Component page (k6.device.get(), k6.usable());
        page.StopProcessing();
        page.setVisible (true);
        auto* recorder = new RepaintRecorder;
        page.setCachedComponentImage (recorder);

        std::size_t most = 0, total = 0, strips = 0;
        for (int tick = 0; tick < 10; ++tick)
        {
            juce::Thread::sleep (20); // the emulated levels move with time
            k6.device->readLevels();
            k6.device->tick (true);
            recorder->areas.clear();
            page.timerCallback();

            for (auto* strip : page.getChildren())
            {
                if (dynamic_cast<RepaintGathering*> (strip->getCachedComponentImage()) == nullptr)
                    continue;
                ++strips;
                std::size_t areas = 0;
                for (const auto& area : recorder->areas)
                    areas += strip->getBounds().contains (area) ? 1 : 0;
                most = std::max (most, areas);
            }
            total += recorder->areas.size();
        }
        EXPECT_EQ (strips, 10u * 17u) << "every strip gathers";
        EXPECT_EQ (most, 1u);
        EXPECT_GT (total, 0u) << "the meters moved";
    }
} // namespace
} // namespace sorvik::test
