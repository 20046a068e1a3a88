/*
 * Tests the Meter, which draws a background picture with a lit picture over the part of its height
 * given by a level in dB. That level is clamped to −60…0. A normal meter lights upward from the
 * bottom and an inverted one downward from the top. The level comes from bound test properties,
 * either directly or through a provider function that combines them. The tests trace the lit
 * rectangle for given levels and record which rows a level change repaints. They also check that
 * partial repaints match a full render at 1× and 2×, and that the meter is opaque and ignores
 * clicks.
 */
#include "WidgetTestSupport.h"

#include "ui/widgets/Meter.h"

#include <limits>

namespace sorvik::test
{
namespace
{
    using component::Meter;
    using component::MultiRes;

    /** Records the areas a component asks to repaint. */
    struct RepaintRecorder : juce::CachedComponentImage
    {
        // Installed as the component's cached image, the recorder catches every repaint request. A
        // full invalidation is stored as one huge rectangle, so it can't be mistaken for a row
        // range, and returning true marks each request as handled.
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return areas.push_back ({0, 0, 1 << 20, 1 << 20}), true; }
        bool invalidate (const juce::Rectangle<int>& area) override { return areas.push_back (area), true; }
        void releaseResources() override {}
        std::vector<juce::Rectangle<int>> areas;
    };

    // Index 0 is the unlit background and index 1 the lit picture; both are opaque RGB, so
    // rendered pixels are exactly one colour or the other.
    Meter::ImageSet pictures()
    {
        return {MultiRes{solidImage (5, 10, juce::Colours::darkgrey, juce::Image::RGB)},
                MultiRes{solidImage (5, 10, juce::Colours::lime, juce::Image::RGB)}};
    }

    // With no tree paths, each test binds TestProperty objects straight to the meter.
    std::unique_ptr<Meter> makeMeter (bool inverted, Meter::ValueProvider provider = {}, int height = 100)
    {
        auto meter = std::make_unique<Meter> (ref::Paths{}, pictures(), std::move (provider), inverted);
        meter->setSize (10, height);
        return meter;
    }

    using MeterTest = UiTest;

    // Lit rows start at trunc(100 × (0 − level) / 60) from the top. For −59.5 that is trunc(99.17)
    // = 99, so one row is lit. An inverted meter instead lights trunc(100 × −level / 60) rows from
    // the top, so −6 gives 10.
    TEST_F (MeterTest, theLitPartFollowsTheLevelLinearlyOverMinus60To0)
    {
        const struct
        {
            bool inverted;
            float level;
            juce::Rectangle<int> lit;
        } cases[] = {
            {false, -30.0f, {0, 50, 10, 50}}, {false, -0.5f, {0, 0, 10, 100}}, // 0.83 truncates to 0
            {false, -59.5f, {0, 99, 10, 1}},  {false, -60.0f, {0, 100, 10, 0}},
            {false, -80.0f, {0, 100, 10, 0}}, {false, 6.0f, {0, 0, 10, 100}}, // above 0 counts as 0
            {true, -6.0f, {0, 0, 10, 10}},    {true, 0.0f, {0, 0, 10, 0}},
            {true, -60.0f, {0, 0, 10, 100}},  {false, std::nanf (""), {0, 100, 10, 0}}, // no number: the floor
            {true, std::nanf (""), {0, 0, 10, 100}},
            {false, std::numeric_limits<float>::infinity(), {0, 0, 10, 100}}, // above 0 too
            {false, -std::numeric_limits<float>::infinity(), {0, 100, 10, 0}},
        };
        for (const auto& c : cases)
        {
            TestProperty level (c.level);
            auto meter = makeMeter (c.inverted);
            bind (*meter, {&level});
            EXPECT_EQ (meter->getLitArea(), c.lit) << c.level << (c.inverted ? " inverted" : "");

            // Rows 49 and 50 straddle the line at −30, so they catch an off-by-one in drawing.
            const auto image = render (*meter);
            for (int y : {0, 49, 50, 99})
                EXPECT_EQ (argbAt (image, 5, y),
                           argb (c.lit.contains (5, y) ? juce::Colours::lime : juce::Colours::darkgrey))
                    << c.level << " y " << y;
        }
    }

    TEST_F (MeterTest, beforeBindingAndWithoutItsPropertyItShowsTheFloor)
    {
        TestProperty present (-12.0);
        auto meter = makeMeter (false);
        auto reduction = makeMeter (true);
        // An unbound meter sits at the −60 floor: nothing lit normally, everything lit when
        // inverted.
        EXPECT_EQ (meter->getLevel(), -60.0f);
        EXPECT_TRUE (meter->getLitArea().isEmpty());
        EXPECT_EQ (reduction->getLitArea().getHeight(), 100); // fully lit when hanging from the top

        // A provider that reads a property the tree does not have gets the floor.
        auto combined = makeMeter (false, [] (Meter& m) { return std::max (m.boundLevel (0), m.boundLevel (1)); });
        // A nullptr at index 0 stands for a property the tree lacks, and boundLevel(0) yields the
        // floor. The max is therefore the present −12, and after that property drops to −70 the
        // level reads −60.
        bind (*combined, {nullptr, &present});
        EXPECT_EQ (combined->getLevel(), -12.0f);
        present.pull (-70.0);
        EXPECT_EQ (combined->getLevel(), -60.0f);
        // Rendering with a missing property must still complete.
        render (*combined);
    }

    TEST_F (MeterTest, aProviderReplacesTheChangedValue)
    {
        TestProperty left (-20.0), right (-10.0);
        // The provider reads both bound levels on every change instead of taking the changed one.
        // So when right drops to −40, the level stays at left's −3.
        auto meter = makeMeter (false, [] (Meter& m) { return std::max (m.boundLevel (0), m.boundLevel (1)); });
        bind (*meter, {&left, &right});
        EXPECT_EQ (meter->getLevel(), -10.0f);
        left.pull (-3.0);
        EXPECT_EQ (meter->getLevel(), -3.0f);
        right.pull (-40.0);
        EXPECT_EQ (meter->getLevel(), -3.0f);
    }

    TEST_F (MeterTest, aLevelChangeRepaintsOnlyTheRowsBetweenTheOldAndTheNewLine)
    {
        const struct
        {
            bool inverted;
            float from, to;
            std::vector<juce::Rectangle<int>> areas;
        } cases[] = {
            {false, -30.0f, -15.0f, {{0, 25, 10, 25}}},
            {false, -15.0f, -30.0f, {{0, 25, 10, 25}}},
            {false, -30.0f, -30.1f, {}},             // the same pixel row: nothing to paint
            {false, -70.0f, -65.0f, {}},             // still below the floor
            {true, -6.0f, -12.0f, {{0, 10, 10, 9}}}, // (1 - 0.8) x 100 truncates to 19
        };
        for (const auto& c : cases)
        {
            TestProperty level (c.from);
            auto meter = makeMeter (c.inverted);
            bind (*meter, {&level});
            // The meter is made visible inside a parent, so its repaint requests travel up to the
            // installed recorder.
            juce::Component window;
            window.setSize (200, 200);
            window.addAndMakeVisible (*meter);
            // setCachedComponentImage takes ownership of the recorder, and the reset at the end
            // deletes it.
            auto* recorder = new RepaintRecorder;
            meter->setCachedComponentImage (recorder);
            // Requests made while adding and binding are dropped, leaving only those caused by the
            // level change.
            recorder->areas.clear();

            level.pull (c.to);
            EXPECT_EQ (recorder->areas, c.areas) << c.from << " to " << c.to;
            meter->setCachedComponentImage (nullptr);
        }
    }

    TEST_F (MeterTest, aRepaintOfSomeRowsDrawsThemAsTheWholeMeterDoesAlsoUnderATranslucentLitPicture)
    {
        // Lit rows show the lit picture blended over the background, whichever rows repaint.
        auto meter = std::make_unique<Meter> (
            ref::Paths{},
            Meter::ImageSet{MultiRes{solidImage (5, 10, juce::Colours::darkgrey, juce::Image::RGB)},
                            MultiRes{solidImage (5, 10, juce::Colours::lime.withAlpha ((juce::uint8)0x80))}},
            nullptr, false);
        meter->setSize (10, 100);
        meter->setLevel (-30.0f); // rows 50..99 lit

        // The expected lit pixel is computed by drawing the same translucent lime over darkgrey.
        juce::Image blended (juce::Image::RGB, 1, 1, false);
        blended.clear (blended.getBounds(), juce::Colours::darkgrey);
        juce::Graphics (blended).drawImageAt (solidImage (1, 1, juce::Colours::lime.withAlpha ((juce::uint8)0x80)), 0, 0);

        // At scale 2 the image is 200 rows high, so each image row maps back to component row y /
        // 2 when testing the clip.
        for (const float scale : {1.0f, 2.0f})
        {
            const auto whole = render (*meter, scale);
            EXPECT_EQ (argbAt (whole, 1, (int)(75 * scale)), argbAt (blended, 0, 0)) << scale;
            EXPECT_EQ (argbAt (whole, 1, (int)(25 * scale)), argb (juce::Colours::darkgrey)) << scale;

            // Rows on the lit side, on the unlit side, across the line, and two areas at once.
            const std::vector<std::vector<juce::Rectangle<int>>> repaints = {
                {{0, 60, 10, 10}}, {{0, 10, 10, 10}}, {{0, 45, 10, 10}}, {{0, 20, 10, 5}, {0, 70, 10, 5}}};
            for (const auto& areas : repaints)
            {
                juce::RectangleList<int> clip;
                for (const auto& area : areas)
                    clip.add (area);
                // Pixels outside the clip keep the magenta underlay, and those inside must match
                // the full render exactly. Drawing the translucent picture twice, or skipping the
                // background, would change them.
                const auto partial = renderUnder (*meter, clip, scale, juce::Colours::magenta);
                for (int y = 0; y < whole.getHeight(); ++y)
                    EXPECT_EQ (argbAt (partial, 3, y),
                               clip.containsPoint ({1, (int)((float)y / scale)}) ? argbAt (whole, 3, y)
                                                                                   : argb (juce::Colours::magenta))
                        << "scale " << scale << " first area " << areas.front().toString() << " row " << y;
            }
        }
    }

    TEST_F (MeterTest, itIsOpaqueTakesNoClicksAndDrawsTheSameAt2x)
    {
        TestProperty level (-30.0);
        auto meter = makeMeter (false);
        bind (*meter, {&level});
        EXPECT_TRUE (meter->isOpaque());
        EXPECT_FALSE (takesClicks (*meter));

        // At 2× the −30 line falls on image row 100: row 99 shows the background and row 100 the
        // lit picture.
        const auto image = render (*meter, 2.0f);
        ASSERT_EQ (image.getHeight(), 200);
        EXPECT_EQ (argbAt (image, 10, 99), argb (juce::Colours::darkgrey));
        EXPECT_EQ (argbAt (image, 10, 100), argb (juce::Colours::lime));
        // The meter only reads its property and never writes to it.
        EXPECT_TRUE (level.writes.empty());
    }
} // namespace
} // namespace sorvik::test
