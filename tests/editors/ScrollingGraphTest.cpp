/*
 * Tests for ScrollingGraph and DuckerScrollingGraph. Each test builds a graph over a list of level
 * paths and places it under a tree location so those paths resolve there. It then writes values
 * with set and drives sampling, either through tick or the page's distributor. Finally it checks
 * the curves' samples, the threshold line's height and the drawn pixels. The fixture's places
 * vector holds each graph's host for the rest of the test, and page and lookAndFeel are shared by
 * every graph.
 */
#include "EditorTestSupport.h"

#include "tree/Identifiers.h"
#include "ui/editors/DynamicsCurves.h"
#include "ui/editors/ScrollingGraph.h"

#include <cstdlib>

namespace sorvik::component
{
namespace
{
    class LevelGraphs : public test::Kordan6Editors
    {
    protected:
        // Places the graph under Input1/Compressor, so the caller's paths and the threshold path
        // are read from that group.
        std::unique_ptr<ScrollingGraph> compressorGraph (ref::Paths paths)
        {
            auto graph = std::make_unique<ScrollingGraph> (std::move (paths), ref::Path (id::Threshold, true), page,
                                                           dynamics::compressorCurve, colorid::kColorGainReduction);
            place (*graph, "Input1/Compressor");
            return graph;
        }

        // The host is kept in places rather than returned, so it stays alive while the graph it
        // holds is used. The 588 by 315 size is the one the threshold-line heights below are
        // worked out for.
        void place (juce::Component& graph, std::string_view at)
        {
            places.push_back (std::make_unique<test::TreePlace> (at));
            places.back()->addAndMakeVisible (graph);
            graph.setBounds (0, 0, 588, 315);
            // Binding comes last, once the graph is already a child of the host and has its size.
            bind (*places.back());
        }

        std::vector<std::unique_ptr<test::TreePlace>> places;
    };

    // Order matters: the graph reads its levels by position, so the second name feeds the function
    // curve.
    ref::Paths pathsOf (std::initializer_list<juce::Identifier> names)
    {
        ref::Paths paths;
        for (const auto& name : names)
            paths.push_back (ref::Path (name, true));
        return paths;
    }

    /** Counts the repaints that reach the component it is given to from anything inside it. */
    struct RepaintCount final : juce::CachedComponentImage
    {
        explicit RepaintCount (juce::Component& c)
            : component (c)
        {
        }
        // Draws the component directly, so snapshots look as they would without this image in
        // between.
        void paint (juce::Graphics& g) override { component.paintEntireComponent (g, false); }
        // Every invalidation, whole or partial, is counted, and true reports it as handled.
        bool invalidateAll() override
        {
            ++count;
            return true;
        }
        bool invalidate (const juce::Rectangle<int>&) override
        {
            ++count;
            return true;
        }
        void releaseResources() override {}

        juce::Component& component;
        int count = 0;
    };
} // namespace

// Creating a graph registers it with the page's distributor; the inner scope destroys it so the
// line after it can check the graph has gone from the distributor.
TEST_F (LevelGraphs, AGraphIsTickedByItsPageForAsLongAsItExists)
{
    {
        auto graph = compressorGraph (pathsOf ({id::InLevel, id::Gain, id::Makeup}));
        EXPECT_EQ (page.distributor.size(), 1u);
        page.distributor.tickListeners();
        EXPECT_EQ (graph->inputCurve().size(), 1u) << "the first tick samples at once";
    }
    EXPECT_EQ (page.distributor.size(), 0u);
}

// The clock is injected and moved by hand, so the test controls sliding without real time or page
// ticks.
TEST_F (LevelGraphs, AGraphShownRedrawsItselfOnAndItsCurvesSlideLeftAlsoWhileItsPageDoesNotTick)
{
    set ("Input1/Compressor/InLevel", -20.0);
    auto graph = compressorGraph (pathsOf ({id::InLevel, id::Gain, id::Makeup}));
    std::uint32_t now = 100000;
    graph->setClock ([&now] { return now; });
    graph->tick();
    auto& shown = *places.back();
    shown.setBounds (graph->getBounds());
    shown.setVisible (true);
    // Created with new because the component takes ownership of its cached image.
    auto* repaints = new RepaintCount (shown);
    shown.setCachedComponentImage (repaints); // owned by the component

    // No tick from here on: each picture asks for the next, and the curve, filled below, reaches further left from
    // the right edge by 80 pixels a second.
    const auto ground = lookAndFeel.findColour (colorid::kColorPanelBackground);
    const auto filledWidth = [&]
    {
        const auto image = graph->createComponentSnapshot (graph->getLocalBounds());
        int width = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            width += image.getPixelAt (x, 250) != ground ? 1 : 0;
        return width;
    };
    for (int frame = 1; frame <= 3; ++frame)
    {
        SCOPED_TRACE (frame);
        repaints->count = 0;
        const int before = filledWidth();
        // Taking the snapshot paints the graph, and that painting must itself request the next
        // repaint.
        EXPECT_GT (repaints->count, 0) << "the graph did not ask to be drawn again";
        now += 500;
        // 500 ms at 80 pixels a second is 40 pixels; 2 pixels of slack allow for rounding at the
        // curve's edge.
        EXPECT_NEAR (filledWidth(), before + 40, 2);
    }
}

TEST_F (LevelGraphs, SamplesWhenALevelChangesAndComputesTheSecondCurve)
{
    set ("Input1/Compressor/Makeup", 4.0);
    auto graph = compressorGraph (pathsOf ({id::InLevel, id::Gain, id::Makeup}));
    set ("Input1/Compressor/InLevel", -20.0);
    set ("Input1/Compressor/Gain", -6.0);

    graph->tick();
    ASSERT_EQ (graph->inputCurve().size(), 1u);
    EXPECT_EQ (graph->inputCurve().newest().value, -20.0f);
    // With Makeup 4 and Gain -6, the function sample is -6 - 4 = -10.
    EXPECT_EQ (graph->functionCurve().newest().value, -10.0f) << "gain reduction without the make-up part";

    graph->tick();
    // Nothing has changed and no time has passed, so no second sample is taken.
    EXPECT_EQ (graph->inputCurve().size(), 1u) << "steady levels wait 101 ms";

    set ("Input1/Compressor/Gain", -8.0);
    graph->tick();
    EXPECT_EQ (graph->inputCurve().size(), 2u);
    // A gain change samples at once: -8 - 4 = -12.
    EXPECT_EQ (graph->functionCurve().newest().value, -12.0f);

    set ("Input1/Compressor/Threshold", -30.0);
    graph->tick();
    EXPECT_EQ (graph->inputCurve().size(), 2u) << "the threshold only moves its line";
}

TEST_F (LevelGraphs, TheThresholdLineFollowsItsValueAndThickensWhileHeld)
{
    set ("Input1/Compressor/Threshold", -60.0);
    auto graph = compressorGraph (pathsOf ({id::InLevel, id::Gain, id::Makeup}));
    graph->setBounds (0, 0, 588, 315);
    // Threshold lines sit on half-pixel heights, so a one-pixel line fills a single row; at -60
    // that is y 285.5.
    EXPECT_EQ (graph->thresholdLineY(), 285.5f);

    set ("Input1/Compressor/Threshold", -1.0);
    // At -1 the line sits near the top, at 4.5, which is why rows 2 to 6 are sampled below.
    EXPECT_EQ (graph->thresholdLineY(), 4.5f);

    // Rows 2 to 6 around the line at 4.5: the thin line fills row 4; held, it is 2 thick on the same height,
    // so it fills row 4 and half of rows 3 and 5.
    const auto line = lookAndFeel.findColour (colorid::kColorGraphThreshold);
    const auto ground = lookAndFeel.findColour (colorid::kColorPanelBackground);
    const auto half = ground.interpolatedWith (line, 0.5f);
    const struct
    {
        bool held;
        juce::Colour rows[5];
    } cases[] = {
        {false, {ground, ground, line, ground, ground}},
        {true, {ground, half, line, half, ground}},
    };
    for (const auto& c : cases)
    {
        graph->setThresholdActive (c.held);
        const auto image = graph->createComponentSnapshot (graph->getLocalBounds(), true, 1.0f);
        for (int i = 0; i < 5; ++i)
        {
            const auto drawn = image.getPixelAt (300, 2 + i);
            const auto& wanted = c.rows[i];
            // Compares by summed channel difference with a tolerance of 6, which allows for
            // antialiasing rounding.
            EXPECT_LE (std::abs (drawn.getRed() - wanted.getRed()) + std::abs (drawn.getGreen() - wanted.getGreen()) +
                           std::abs (drawn.getBlue() - wanted.getBlue()),
                       6)
                << (c.held ? "held" : "free") << ", row " << 2 + i << ": " << drawn.toDisplayString (true) << " for "
                << wanted.toDisplayString (true);
        }
    }
}

TEST_F (LevelGraphs, TheExpanderCurveReadsTheThresholdAmongItsLevels)
{
    auto graph = std::make_unique<ScrollingGraph> (pathsOf ({id::InLevel, id::Gain, id::Threshold}),
                                                   ref::Path (id::Threshold, true), page, dynamics::expanderCurve,
                                                   colorid::kColorSecondaryAccent);
    set ("Input1/Expander/InLevel", -50.0);
    set ("Input1/Expander/Gain", -12.0);
    set ("Input1/Expander/Threshold", -40.0);
    place (*graph, "Input1/Expander");
    graph->tick();
    // Here the function curve adds the gain to the input: -50 + -12 = -62.
    EXPECT_EQ (graph->functionCurve().newest().value, -62.0f);
    // The expected height is round(315 - 315 * 26 / 66) - 0.5, that is round(190.9) - 0.5 = 190.5.
    EXPECT_EQ (graph->thresholdLineY(), juce::roundToInt (315 - 315 * 26 / 66.0) - 0.5f);
}

TEST_F (LevelGraphs, AMissingLevelDrawsTheFloorInsteadOfFailing)
{
    auto graph = compressorGraph (pathsOf ({id::InLevel, juce::Identifier ("NoSuchLevel"), id::Makeup}));
    set ("Input1/Compressor/InLevel", -20.0);
    graph->tick();
    EXPECT_EQ (graph->inputCurve().newest().value, -20.0f);
    // An unresolved level falls back to floorDb instead of throwing, and the graph still draws.
    EXPECT_EQ (graph->functionCurve().newest().value, LevelGraph::floorDb);
    EXPECT_FALSE (graph->createComponentSnapshot (graph->getLocalBounds()).isNull());

    auto unbound = std::make_unique<ScrollingGraph> (pathsOf ({id::InLevel, id::Gain, id::Makeup}),
                                                     ref::Path (id::Threshold, true), page, dynamics::compressorCurve,
                                                     colorid::kColorGainReduction);
    // Never placed, so nothing is bound and a tick records no sample.
    unbound->tick();
    EXPECT_TRUE (unbound->inputCurve().empty()) << "nothing bound, nothing sampled";
}

TEST_F (LevelGraphs, TheDuckerGraphDrawsTheStripLevelAfterTheDucker)
{
    auto graph = std::make_unique<DuckerScrollingGraph> (
        pathsOf ({id::InLevel, id::Gain, id::LeftLevel, id::RightLevel}), ref::Path (id::Threshold, true), page,
        dynamics::duckerGainCurve, dynamics::duckerOutputCurve);
    place (*graph, "Out12/Ducker");

    // Read-only levels, set here as the page's pull would.
    set ("Out12/Ducker/InLevel", -12.0);
    set ("Out12/Ducker/Gain", -6.0);
    set ("Out12/Ducker/LeftLevel", -20.0);
    set ("Out12/Ducker/RightLevel", -30.0);
    graph->tick();
    ASSERT_EQ (graph->curveA().size(), 1u);
    EXPECT_EQ (graph->curveA().newest().value, -12.0f);
    EXPECT_EQ (graph->curveB().newest().value, -6.0f);
    // curveC comes from duckerOutputCurve with the left and right levels (-20, -30); only its
    // result is checked here.
    EXPECT_EQ (graph->curveC().newest().value, -31.0f);

    set ("Out12/Ducker/RightLevel", -60.0);
    graph->tick();
    // A change to RightLevel alone does not trigger a sample.
    EXPECT_EQ (graph->curveA().size(), 1u) << "a change of the fourth level waits its turn";
    set ("Out12/Ducker/LeftLevel", -25.0);
    graph->tick();
    // Changing LeftLevel triggers a sample; with RightLevel at -60, the output drops to -100.
    EXPECT_EQ (graph->curveC().newest().value, -100.0f) << "a side on its floor drops the curve below the axis";
}
} // namespace sorvik::component
