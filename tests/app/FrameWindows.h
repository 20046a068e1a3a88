#pragma once

#include "app/FrameRate.h"
#include "helpers/MessageLoop.h"
#include "ui/FrameTimer.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::test
{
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

/** A frame timer that repaints a window at every tick, as a page's meters do. */
struct RepaintingTimer : FrameTimer
{
    explicit RepaintingTimer (juce::Component& w)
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

} // namespace sorvik::test
