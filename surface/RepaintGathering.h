#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace sorvik::component
{
/**
    Gathers the repaints a strip's controls ask for while the page refreshes the tree,
    and passes them on as one rectangle: a strip's meters move together, and each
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

/**
    The gatherings of a page's strips, opened and closed together around one refresh of
    the page's tree. Message thread only.
*/
class RepaintGatherings
{
public:
    /** Gathers the repaints of this strip from now on (see RepaintGathering::install). */
    void install (juce::Component& strip) { all.push_back (&RepaintGathering::install (strip)); }

    /** Gathers while it lives and passes the gathered repaints on when it goes, also when a refresh throws. */
    class Scope
    {
    public:
        explicit Scope (RepaintGatherings& g)
            : gatherings (g)
        {
            for (auto* gathering : gatherings.all)
                gathering->begin();
        }
        ~Scope()
        {
            for (auto* gathering : gatherings.all)
                gathering->end();
        }
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        RepaintGatherings& gatherings;
    };

    [[nodiscard]] Scope gather() { return Scope (*this); }

private:
    std::vector<RepaintGathering*> all; // owned by their strips
};
} // namespace sorvik::component
