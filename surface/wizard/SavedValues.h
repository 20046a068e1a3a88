#pragma once

#include "surface/wizard/PageBinder.h"

#include <vector>

namespace sorvik::component::wizard
{
/**
    The tree values a measurement changes on the interface (the gain it sets, the mute it
    lifts), taken before it starts and written back when it ends early or without success.
*/
class SavedValues
{
public:
    void save (const PageBinder& binder, const std::vector<ref::Path>& paths);
    /** Writes every saved value back once; later calls do nothing until the next save. */
    void restore (const PageBinder& binder);
    void forget() noexcept { saved.clear(); }
    bool empty() const noexcept { return saved.empty(); }

private:
    std::vector<std::pair<ref::Path, juce::var>> saved;
};
} // namespace sorvik::component::wizard
