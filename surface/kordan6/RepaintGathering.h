#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component::kordan6
{
/**
    Gathers the repaints a strip's controls ask for while the page refreshes the tree,
    and passes them on as one rectangle: a strip's two meters move together, and each
    rectangle costs the window a blit of its own. Outside a refresh every repaint passes
    at once. Painting is the strip's own.
*/
class RepaintGathering : public juce::CachedComponentImage
{
public:
    /** Installs itself on the component, which owns it from then on. */
    static RepaintGathering& install (juce::Component& component);

    void begin() noexcept { gathering = true; }

    /** Stops gathering and asks for the union of what was gathered. */
    void end();

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override {}

private:
    explicit RepaintGathering (juce::Component& c)
        : owner (c)
    {
    }

    juce::Component& owner;
    juce::Rectangle<int> pending;
    bool gathering = false;
};
} // namespace sorvik::component::kordan6
