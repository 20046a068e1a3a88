// The frame rate of windows on displays that report none (the test run's virtual display).
#include "ShellSupport.h"

#include "app/FrameRate.h"
#include "ui/FrameTimer.h"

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

TEST (FrameRateTest, everyDisplayTakesTheBackstopWhateverItReports)
{
    juce::Array<juce::Displays::Display> displays;
    for (auto reported : {std::optional<double>(), std::optional<double> (60.0), std::optional<double> (1.0)})
    {
        juce::Displays::Display display;
        display.verticalFrequencyHz = reported;
        displays.add (display);
    }
    EXPECT_EQ (frameRate::setRefreshRates (displays, 1.0), 2);
    for (const auto& display : displays)
        EXPECT_EQ (display.verticalFrequencyHz.value_or (-1.0), 1.0);
}

/** A window on the desktop that counts its paints and its own frames. */
struct CountingWindow : juce::Component
{
    CountingWindow()
    {
        setOpaque (true);
        setBounds (100, 100, 200, 100);
        addToDesktop (0);
        setVisible (true);
    }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        ++paints;
    }
    int paints = 0, frames = 0;
    juce::VBlankAttachment counter{this, [this] { ++frames; }};
};

/** The windows' own frame rates as the program sets them, while it lives; then the displays' own again. */
struct ProgramFrameRates
{
    ProgramFrameRates() { frameRate::applyWindowFrameRates(); }
    ~ProgramFrameRates() { displays = reported; }

    juce::Array<juce::Displays::Display>& displays =
        const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).displays;
    const juce::Array<juce::Displays::Display> reported = displays;
};

TEST (FrameRateTest, whereTheProgramsFramesDrawTheWindowsARepaintIsDrawnWithinAFewFramesWhileTheWindowsOwnFramesIdle)
{
    if (! FrameTimer::framesDrawWindows())
        GTEST_SKIP() << "the framework's display link draws the windows here";
    ASSERT_FALSE (juce::Desktop::getInstance().getDisplays().displays.isEmpty()) << "run under a display (xvfb-run)";
    const ProgramFrameRates rates;

    struct Watch : FrameTimer
    {
        void timerCallback() override { ++frames; }
        int frames = 0;
    } watch; // as the main window's keeps the frames running; it counts them
    watch.startTimer (FrameTimer::frameMs);

    {
        CountingWindow window;
        ASSERT_TRUE (pumpUntil ([&] { return window.paints > 0; })) << "the window is drawn at all";
        window.frames = 0;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        int slowest = 0;
        for (int i = 0; i < 10; ++i)
        {
            const int before = window.paints;
            const int asked = watch.frames;
            window.repaint();
            ASSERT_TRUE (pumpUntil ([&] { return window.paints > before; })) << "repaint " << i;
            slowest = std::max (slowest, watch.frames - asked);
        }
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

        // Two frames at most, however long a loaded machine makes them: windows are drawn
        // every second frame (the window's own backstop would take fifty).
        EXPECT_LE (slowest, 2);
        // The window's own frame timer runs at the backstop, once a second.
        EXPECT_LE (window.frames, static_cast<int> (seconds) + 2);
    }
}

TEST (FrameRateTest, aWindowRepaintedEveryFrameIsDrawnEverySecondFrameAndEveryFrameWhileAMouseButtonIsHeld)
{
    if (! FrameTimer::framesDrawWindows())
        GTEST_SKIP() << "the framework's display link draws the windows here";
    const ProgramFrameRates rates;

    const struct
    {
        juce::ModifierKeys held;
        double drawsPerFrame;
    } cases[] = {{juce::ModifierKeys(), 0.5}, {juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0}};

    for (const auto& c : cases)
    {
        CountingWindow window;
        struct Animation : FrameTimer
        {
            explicit Animation (juce::Component& w)
                : window (w)
            {
            }
            void timerCallback() override
            {
                ++ticks;
                window.repaint();
            }
            juce::Component& window;
            int ticks = 0;
        } animation (window);

        animation.startTimer (FrameTimer::frameMs);
        ASSERT_TRUE (pumpUntil ([&] { return window.paints > 0; })) << "the window is drawn at all";

        const auto before = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = c.held;
        animation.ticks = 0;
        const int paintsBefore = window.paints;
        ASSERT_TRUE (pumpUntil ([&] { return animation.ticks >= 40; }));
        animation.stopTimer();
        juce::ModifierKeys::currentModifiers = before;

        const double expected = animation.ticks * c.drawsPerFrame;
        EXPECT_NEAR (window.paints - paintsBefore, expected, 4.0) << "over " << animation.ticks << " frames";
    }
}
} // namespace sorvik::test
