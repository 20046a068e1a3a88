#pragma once

#include <cstddef>
#include <vector>

namespace sorvik::component
{
/**
    A page's tick list: the components that want a call on every tick of the page's
    interface timer, after the tree has taken the device's values (the scrolling level
    graphs of the processor editors). Message thread only.

    A listener may leave the list, or join it, from inside its own tick() or another's:
    the dispatch in progress goes on with the listeners still registered and never
    touches one that has left.
*/
class Distributor
{
public:
    class Listener
    {
    public:
        virtual void tick() = 0;
        virtual ~Listener() = default;
    };

    Distributor() = default;
    Distributor (const Distributor&) = delete;
    Distributor& operator= (const Distributor&) = delete;

    /** Appends the listener; one registered twice is ticked twice. */
    void addListener (Listener* listener);

    /** Removes the first entry of the listener, keeping the order of the others; nothing when absent. */
    void removeListener (Listener* listener);

    /**
        Ticks every listener, first to last. Listeners that join during the dispatch are
        ticked from the next dispatch on.
    */
    void tickListeners();

    std::size_t size() const noexcept { return listeners.size(); }

    /**
        Registers a listener for its own lifetime: a member of the listener built with the
        page's distributor.
    */
    class Registration
    {
    public:
        Registration (Distributor& d, Listener& l)
            : distributor (d)
            , listener (l)
        {
            distributor.addListener (&listener);
        }
        ~Registration() { distributor.removeListener (&listener); }

        Registration (const Registration&) = delete;
        Registration& operator= (const Registration&) = delete;

    private:
        Distributor& distributor;
        Listener& listener;
    };

private:
    /** A dispatch in progress: the next entry to tick and one past the last one to tick. */
    struct Dispatch
    {
        std::ptrdiff_t next = 0;
        std::ptrdiff_t end = 0;
    };

    std::vector<Listener*> listeners;
    std::vector<Dispatch*> dispatches; // innermost last; a tick() may dispatch again
};
} // namespace sorvik::component
