/*
 * While gathering, invalidate merges each area into pending and returns false, so nothing repaints
 * yet. end asks the owner to repaint the union once. Outside a gathering, invalidate returns true
 * and every area passes at once.
 */
#include "surface/RepaintGathering.h"

namespace sorvik::component
{
RepaintGathering& RepaintGathering::install (juce::Component& component)
{
    auto* gathering = new RepaintGathering (component);
    component.setCachedComponentImage (gathering);
    return *gathering;
}

void RepaintGathering::end()
{
    gathering = false;
    if (pending.isEmpty())
        return;
    const auto area = pending;
    pending = {};
    owner.repaint (area);
}

bool RepaintGathering::invalidateAll()
{
    pending = {}; // the whole strip goes now
    return true;
}

bool RepaintGathering::invalidate (const juce::Rectangle<int>& area)
{
    if (! gathering)
        return true;
    pending = pending.isEmpty() ? area : pending.getUnion (area);
    return false;
}
} // namespace sorvik::component
