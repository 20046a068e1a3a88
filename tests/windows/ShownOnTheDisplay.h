#pragma once

#include "DisplayWindows.h"

#include "helpers/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace sorvik::test
{
/** Holds a content and counts the paints it gets from the window that shows it. */
class DrawWitness : public juce::Component
{
public:
    explicit DrawWitness (std::unique_ptr<juce::Component> shown)
        : content (std::move (shown))
    {
        addAndMakeVisible (*content);
        setSize (content->getWidth(), content->getHeight());
    }

    void resized() override { content->setBounds (getLocalBounds()); }
    void paintOverChildren (juce::Graphics&) override { ++paints; }

    int paints = 0;

private:
    std::unique_ptr<juce::Component> content;
};

/**
    Waits until the window is on the display and has been drawn there through its own peer,
    as the user would see it; the witness counts the draws of what it holds.
*/
inline void expectShownAndDrawn (const juce::Component& window, const DrawWitness& witness)
{
    const bool shown = pumpUntil ([&] { return isViewableOnTheDisplay (window); });
    EXPECT_TRUE (shown) << "the window never appeared on the display";
    const bool drawn = pumpUntil ([&] { return witness.paints > 0; });
    EXPECT_TRUE (drawn) << "the window was never drawn on the display";
}
} // namespace sorvik::test
