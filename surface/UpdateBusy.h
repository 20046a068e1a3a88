#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace sorvik::component
{
/**
    The page's update-busy flag: set while an update check, an update offer or an
    installation started from the page is under way, so that they never overlap.
    Every path claims it with one atomic exchange and holds the claim as an
    UpdateClaim, which clears the flag when the path ends, whichever way it ends.
*/
class UpdateBusyFlag : public std::enable_shared_from_this<UpdateBusyFlag>
{
public:
    class Claim;

    /** A claim when the flag was free (it is now set), an empty claim when it was already set. */
    Claim tryClaim();

    bool isBusy() const noexcept { return busy.load(); }

    /** Clears the flag whoever holds it (an update window that was dismissed without installing). */
    void clear() noexcept { busy.store (false); }

private:
    std::atomic<bool> busy{false};
};

/**
    Holds the flag set; releasing it or destroying the claim clears the flag. A claim
    may be moved into whatever carries the path on (an update dialog, an install), and
    it keeps the flag alive even when the page that made it has gone.
*/
class UpdateBusyFlag::Claim
{
public:
    Claim() = default;
    Claim (Claim&& other) noexcept
        : flag (std::move (other.flag))
    {
    }
    Claim& operator= (Claim&& other) noexcept
    {
        if (this != &other)
        {
            release();
            flag = std::move (other.flag);
        }
        return *this;
    }
    ~Claim() { release(); }

    explicit operator bool() const noexcept { return flag != nullptr; }

    void release() noexcept
    {
        if (auto f = std::exchange (flag, nullptr))
            f->busy.store (false);
    }

private:
    friend class UpdateBusyFlag;
    explicit Claim (std::shared_ptr<UpdateBusyFlag> f)
        : flag (std::move (f))
    {
    }

    std::shared_ptr<UpdateBusyFlag> flag;
};

inline UpdateBusyFlag::Claim UpdateBusyFlag::tryClaim()
{
    if (busy.exchange (true))
        return {};
    return Claim (shared_from_this());
}
} // namespace sorvik::component
