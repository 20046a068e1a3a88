/*
 * Ticks the page's listeners in order, with a cursor per dispatch in progress; a removal shifts
 * every cursor, so ongoing or nested dispatches neither skip a listener nor tick a removed one.
 */
#include "ui/Distributor.h"

#include <algorithm>

namespace sorvik::component
{
void Distributor::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.push_back (listener);
}

void Distributor::removeListener (Listener* listener)
{
    const auto found = std::find (listeners.begin(), listeners.end(), listener);
    if (found == listeners.end())
        return;

    const auto index = found - listeners.begin();
    listeners.erase (found);

    // Dispatches in progress skip the entry that went and keep their place among the rest.
    for (auto* dispatch : dispatches)
    {
        // With next 3 and end 5, removing entry 1 gives next 2 and end 4; removing entry 3 keeps
        // next at 3, now the following listener.
        if (index < dispatch->next)
            --dispatch->next;
        if (index < dispatch->end)
            --dispatch->end;
    }
}

void Distributor::tickListeners()
{
    // The end is fixed here, so listeners appended during this dispatch wait for the next one.
    Dispatch dispatch{0, static_cast<std::ptrdiff_t> (listeners.size())};
    dispatches.push_back (&dispatch);

    // Pops this dispatch even when a tick() throws.
    struct Finish
    {
        std::vector<Dispatch*>& all;
        ~Finish() { all.pop_back(); }
    } finish{dispatches};

    while (dispatch.next < dispatch.end)
        listeners[static_cast<std::size_t> (dispatch.next++)]->tick();
}
} // namespace sorvik::component
