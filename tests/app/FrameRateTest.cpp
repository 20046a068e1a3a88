// The frame rate of windows on displays that report none (the test run's virtual display).
#include "ShellSupport.h"

#include "app/FrameRate.h"

namespace sorvik::test
{
TEST (FrameRateTest, displaysWithoutARateTakeTheFallbackAndDisplaysWithOneKeepIt)
{
    const struct
    {
        std::optional<double> reported;
        double expected;
    } cases[] = {{std::nullopt, 50.0}, {0.0, 50.0}, {60.0, 60.0}, {144.0, 144.0}};

    juce::Array<juce::Displays::Display> displays;
    for (const auto& c : cases)
    {
        juce::Displays::Display display;
        display.verticalFrequencyHz = c.reported;
        displays.add (display);
    }

    EXPECT_EQ (frameRate::fillUnknownRefreshRates (displays, 50.0), 2);
    for (int i = 0; i < displays.size(); ++i)
        EXPECT_EQ (displays[i].verticalFrequencyHz.value_or (-1.0), cases[i].expected) << "display " << i;
    EXPECT_EQ (frameRate::fillUnknownRefreshRates (displays, 50.0), 0) << "a second fill changes nothing";
}

TEST (FrameRateTest, aWindowOpenedAfterTheFillDrawsItsFramesAtTheFallbackRate)
{
    ASSERT_FALSE (juce::Desktop::getInstance().getDisplays().displays.isEmpty()) << "run under a display (xvfb-run)";
    frameRate::fillUnknownRefreshRates();

    juce::Component window;
    window.setBounds (100, 100, 200, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    int frames = 0;
    juce::VBlankAttachment counter (&window, [&] { ++frames; });

    pumpFor (200); // the window is up
    frames = 0;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    pumpFor (1000);
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

    // The framework's own fallback would give about 100 a second; a loaded machine only gives fewer.
    EXPECT_LE (frames / seconds, 65.0);
    EXPECT_GE (frames / seconds, 10.0) << "the window draws frames at all";
}
} // namespace sorvik::test
