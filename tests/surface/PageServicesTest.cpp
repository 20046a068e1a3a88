/*
 * Unit tests of the page's support pieces. Distributor ticks its listener list, and Registration
 * holds an entry for as long as it lives. A DeviceRootReferrer finds its page only when the page
 * is of the class asked for, and OwnerSafePointer owns a window. runGuarded logs a thrown failure.
 * Recorder appends its name to a shared string on each tick, so an order of ticks reads as text
 * such as "ABA".
 */
#include "ui/DeviceRoot.h"
#include "surface/Guarded.h"
#include "ui/OwnerSafePointer.h"

#include "device/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace
{
using namespace sorvik::component;

/** A listener that writes its name into a shared trace and may run an action inside its tick. */
struct Recorder : Distributor::Listener
{
    Recorder (std::string n, std::string& t)
        : name (std::move (n))
        , trace (t)
    {
    }
    void tick() override
    {
        // The name is written before onTick runs, so a list change made in B's tick comes after
        // B's letter.
        trace += name;
        if (onTick)
            onTick();
    }
    std::string name;
    std::string& trace;
    std::function<void()> onTick;
};

// The same listener added twice is ticked twice. removeListener drops only its first entry, and
// removing a listener never added leaves the size at 2.
TEST (DistributorTest, ticksInRegistrationOrderAndForgetsWhoLeft)
{
    std::string trace;
    Distributor distributor;
    distributor.tickListeners(); // an empty list ticks nothing

    Recorder a ("A", trace), b ("B", trace);
    distributor.addListener (&a);
    distributor.addListener (&b);
    distributor.addListener (&a);
    distributor.tickListeners();
    EXPECT_EQ (trace, "ABA");

    distributor.removeListener (&a); // the first of its two entries
    trace.clear();
    distributor.tickListeners();
    EXPECT_EQ (trace, "BA");

    Recorder stranger ("X", trace);
    distributor.removeListener (&stranger);
    EXPECT_EQ (distributor.size(), 2u);
}

TEST (DistributorTest, aDispatchSurvivesListenersLeavingAndJoiningDuringTick)
{
    // Listeners A, B, C, D; B's tick changes the list. Expected: the first dispatch, then the next one.
    const struct
    {
        const char* what;
        std::function<void (Distributor&, Recorder&, Recorder&, Recorder&, Recorder&, Recorder&)> duringB;
        const char* first;
        const char* second;
    } cases[] = {
        {"B leaves", [] (auto& d, auto&, auto& b, auto&, auto&, auto&) { d.removeListener (&b); }, "ABCD", "ACD"},
        {"A, already ticked, leaves", [] (auto& d, auto& a, auto&, auto&, auto&, auto&) { d.removeListener (&a); },
         "ABCD", "BCD"},
        {"C, not yet ticked, leaves", [] (auto& d, auto&, auto&, auto& c, auto&, auto&) { d.removeListener (&c); },
         "ABD", "ABD"},
        {"C and D leave",
         [] (auto& d, auto&, auto&, auto& c, auto& dd, auto&)
         {
             d.removeListener (&c);
             d.removeListener (&dd);
         },
         "AB", "AB"},
        {"E joins", [] (auto& d, auto&, auto&, auto&, auto&, auto& e) { d.addListener (&e); }, "ABCD", "ABCDE"},
    };

    for (const auto& c : cases)
    {
        std::string trace;
        Distributor distributor;
        Recorder a ("A", trace), b ("B", trace), cc ("C", trace), d ("D", trace), e ("E", trace);
        for (auto* r : {&a, &b, &cc, &d})
            distributor.addListener (r);
        bool once = true;
        b.onTick = [&]
        {
            // std::exchange returns true only the first time, so the change runs during the first
            // dispatch and never again.
            if (std::exchange (once, false))
                c.duringB (distributor, a, b, cc, d, e);
        };

        distributor.tickListeners();
        EXPECT_EQ (trace, c.first) << c.what;
        trace.clear();
        distributor.tickListeners();
        EXPECT_EQ (trace, c.second) << c.what;
    }
}

TEST (DistributorTest, aRegistrationLastsAsLongAsItsOwner)
{
    std::string trace;
    Distributor distributor;
    Recorder graph ("G", trace);
    {
        // The Registration adds the listener when built and removes it when destroyed: one tick
        // inside the scope gives "G", the tick after it gives nothing, and the size ends at 0.
        Distributor::Registration registration (distributor, graph);
        distributor.tickListeners();
    }
    distributor.tickListeners();
    EXPECT_EQ (trace, "G");
    EXPECT_EQ (distributor.size(), 0u);
}

/** Two page classes, as the two models have. */
struct PageA : DeviceRoot
{
    const sorvik::tree::TreeData& getTreeData() const override { return data; }
    sorvik::tree::TreeData data;
};
struct PageB : DeviceRoot
{
    const sorvik::tree::TreeData& getTreeData() const override { return data; }
    sorvik::tree::TreeData data;
};

TEST (DeviceRootTest, aReferrerFindsItsPageOnlyWhenThePageIsOfTheClassAskedFor)
{
    PageA page;
    DeviceRootReferrer strip (page);
    // findPage answers only for the page's own class, PageB giving null for a PageA.
    EXPECT_EQ (strip.findPage<PageA>(), &page);
    EXPECT_EQ (strip.findPage<PageB>(), nullptr);
    EXPECT_EQ (page.getTreeData().root, nullptr) << "the tree does not exist before the page builds it";
}

/** A window that tells when it is deleted. */
struct Window : juce::Component
{
    explicit Window (int& d)
        : deleted (d)
    {
    }
    ~Window() override { ++deleted; }
    int& deleted;
};

TEST (OwnerSafePointerTest, ownsItsWindowAndReadsNullOnceTheWindowIsGone)
{
    int deleted = 0;
    {
        OwnerSafePointer<Window> holder;
        EXPECT_EQ (holder.get(), nullptr);

        auto* first = new Window (deleted);
        holder = first;
        // Assigning the pointer already held deletes nothing. A different pointer deletes the old
        // window first, giving 1.
        holder = first; // the same window again: kept
        EXPECT_EQ (deleted, 0);
        EXPECT_EQ (holder.get(), first);

        holder = new Window (deleted); // replaces and deletes the first
        EXPECT_EQ (deleted, 1);

        // Deleting the window from outside makes the holder read null, and the count of exactly 2
        // shows it is not deleted twice. The holder's destructor deletes the window still held,
        // giving 3.
        delete holder.get(); // the window closes itself
        EXPECT_EQ (deleted, 2);
        EXPECT_EQ (holder.get(), nullptr);

        holder = new Window (deleted);
    }
    EXPECT_EQ (deleted, 3) << "the holder deletes the window it still holds";
}
TEST (GuardedTest, aFailureAtTheBoundaryIsLoggedAndTheCallerGoesOn)
{
    testing_support::LogCapture log;
    // runGuarded returns true when the action returns and false when it throws. It logs "<what>
    // failed: <message>" once.
    EXPECT_TRUE (runGuarded ("Polling", [] {}));
    EXPECT_FALSE (runGuarded ("Building the page of an interface",
                              [] { throw std::runtime_error ("THESYCON: the interface left"); }));
    EXPECT_EQ (log.count ("Building the page of an interface failed: THESYCON: the interface left"), 1) << log.text();
}
} // namespace
