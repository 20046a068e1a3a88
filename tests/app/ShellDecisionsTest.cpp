// The shell's pure decisions: which family an interface is, what each hot-plug event does
// to the page shown, the window's limits, its constrainer, the monitor watch and the
// status item's menu, and what it says when it has no display.
#include "app/DeviceEvents.h"
#include "app/DisplayCheck.h"
#include "app/SorvikTray.h"
#include "app/WindowLimits.h"

#include "device/DeviceConfigurations.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace sorvik
{
namespace
{
    using Action = DeviceSwitching::Action;

    // Builds an identity in the Kordan 6 family (product 5 gives kKordan6 in the table below). The
    // default serial carries a trailing "A100" that the known and shown devices in the switching
    // tests leave off, so those tests check that the two still match.
    SRK::SorvikDeviceID k6 (const char* serial = "K6SN0001A100")
    {
        return {SRK::sorvikVendorId, 5, serial};
    }
    // Builds a Kordan 2 identity (product 4 in the table below). Its serial has no suffix, so the
    // known and reported serials compare as they are.
    SRK::SorvikDeviceID k2 (const char* serial = "K2SN0001")
    {
        return {SRK::sorvikVendorId, 4, serial};
    }
} // namespace

// Each row gives a vendor, a product and the family familyOf must return. The serial plays no
// part, so every row uses "SN". Product 5 under another vendor (0x1234) still gives kNoDevice, so
// the vendor is checked as well as the product.
TEST (DeviceFamilyTest, comesFromTheModelsConfigurations)
{
    const struct
    {
        std::uint16_t vendor, product;
        dev::tDeviceTypesPresent family;
    } cases[] = {
        {SRK::sorvikVendorId, 2, dev::kKordan2},  {SRK::sorvikVendorId, 4, dev::kKordan2},
        {SRK::sorvikVendorId, 10, dev::kKordan2}, {SRK::sorvikVendorId, 5, dev::kKordan6},
        {SRK::sorvikVendorId, 11, dev::kKordan6}, {SRK::sorvikVendorId, 6, dev::kNoDevice}, // the mobile configuration
        {SRK::sorvikVendorId, 7, dev::kNoDevice}, {0x1234, 5, dev::kNoDevice},
    };
    for (const auto& c : cases)
        EXPECT_EQ (dev::familyOf ({c.vendor, c.product, "SN"}), c.family) << c.vendor << ":" << c.product;
}

// The rows don't build on each other. Each starts from the same state set up inside the loop, so a
// row's counts are the starting 1 and 1 changed by its one event only. A repeat of a known
// identity gives none, a new identity is counted, and only losing the shown interface asks for a
// new page, after which nothing is shown.
TEST (DeviceSwitchingTest, eachEventChangesThePageOnlyWhenItShould)
{
    // Start: a Kordan 6 shown, a Kordan 2 known too; each row applies one event to that state.
    const struct
    {
        const char* what;
        DeviceEvent event;
        // What handle answers for the row's event. The two counts and shownAfter are the state
        // expected afterwards.
        Action action;
        int kordan6Count, kordan2Count;
        dev::tDeviceTypesPresent shownAfter;
    } cases[] = {
        {"the start-up report of the shown interface", {k6(), true}, Action::none, 1, 1, dev::kKordan6},
        {"the start-up report of the other one", {k2(), true}, Action::none, 1, 1, dev::kKordan6},
        {"another family arrives", {k2 ("K2SN0002"), true}, Action::counted, 1, 2, dev::kKordan6},
        {"a second Kordan 6 arrives", {k6 ("K6SN0002A100"), true}, Action::counted, 2, 1, dev::kKordan6},
        {"an interface not shown leaves", {k2(), false}, Action::counted, 1, 0, dev::kKordan6},
        {"the shown interface leaves", {k6(), false}, Action::replaceShown, 0, 1, dev::kNoDevice},
        {"an interface never seen leaves", {k6 ("K6SN0009A100"), false}, Action::none, 1, 1, dev::kKordan6},
        {"the mobile configuration arrives", {{SRK::sorvikVendorId, 6, "M1"}, true}, Action::none, 1, 1, dev::kKordan6},
    };
    for (const auto& c : cases)
    {
        // A fresh object per row, so one row's arrival or departure can't change the state the
        // next row starts from.
        DeviceSwitching switching;
        // The device object of a Kordan 6 keeps its serial without the mode suffix.
        switching.setKnown (dev::kKordan6, {k6 ("K6SN0001")});
        switching.setKnown (dev::kKordan2, {k2()});
        // The shown device is set without the suffix, while the rows report k6() with it. The
        // "shown interface leaves" row still answers replaceShown, so handle must treat the two as
        // one device.
        switching.setShown (k6 ("K6SN0001"));

        EXPECT_EQ (switching.handle (c.event), c.action) << c.what;
        EXPECT_EQ (switching.count (dev::kKordan6), c.kordan6Count) << c.what;
        EXPECT_EQ (switching.count (dev::kKordan2), c.kordan2Count) << c.what;
        EXPECT_EQ (switching.shownFamily(), c.shownAfter) << c.what;
    }
}

// Starts with nothing known or shown. Any new arrival asks for a page once events settle,
// whichever family it is. The same identity reported twice is neither shown again nor counted
// twice: the count stays 1.
TEST (DeviceSwitchingTest, anArrivalWhileNothingIsShownWaitsToSettleAndRepeatsAreIgnored)
{
    DeviceSwitching switching;
    EXPECT_EQ (switching.handle ({k6(), true}), Action::showWhenSettled);
    EXPECT_EQ (switching.handle ({k6(), true}), Action::none) << "one interface reported twice";
    EXPECT_EQ (switching.handle ({k2(), true}), Action::showWhenSettled);
    EXPECT_EQ (switching.count (dev::kKordan6), 1);

    // Plugged out and in again: known by identity each time.
    EXPECT_EQ (switching.handle ({k6(), false}), Action::counted);
    // After its departure the same identity is new again, so it once more asks to be shown, since
    // nothing is shown yet.
    EXPECT_EQ (switching.handle ({k6(), true}), Action::showWhenSettled);
}

// missingFrom gets the identities present now and returns those known but absent. k6() comes with
// its suffix and still matches the known "K6SN0001", so only the first Kordan 2 is missing.
TEST (DeviceSwitchingTest, findsTheDeparturesMissedWhileNobodyWatched)
{
    DeviceSwitching switching;
    switching.setKnown (dev::kKordan6, {k6 ("K6SN0001")});
    switching.setKnown (dev::kKordan2, {k2 ("K2SN0001"), k2 ("K2SN0002")});

    const auto missing = switching.missingFrom ({k6(), k2 ("K2SN0002")});
    ASSERT_EQ (missing.size(), 1u);
    EXPECT_EQ (missing.front().serial, "K2SN0001");
}

// One thread pushes 1000 events while this one drains them with takeAll. Serials 0 to 999, with
// arrivals alternating by parity, let each event's place and flag be checked after the join.
TEST (DeviceEventQueueTest, carriesEveryEventInOrderAcrossThreads)
{
    DeviceEventQueue queue;
    std::thread detector (
        [&]
        {
            for (int i = 0; i < 1000; ++i)
                queue.push ({k2 (std::to_string (i).c_str()), i % 2 == 0});
        });
    std::vector<DeviceEvent> taken;
    // A busy loop with no sleep or deadline: it ends only once all 1000 events have come out. The
    // final takeAll must then find the queue empty.
    while (taken.size() < 1000)
        for (auto& e : queue.takeAll())
            taken.push_back (std::move (e));
    detector.join();

    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ (taken[static_cast<std::size_t> (i)].id.serial, std::to_string (i));
        ASSERT_EQ (taken[static_cast<std::size_t> (i)].arrived, i % 2 == 0);
    }
    EXPECT_TRUE (queue.takeAll().empty());
}

// The rows show the largest size as 90% of the monitor on the deciding side, the other side
// following the content's ratio and truncated, and the smallest as half the content. For example,
// 1440 x 0.9 = 1296 wide and 1296 x 730 / 1304 = 725.9, so 725. On 1920 x 1000 the height decides,
// because 1728 wide would need 967 high against the 900 allowed.
TEST (WindowLimitsTest, followTheMonitorAndTheContent)
{
    const struct
    {
        int monitorWidth, monitorHeight, contentWidth, contentHeight;
        WindowLimits expected;
    } cases[] = {
        // The Kordan 6 page on a laptop: the width decides and the window starts at the maximum.
        {1440, 875, 1304, 730, {1296, 725, 652, 365, 1296, 725}},
        // The height decides; the page fits and keeps its size.
        {1920, 1000, 1304, 730, {1607, 900, 652, 365, 1304, 730}},
        {1920, 900, 773, 396, {1581, 810, 386, 198, 773, 396}},
        // The "no device" label.
        {1920, 1080, 600, 300, {1728, 864, 300, 150, 600, 300}},
        // No monitor known: the content itself is the limit.
        {0, 0, 773, 396, {773, 396, 386, 198, 773, 396}},
    };
    for (const auto& c : cases)
    {
        // With true, the starting width and height shrink to the largest when the content exceeds
        // it, as in the first row. Content that fits keeps its own size.
        const auto l = computeWindowLimits (c.monitorWidth, c.monitorHeight, c.contentWidth, c.contentHeight, true);
        const auto e = c.expected;
        EXPECT_EQ (std::tie (l.maxWidth, l.maxHeight, l.minWidth, l.minHeight, l.width, l.height),
                   std::tie (e.maxWidth, e.maxHeight, e.minWidth, e.minHeight, e.width, e.height))
            << c.contentWidth << "x" << c.contentHeight << " on " << c.monitorWidth << "x" << c.monitorHeight;
    }

    // With false the width stays the content's 1304, although the largest on this monitor is 1296.
    const auto kept = computeWindowLimits (1440, 875, 1304, 730, false);
    EXPECT_EQ (kept.width, 1304) << "a new page's limits leave its size to the main component";
}

// The border adds 2 + 2 pixels across and 28 + 2 down, which the loop takes off again to get the
// content size. Whatever is proposed, the top-left must stay where it was proposed, the content
// must stay within 2 pixels of twice its height, and its width must stay within the limits.
TEST (WindowLimitsTest, theConstrainerKeepsTheAspectAndLimitsOfTheContentAndNeverMoves)
{
    SorvikCustomConstrainer constrainer ({28, 2, 2, 2}); // a title bar and thin borders
    constrainer.setFixedAspectRatio (2.0);
    constrainer.applyLimits (computeWindowLimits (1920, 1080, 600, 300, false)); // content 300x150 to 1728x864

    const struct
    {
        const char* what;
        juce::Rectangle<int> proposed;
        bool stretchLeft, stretchRight, stretchBottom;
    } cases[] = {
        {"wider than the ratio, from the right edge", {100, 80, 1004, 330}, false, true, false},
        {"taller than the ratio, from the bottom edge", {100, 80, 604, 530}, false, false, true},
        {"dragged from the left edge", {60, 80, 644, 330}, true, false, false},
        {"far too small", {100, 80, 50, 40}, false, true, true},
        {"far too large", {100, 80, 4000, 3000}, false, true, true},
    };
    for (const auto& c : cases)
    {
        auto bounds = c.proposed;
        // The row's flags are listed left, right, bottom, but passed as top (always false), left,
        // bottom, right, which is the order of JUCE's checkBounds parameters.
        constrainer.checkBounds (bounds, {100, 80, 604, 330}, {0, 0, 4000, 4000}, false, c.stretchLeft, c.stretchBottom,
                                 c.stretchRight);
        const int contentWidth = bounds.getWidth() - 4, contentHeight = bounds.getHeight() - 30;
        EXPECT_EQ (bounds.getPosition(), c.proposed.getPosition()) << c.what;
        EXPECT_NEAR (contentWidth, 2 * contentHeight, 2) << c.what;
        EXPECT_GE (contentWidth, 300) << c.what;
        EXPECT_LE (contentWidth, 1728) << c.what;
    }
}

// A move by the title bar sets no stretch flags. The content, 1152 x 644, is a pixel short of the
// ratio's 644.9, and the constrainer must still leave the size alone rather than reshape it.
TEST (WindowLimitsTest, aMoveByTheTitleBarKeepsTheSizeAPixelOffTheRatio)
{
    SorvikCustomConstrainer constrainer ({28, 2, 2, 2});
    constrainer.setFixedAspectRatio (1304.0 / 730.0);
    constrainer.applyLimits (computeWindowLimits (1280, 800, 1304, 730, true)); // at most 1152 x 644
    // 1152 x 644 content: the limits' own largest, 644.9 high at the ratio.
    const juce::Rectangle<int> previous (2000, 40, 1156, 674);
    auto bounds = previous.withPosition (200, 100);
    // previous.withPosition keeps the size at the new place, so any change of width or height
    // shows up in the string comparison.
    constrainer.checkBounds (bounds, previous, {0, 0, 3200, 1080}, false, false, false, false);
    EXPECT_EQ (bounds.toString(), previous.withPosition (200, 100).toString());
}

TEST (WindowLimitsTest, theSizeNowChangesNeitherTheShapeNorTheSmallestSize)
{
    const juce::Point<int> page{773, 396};
    const struct
    {
        const char* what;
        juce::Point<int> now;
        WindowLimits expected;
    } cases[] = {
        // 0.9 x 1280 = 1152 wide, 590 high at the page's shape; the window 1400 x 717 (a
        // pixel wider than the page's shape, 1152 / (1400 / 717) = 589.9) is given the largest.
        {"a window manager's rounding, larger than the largest", {1400, 717}, {1152, 590, 386, 198, 1152, 590}},
        {"out of shape, larger than the largest", {1600, 900}, {1152, 590, 386, 198, 1152, 590}},
        {"smaller than the largest: kept", {900, 461}, {1152, 590, 386, 198, 900, 461}},
    };
    // The largest comes from the page's shape and the monitor, not from now: 1600 x 900, out of
    // shape, gives the same 1152 x 590. now only sets width and height: held to the largest when
    // above it, kept when below. The smallest stays half the page, 386 x 198.
    for (const auto& c : cases)
    {
        const auto l = computeWindowLimits (1280, 800, page, c.now);
        const auto e = c.expected;
        EXPECT_EQ (std::tie (l.maxWidth, l.maxHeight, l.minWidth, l.minHeight, l.width, l.height),
                   std::tie (e.maxWidth, e.maxHeight, e.minWidth, e.minHeight, e.width, e.height))
            << c.what;
    }
}

// heldContentSize takes a size, the page, its ratio and the limits, and returns the nearest size
// at the ratio. The side that went past the ratio decides: 1073 wide gives 1073 / 1.952 = 549.7,
// about 550, and 600 high gives 600 x 1.952 = 1171. Outside the limits the smallest or the largest
// is taken.
TEST (WindowLimitsTest, aSizeThatBreaksTheRulesIsHeldToTheNearestSizeInShape)
{
    const auto limits = computeWindowLimits (1920, 1080, 773, 396, false); // 386x198 to 1728x885
    const double aspect = 773.0 / 396.0;
    const juce::Point<int> page{773, 396};
    const struct
    {
        const char* what;
        juce::Point<int> given, expected;
    } cases[] = {
        {"a corner dragged wider than the page: the width decides", {1073, 446}, {1073, 550}},
        {"only taller: the height decides", {773, 600}, {1171, 600}},
        {"below the smallest", {300, 120}, {386, 198}},
        {"beyond the largest", {4000, 3000}, {1728, 885}},
        {"in shape", {1546, 792}, {1546, 792}},
        {"a pixel off: ratios of whole pixels round either way", {1547, 792}, {1547, 792}},
    };
    for (const auto& c : cases)
    {
        // Each side may be a pixel off the row and off the ratio, because whole pixels can round
        // either way. 1547 x 792 is kept, 792 x 1.952 being 1546.0.
        const auto held = heldContentSize (c.given, page, aspect, limits);
        EXPECT_NEAR (held.x, c.expected.x, 1) << c.what;
        EXPECT_NEAR (held.y, c.expected.y, 1) << c.what;
        EXPECT_NEAR (held.x, held.y * aspect, 1.0) << c.what;
    }
}

TEST (WindowLimitsTest, theSizeTheLimitsGiveAndTheWindowManagersRoundingOfItAreInShape)
{
    // The size a monitor change gives the window is the largest the limits allow, each side
    // truncated from the other; the window manager answers it with its own rounding to the
    // ratio (fluxbox: 1152 x 644 becomes 1150 x 644, which openbox makes 1150 x 643). None of
    // them is answered with yet another size: the window is resized once.
    const struct
    {
        int monitorWidth, monitorHeight, pageWidth, pageHeight;
    } cases[] = {
        {1280, 800, 1304, 730}, {1280, 770, 1304, 730}, {760, 500, 1304, 730}, {1000, 700, 1304, 730},
        {1440, 875, 1304, 730}, {1366, 738, 1304, 730}, {1280, 800, 773, 396}, {700, 500, 773, 396},
        {1024, 600, 773, 396},  {800, 450, 773, 396},   {1280, 800, 600, 300}, {640, 400, 600, 300},
    };
    for (const auto& c : cases)
    {
        // The last argument true makes width and height the largest size this monitor allows for
        // the page.
        const auto l = computeWindowLimits (c.monitorWidth, c.monitorHeight, c.pageWidth, c.pageHeight, true);
        const double aspect = static_cast<double> (c.pageWidth) / c.pageHeight;
        const juce::Point<int> page{c.pageWidth, c.pageHeight}, given{l.width, l.height};
        SCOPED_TRACE (std::to_string (c.pageWidth) + " on " + std::to_string (c.monitorWidth) + "x" +
                      std::to_string (c.monitorHeight));
        // Here the page is the second argument. Below, the size given takes that place, so the
        // window manager's answer is judged against what was asked for.
        EXPECT_EQ (heldContentSize (given, page, aspect, l), given);
        ShapeHold hold;
        // sized answers nothing for a size already in shape, so the hold would not start a second
        // resize.
        EXPECT_FALSE (hold.sized (given, page, aspect, l)) << "the size given is asked for again";
        // The window manager's answer, rounded to the ratio its own way: kept.
        const juce::Point<int> rounded{given.x - 2, static_cast<int> ((given.x - 2) / aspect)};
        EXPECT_EQ (heldContentSize (rounded, given, aspect, l), rounded);
    }
    // The fluxbox and openbox answers from the comment above, each judged against the size before
    // it: 1150 x 644 after 1152 x 644, then 1150 x 643 after 1150 x 644.
    EXPECT_EQ (
        heldContentSize ({1150, 644}, {1152, 644}, 1304.0 / 730.0, computeWindowLimits (1280, 800, 1304, 730, true)),
        juce::Point<int> (1150, 644));
    EXPECT_EQ (
        heldContentSize ({1150, 643}, {1150, 644}, 1304.0 / 730.0, computeWindowLimits (1280, 800, 1304, 730, true)),
        juce::Point<int> (1150, 643));
}

// sized returns a corrected size for a size out of shape that it has not just answered, and
// nothing for a size in shape.
TEST (WindowLimitsTest, theShapeIsPutRightOnceForEachSizeAndNeverFoughtOver)
{
    const auto limits = computeWindowLimits (1920, 1080, 773, 396, false);
    const double aspect = 773.0 / 396.0;
    ShapeHold hold;
    const juce::Point<int> page{773, 396};
    EXPECT_FALSE (hold.sized (page, page, aspect, limits)) << "in shape";

    // 1073 x 446 is far from the ratio (1073 wide wants about 550 high), so a corrected size comes
    // back.
    const auto squeezed = hold.sized ({1073, 446}, page, aspect, limits);
    ASSERT_TRUE (squeezed);
    // The same out-of-shape size coming back after the correction is taken as the window manager's
    // last word, so it is not asked for again.
    EXPECT_FALSE (hold.sized ({1073, 446}, *squeezed, aspect, limits)) << "the window manager gave it again: let be";

    // A window manager that never gives a size in shape is asked a few times at most.
    int asked = 0;
    // Twenty sizes in a row, each out of shape, as from a window manager that keeps refusing. At
    // most three of them may be answered with a correction.
    for (int height = 400; height < 420; ++height)
        asked += hold.sized ({1100, height}, {1073, 446}, aspect, limits) ? 1 : 0;
    EXPECT_LE (asked, 3);

    // A size in shape ends that; the next wrong one is put right again.
    EXPECT_FALSE (hold.sized ({1546, 792}, {1100, 419}, aspect, limits));
    // After 1546 x 792, which is in shape, the hold starts afresh and corrects 1700 x 500.
    EXPECT_TRUE (hold.sized ({1700, 500}, {1546, 792}, aspect, limits));
}

namespace
{
    /** One thing that happens to the monitor watch, and what it answers. */
    struct WatchEvent
    {
        // seen and due go through the watch and answer a Step. noted only tells the watch the size
        // the limits were computed for.
        enum Kind
        {
            seen,  // the displays were read afresh, the window moved or came back
            due,   // the second since a change was first seen has passed
            noted, // the limits were computed (for width x height; it answers nothing)
        } kind;
        bool minimised = false;
        int width = 0, height = 0;
        // Left out in most events, so those expect nothing. It is not read for noted.
        MonitorWatch::Step answer = MonitorWatch::Step::nothing;
        // Defaults to true. Only the story of a window out of reach sets it to false.
        bool inReach = true; // seen: whether the user can take the window by its title bar
    };

    struct WatchStory
    {
        const char* name;
        std::vector<WatchEvent> events; // on a watch that noted 1920 x 1080
    };
} // namespace

// A change that is seen gets applySoon once, and later sightings are absorbed until due answers
// apply. Once the new size is noted, neither due nor the same size seen again answers anything.
// While minimised, seen and due answer nothing, and a change whose second ran out meanwhile is
// applied by the first seen after the window comes back.
TEST (WindowLimitsTest, theMonitorWatchAppliesAChangeASecondAfterItWasFirstSeenAndNothingWhileMinimised)
{
    using Step = MonitorWatch::Step;
    using E = WatchEvent;
    const std::vector<WatchStory> stories{
        {"the same size is no change", {{E::seen, false, 1920, 1080, Step::nothing}, {E::due, false}}},
        {"a change waits its second, whatever is seen meanwhile",
         {{E::seen, false, 1440, 875, Step::applySoon},
          {E::seen, false, 1440, 875},
          {E::seen, false, 1280, 800},
          {E::due, false, 0, 0, Step::apply},
          {E::noted, false, 1280, 800},
          {E::due, false},
          {E::seen, false, 1280, 800}}},
        {"nothing is seen while minimised; the change is seen when the window comes back",
         {{E::seen, true, 1440, 875},
          {E::due, true},
          {E::seen, false, 1440, 875, Step::applySoon},
          {E::due, false, 0, 0, Step::apply}}},
        {"a second that runs out while minimised is applied when the window comes back",
         {{E::seen, false, 1440, 875, Step::applySoon},
          {E::due, true},
          {E::seen, true, 1440, 875},
          {E::seen, false, 1440, 875, Step::apply},
          {E::noted, false, 1440, 875},
          {E::due, false},
          {E::seen, false, 1440, 875}}},
        {"a window out of the user's reach is followed as a change, on a monitor of the same size too",
         {{E::seen, true, 1920, 1080, Step::nothing, false},
          {E::seen, false, 1920, 1080, Step::applySoon, false},
          {E::seen, false, 1920, 1080, Step::nothing, false},
          {E::due, false, 0, 0, Step::apply},
          {E::seen, false, 1920, 1080}}},
        {"new limits noted meanwhile (another page) still leave the change to be applied",
         {{E::seen, false, 1440, 875, Step::applySoon},
          {E::noted, false, 1440, 875},
          {E::due, false, 0, 0, Step::apply}}},
    };
    for (const auto& story : stories)
    {
        MonitorWatch watch;
        // Every story starts from limits noted for 1920 x 1080, so seeing that size, in reach, is
        // no change.
        watch.noted (1920, 1080);
        for (std::size_t i = 0; i < story.events.size(); ++i)
        {
            const auto& e = story.events[i];
            SCOPED_TRACE (std::string (story.name) + ", event " + std::to_string (i + 1));
            // noted answers nothing to compare, so only seen and due are checked against the
            // expected step.
            if (e.kind == E::noted)
                watch.noted (e.width, e.height);
            else
                EXPECT_EQ (e.kind == E::seen ? watch.seen (e.minimised, e.width, e.height, e.inReach)
                                             : watch.due (e.minimised),
                           e.answer);
        }
    }
}

namespace
{
    /** The menu as lines: "id text", "[header]" or "---". */
    std::vector<std::string> linesOf (const juce::PopupMenu& menu)
    {
        // One line per item, in menu order, with disabled and ticked marks added so the expected
        // lines catch a wrong state as well as a wrong item.
        std::vector<std::string> lines;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                lines.push_back ("---");
            else if (item.isSectionHeader)
                lines.push_back ("[" + item.text.toStdString() + "]");
            else
                lines.push_back (std::to_string (item.itemID) + " " + item.text.toStdString() +
                                 (item.isEnabled ? "" : " (disabled)") + (item.isTicked ? " (ticked)" : ""));
        }
        return lines;
    }
} // namespace

// The argument chooses the families: per the rows, 1 gives Kordan 2, 2 gives Kordan 6 and 3 gives
// both, Kordan 6 first. Each menu opens with item 8, whose text is blank, and ends with a
// separator and item 4 Quit. With no family the header is the program's name and no show item
// appears.
TEST (StatusMenuTest, offersEachFamilyPresentAndAlwaysQuit)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ (linesOf (SorvikTray::makeMenu (0)), (Lines{"8  ", "[SORVIK TONVANE]", "---", "4 Quit"}));
    EXPECT_EQ (linesOf (SorvikTray::makeMenu (2)), (Lines{"8  ", "[KORDAN 6]", "1 Show mixer panel", "---", "4 Quit"}));
    EXPECT_EQ (linesOf (SorvikTray::makeMenu (1)), (Lines{"8  ", "[KORDAN 2]", "2 Show mixer panel", "---", "4 Quit"}));
    EXPECT_EQ (linesOf (SorvikTray::makeMenu (3)), (Lines{"8  ", "[KORDAN 6]", "1 Show mixer panel", "---",
                                                          "[KORDAN 2]", "2 Show mixer panel", "---", "4 Quit"}));
}

// whyItEnds gets what was lacking and the value of DISPLAY. An unset or empty variable gives the
// same text, naming the framework's default ":0.0", while a set value is quoted as named by
// DISPLAY. Each text must open with the same lead and contain the row's phrase, so only the part
// that changes is pinned.
TEST (NoDisplayTextTest, namesTheDisplayTriedTheFrameworksDefaultWhereDisplayNamesNone)
{
    using displayCheck::Lack;
    const juce::String unnamed =
        "none is named: DISPLAY is not set, and the default display \":0.0\" could not be opened";
    const struct
    {
        // The value of DISPLAY handed in, or nullptr when the variable is unset.
        const char* variable;
        Lack lack;
        juce::String said;
    } cases[] = {
        {nullptr, Lack::notOpened, unnamed},
        {"", Lack::notOpened, unnamed},
        {":99", Lack::notOpened, "display \":99\" (named by DISPLAY) could not be opened"},
        {"host:3.0", Lack::notOpened, "display \"host:3.0\" (named by DISPLAY) could not be opened"},
        {":7", Lack::noColours, "with 16, 24 or 32-bit colour, and display \":7\" offers none"},
        {nullptr, Lack::noColours, "display \":0.0\" offers none"},
        {":5", Lack::silent,
         "display \":5\" (named by DISPLAY) does not answer: it took the connection, but has said nothing for 10 "
         "seconds"},
        {nullptr, Lack::silent, "DISPLAY is not set, and the default display \":0.0\" does not answer"},
    };
    for (const auto& c : cases)
    {
        // The lack and the variable are passed in that order, and each row's phrase only has to
        // appear somewhere in the text.
        const auto text = displayCheck::whyItEnds (c.lack, c.variable);
        EXPECT_TRUE (text.startsWith ("Tonvane needs a graphical display")) << text;
        EXPECT_TRUE (text.contains (c.said)) << text;
    }
}
} // namespace sorvik
