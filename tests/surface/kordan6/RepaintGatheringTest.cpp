/*
 * Drives an emulated device through ten level updates and checks each repaint the page asks for,
 * using a recorder installed as the page's cached image. Every strip whose cached image is a
 * RepaintGathering may add at most one repaint area inside its bounds per timer tick. The test
 * also checks that repaints happened at all.
 */
#include "PageRig.h"

#include "surface/RepaintGathering.h"
#include "surface/RepaintRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace sorvik::test
{
namespace
{
    using component::RepaintGathering;
    using component::kordan6::Kordan6Component;

    TEST (Kordan6RepaintGathering, LeavesEachStripOfThePageOneAreaPerTickWhileItsLevelsMove)
    {
        EmulatedKordan6 k6;
        Kordan6Component page (k6.device.get(), k6.usable());
        page.StopProcessing();
        page.setVisible (true);
        auto* recorder = new RepaintRecorder;
        // The page takes ownership of the cached image. The raw recorder pointer is used only
        // while the page lives.
        page.setCachedComponentImage (recorder);

        std::size_t most = 0, total = 0, strips = 0;
        for (int tick = 0; tick < 10; ++tick)
        {
            juce::Thread::sleep (20); // the emulated levels move with time
            k6.device->readLevels();
            k6.device->tick (true);
            // The recorded areas are cleared before each timer call, so each count covers the
            // areas of one tick only.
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
        // The strip counter runs across all ten ticks, so 17 gathering strips per tick give 170.
        EXPECT_EQ (strips, 10u * 17u) << "every strip gathers";
        EXPECT_EQ (most, 1u);
        EXPECT_GT (total, 0u) << "the meters moved";
    }
} // namespace
} // namespace sorvik::test
