#pragma once

#include "surface/wizard/PageBinder.h"

#include <vector>

namespace sorvik::component::wizard
{
/**
    The tree values a measurement changes on the interface (the gain it sets, the mute it
    lifts), taken before it starts and written back when it ends early or without success.
    The values put back are the flow's own (SRK::ScopedProgramEdits): the user cannot make
    them again, so they wait through cycles that fail until a write carries them, unless
    the user edits the field meanwhile.
*/
class SavedValues
{
public:
    void save (const PageBinder& binder, const std::vector<ref::Path>& paths);
    /** Writes every saved value back once, as the flow's own; later calls do nothing until the next save. */
    void restore (const PageBinder& binder, SRK::EditOwner flow);
    void forget() noexcept { saved.clear(); }
    bool empty() const noexcept { return saved.empty(); }

private:
    std::vector<std::pair<ref::Path, juce::var>> saved;
};
} // namespace sorvik::component::wizard
