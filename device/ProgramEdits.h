#pragma once

#include <atomic>
#include <cstdint>

namespace SRK
{
/**
    Who made an edit of a desired image: nobody in particular (the user, through a control),
    or one flow of the program that writes values for itself, such as a lock that switches
    features off, a measurement's set-up or the values put back after it failed. Each flow has
    an owner of its own, unlike every other made in the program's life, so that a flow takes
    back only what it wrote itself.
*/
class EditOwner
{
public:
    /** The user's: no flow of the program. */
    constexpr EditOwner() noexcept = default;

    /** A new flow's owner. */
    static EditOwner make() noexcept
    {
        static std::atomic<std::uint32_t> last{0};
        return EditOwner (++last);
    }

    constexpr bool isProgram() const noexcept { return id != 0; }
    constexpr bool operator== (const EditOwner&) const noexcept = default;

private:
    constexpr explicit EditOwner (std::uint32_t value) noexcept
        : id (value)
    {
    }

    std::uint32_t id = 0;
};

/**
    Marks the edits of desired images made on this thread while it lives as the flow's own:
    values the program writes for itself, which the user cannot make again. A tick that fails
    to carry such an edit keeps it: it waits until a write carries it, the user edits the
    field, or the flow withdraws it (StateImages::withdrawHeld). Scopes nest; the innermost
    names the owner.
*/
class ScopedProgramEdits
{
public:
    explicit ScopedProgramEdits (EditOwner flow) noexcept
        : outer (current())
    {
        current() = flow;
    }
    ~ScopedProgramEdits() { current() = outer; }

    ScopedProgramEdits (const ScopedProgramEdits&) = delete;
    ScopedProgramEdits& operator= (const ScopedProgramEdits&) = delete;

    /** Who makes the edits on this thread now: the user's owner outside every scope. */
    static EditOwner owner() noexcept { return current(); }

private:
    static EditOwner& current() noexcept
    {
        static thread_local EditOwner flow;
        return flow;
    }

    const EditOwner outer;
};
} // namespace SRK
