/*
 * Tests ResponseGraph as the equaliser editor sets it up over input 1's four-band equaliser. The
 * tests check handle positions computed from band values, when the response curve is recomputed,
 * and the unbound case. They also cover dragging, Command-dragging, the wheel and double-clicks on
 * handles, and the tips shown beside them. The fixture sets every band's values before binding the
 * editor place, wraps computeEqualizerResponse to count its calls, and paints into an offscreen
 * image so the graph computes without a window.
 */
#include "EditorTestSupport.h"

#include "tree/Identifiers.h"
#include "ui/editors/ResponseGraph.h"

namespace sorvik::component
{
namespace
{
    // x is log10 of frequency over three decades from 20 Hz, and y is gain from -20 to +20 dB, as
    // the drag checks below compute them.
    const GraphRanges equalizerGraphRanges{1.30103f, 4.30103f, -20.0f, 20.0f};

    // Twenty band paths, five properties for each of four bands, relative to the place the graph
    // is bound to, plus the sample rate from the main hardware box.
    ref::Paths equalizerPaths()
    {
        ref::Paths paths;
        for (const auto& band : {id::Channel1, id::Channel2, id::Channel3, id::Channel4})
            for (const auto& property : {id::Frequency, id::Q, id::Gain, id::Type, id::Enabled})
                paths.push_back (band / property);
        paths.push_back (ref::Path ({id::Main, id::HardwareBox, id::SampleRate}, false));
        return paths;
    }

    /** The graph as the equaliser editor places it, over input 1's equaliser, counting its curve computations. */
    class EqualizerGraph : public test::Kordan6Editors
    {
    protected:
        EqualizerGraph()
        {
            graph = std::make_unique<ResponseGraph> (
                equalizerPaths(), equalizerGraphRanges,
                [this] (ResponseCurve& curve, const EqualizerParameters& p)
                {
                    ++computations;
                    computeEqualizerResponse (curve, p);
                },
                colorid::kColorAccent, 1.5f, false, false);
            editor.setBounds (0, 0, 945, 593);
            editor.addAndMakeVisible (*graph);
            // Handle and tip positions below are in the graph's own 619 × 329 space.
            graph->setBounds (81, 112, 619, 329);

            for (int band = 1; band <= 4; ++band)
            {
                const auto at = "Input1/Equalizer/Channel" + std::to_string (band) + "/";
                // Band n sits at 100 × n² Hz: 100, 400, 900 and 1600.
                set (at + "Frequency", 100 * band * band);
                set (at + "Gain", 0.0);
                set (at + "Q", 1.0);
                set (at + "Type", 2);
                set (at + "Enabled", true);
            }
            set ("HardwareBox/SampleRate", 48000);
            // Bound last, so the graph reads values that are already set.
            bind (editor);
        }

        void paintGraph()
        {
            // Painting into an image of the graph's size triggers any pending curve computation.
            juce::Image image (juce::Image::ARGB, 619, 329, true);
            juce::Graphics g (image);
            graph->paintEntireComponent (g, false);
        }

        ControlPoint& handle (std::size_t band) { return graph->handle (band); }

        test::TreePlace editor{"Input1/Equalizer"};
        std::unique_ptr<ResponseGraph> graph;
        int computations = 0;
    };
} // namespace

TEST_F (EqualizerGraph, HandlesSitAtTheirBandsAndFollowEveryChange)
{
    // Example: log10 100 lies 0.699 above log10 20, which across three decades on 619 pixels is x
    // 144, and 0 dB is y 164 of 329, so a 29-pixel handle has its top left at 130, 150.
    EXPECT_EQ (handle (0).getBounds(), juce::Rectangle<int> (130, 150, 29, 29)) << "100 Hz, 0 dB";

    set ("Input1/Equalizer/Channel1/Frequency", 1000);
    set ("Input1/Equalizer/Channel1/Gain", 10.0);
    // 1000 Hz gives x 351, and +10 dB gives y 82, three quarters up the 40 dB span; the top left
    // lies 14 pixels less each way.
    EXPECT_EQ (handle (0).getBounds(), juce::Rectangle<int> (337, 68, 29, 29));

    set ("Input1/Equalizer/Channel1/Frequency", 0);
    EXPECT_EQ (handle (0).getBounds().getCentreX(), 0) << "a band not read yet sits at 20 Hz";
    set ("Input1/Equalizer/Channel1/Frequency", 65000);
    // 65000 Hz: log10 4.813 lies 1.171 spans from the left, which is x 725 on a 619-pixel graph.
    EXPECT_EQ (handle (0).getBounds().getCentreX(), 725) << "one beyond the graph's span lies beyond the graph";
}

TEST_F (EqualizerGraph, TheCurveIsComputedOnceAfterChangesAndOnlyThen)
{
    paintGraph();
    ASSERT_EQ (computations, 1);
    // 256 points, x in log10 Hz and y in dB, as the peak check reads them.
    ASSERT_EQ (graph->curve().size(), 256u);

    paintGraph();
    // Moving a handle's component directly changes no value, so nothing is recomputed.
    graph->handle (1).setBounds (graph->handle (1).getBounds().translated (5, 0));
    paintGraph();
    EXPECT_EQ (computations, 1) << "repaints without a changed value draw the stored curve";

    set ("Input1/Equalizer/Channel3/Gain", 6.0);
    set ("Input1/Equalizer/Channel3/Q", 2.0);
    paintGraph();
    EXPECT_EQ (computations, 2) << "two changes, one computation";
    const auto peak =
        std::max_element (graph->curve().begin(), graph->curve().end(), [] (auto& a, auto& b) { return a.y < b.y; });
    EXPECT_NEAR (peak->y, 6.0, 0.2);
    // Band 3 is at 900 Hz, so its +6 dB peak lies near log10 900.
    EXPECT_NEAR (peak->x, std::log10 (900.0), 0.02);

    set ("HardwareBox/SampleRate", 96000);
    paintGraph();
    EXPECT_EQ (computations, 3) << "the sample rate alone recomputes the curve";

    // A disabled band's type changes nothing; enabling it does.
    set ("Input1/Equalizer/Channel4/Enabled", false);
    paintGraph();
    // A copy taken with band 4 disabled, for comparison after its type changes.
    const auto before = graph->curve();
    set ("Input1/Equalizer/Channel4/Type", 5);
    paintGraph();
    EXPECT_TRUE (std::equal (before.begin(), before.end(), graph->curve().begin(),
                             [] (auto& a, auto& b) { return a.y == b.y; }));
    set ("Input1/Equalizer/Channel4/Enabled", true);
    paintGraph();
    EXPECT_LT (
        std::min_element (graph->curve().begin(), graph->curve().end(), [] (auto& a, auto& b) { return a.y < b.y; })->y,
        -20.0)
        << "a notch at 1600 Hz";
}

TEST_F (EqualizerGraph, AnUnboundGraphDrawsNothingAndMovesNoHandle)
{
    // Built with the same arguments but never bound, so it has no values to read.
    ResponseGraph loose (equalizerPaths(), equalizerGraphRanges, computeEqualizerResponse, colorid::kColorAccent, 1.5f,
                         false, false);
    loose.setBounds (0, 0, 619, 329);
    const auto handleBounds = loose.handle (0).getBounds();
    juce::Image image (juce::Image::ARGB, 619, 329, true);
    juce::Graphics g (image);
    loose.paintEntireComponent (g, false);
    EXPECT_TRUE (loose.curve().empty());
    EXPECT_EQ (loose.handle (0).getBounds(), handleBounds);
}

TEST_F (EqualizerGraph, DraggingAHandleWritesTheFrequencyAndGainItsPositionGives)
{
    auto& h = handle (1); // 400 Hz, 0 dB
    const auto start = h.getBounds().getCentre().toFloat();
    h.mouseDown (test::mouseEventFor (h, start, start));
    EXPECT_TRUE (h.isDragging());

    const auto to = start + juce::Point<float> (100, -50);
    h.mouseDrag (test::mouseEventFor (h, to, start));
    // The expected values invert the handle placement: x plus half a pixel over 619 pixels of
    // three decades above 20 Hz, and y counted from the bottom over 329 pixels of 40 dB.
    EXPECT_NEAR (std::log10 (number ("Input1/Equalizer/Channel2/Frequency")), 1.30103 + (to.x + 0.5) / 619.0 * 3.0,
                 0.002);
    EXPECT_NEAR (number ("Input1/Equalizer/Channel2/Gain"), -20.0 + (329.0 - to.y - 0.5) / 329.0 * 40.0, 0.01);

    // Far beyond the graph: half the handle stays inside, the centre stays below +10 dB; the centre half a pixel
    // past an edge gives a little more than the graph's span.
    h.mouseDrag (test::mouseEventFor (h, {5000, -5000}, start));
    EXPECT_NEAR (number ("Input1/Equalizer/Channel2/Frequency"), 20112.0, 1.0);
    EXPECT_NEAR (number ("Input1/Equalizer/Channel2/Gain"), 10.09, 0.01);
    h.mouseDrag (test::mouseEventFor (h, {-5000, 5000}, start));
    // Example: the centre held at x -1 gives 1.30103 − 0.5 / 619 × 3, about 1.29861, which is
    // 19.89 Hz.
    EXPECT_NEAR (number ("Input1/Equalizer/Channel2/Frequency"), 19.89, 0.01);
    EXPECT_NEAR (number ("Input1/Equalizer/Channel2/Gain"), -20.06, 0.005);

    h.mouseUp (test::mouseEventFor (h, {-5000, 5000}, start));
    EXPECT_FALSE (h.isDragging());
    // -1, 330 lies half a pixel past the graph's left and bottom edges and comes from the lowest
    // values the drag wrote.
    EXPECT_EQ (h.getBounds().getCentre(), juce::Point<int> (-1, 330)) << "settled where the stored values put it";
}

TEST_F (EqualizerGraph, CommandDragWheelAndDoubleClickSetQAndGain)
{
    auto& h = handle (0);
    const auto at = h.getBounds().getCentre().toFloat();
    const auto command =
        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
    const auto bounds = h.getBounds();

    h.mouseDown (test::mouseEventFor (h, at, at, command));
    // Dragging up 50 pixels raises Q from 1.0 to 1.5; at that rate 200 pixels down would go below
    // zero, and Q is held at 0.1.
    h.mouseDrag (test::mouseEventFor (h, at - juce::Point<float> (0, 50), at, command));
    EXPECT_NEAR (number ("Input1/Equalizer/Channel1/Q"), 1.5, 1e-6);
    h.mouseDrag (test::mouseEventFor (h, at + juce::Point<float> (30, 200), at, command));
    EXPECT_NEAR (number ("Input1/Equalizer/Channel1/Q"), 0.1, 1e-6);
    h.mouseUp (test::mouseEventFor (h, at, at, command));
    EXPECT_EQ (h.getBounds(), bounds) << "a Command-drag does not move the handle";

    juce::MouseWheelDetails wheel{0.0f, 0.4f, false, false, false};
    h.mouseWheelMove (test::mouseEventFor (h, at, at, juce::ModifierKeys::shiftModifier), wheel);
    EXPECT_NEAR (number ("Input1/Equalizer/Channel1/Q"), 0.1, 1e-6) << "the wheel with Shift does nothing";
    h.mouseWheelMove (test::mouseEventFor (h, at, at, {}), wheel);
    // Without Shift the wheel's 0.4 raises Q from 0.1 to 0.5.
    EXPECT_NEAR (number ("Input1/Equalizer/Channel1/Q"), 0.5, 1e-6);

    set ("Input1/Equalizer/Channel1/Gain", 7.5);
    h.mouseDoubleClick (test::mouseEventFor (h, at, at, juce::ModifierKeys::altModifier, 2));
    EXPECT_EQ (number ("Input1/Equalizer/Channel1/Gain"), 7.5) << "a double-click with Option does nothing";
    h.mouseDoubleClick (test::mouseEventFor (h, at, at, {}, 2));
    EXPECT_EQ (number ("Input1/Equalizer/Channel1/Gain"), 0.0);
    EXPECT_EQ (h.getBounds().getCentreY(), 164) << "the handle jumps to the 0 dB line";
}

TEST_F (EqualizerGraph, TipsShowTheBandBesideItsHandleAndStayInsideTheGraph)
{
    set ("Input1/Equalizer/Channel1/Frequency", 1234.6);
    set ("Input1/Equalizer/Channel1/Gain", -3.5);
    // Shown to three decimals as 0.707, while 1234.6 Hz rounds to 1235.
    set ("Input1/Equalizer/Channel1/Q", 0.70703125);
    auto& tip = graph->tip (0);
    EXPECT_EQ (tip.frequencyLine().getText(), "1235 Hz");
    EXPECT_EQ (tip.gainLine().getText(), "-3.5 dB");
    EXPECT_EQ (tip.qLine().getText(), "0.707 Q");
    EXPECT_FALSE (tip.isVisible());

    auto& h = handle (0);
    const auto at = h.getBounds().getCentre().toFloat();
    h.mouseDown (test::mouseEventFor (h, at, at));
    EXPECT_TRUE (tip.isVisible());
    EXPECT_EQ (tip.getPosition(), h.getBounds().getBottomRight()) << "at the handle's lower right corner";
    h.mouseUp (test::mouseEventFor (h, at, at));

    set ("Input1/Equalizer/Channel1/Frequency", 18000);
    set ("Input1/Equalizer/Channel1/Gain", -18.0);
    h.mouseDown (test::mouseEventFor (h, at, at));
    // 18000 Hz at -18 dB puts the handle near the lower right corner, where the tip moves to the
    // handle's upper left.
    EXPECT_EQ (tip.getRight(), h.getX()) << "near the right edge it opens to the left";
    EXPECT_EQ (tip.getBottom(), h.getY()) << "near the bottom it opens above";
}
} // namespace sorvik::component
