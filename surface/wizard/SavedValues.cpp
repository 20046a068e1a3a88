/*
 * Snapshots bound tree values before a measurement and writes them back once as the flow's own
 * edits; unbound paths are skipped.
 */
#include "surface/wizard/SavedValues.h"

namespace sorvik::component::wizard
{
void SavedValues::save (const PageBinder& binder, const std::vector<ref::Path>& paths)
{
    saved.clear();
    for (const auto& path : paths)
        if (auto value = binder.read (path))
            saved.emplace_back (path, *value);
}

void SavedValues::restore (const PageBinder& binder, SRK::EditOwner flow)
{
    const SRK::ScopedProgramEdits own (flow);
    for (const auto& [path, value] : saved)
        binder.write (path, value);
    saved.clear();
}
} // namespace sorvik::component::wizard
