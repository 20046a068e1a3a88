/*
 * Tests WizardFrame's page switching and Back history, its layout bands, the notices on its
 * information bar, and how a PageBinder page reads and writes values by path. TestFrame builds a
 * CountedPage for numbers 0 to 8 and an empty PageView for any other number. Its `built` and
 * `alive` counters show when pages are created and destroyed. Each test gets a fresh look and feel
 * as the default, and a Root whose tree stays empty unless the test fills it.
 */
#include "surface/wizard/WizardFrame.h"
#include "surface/wizard/Notice.h"
#include "surface/wizard/PageBinder.h"
#include "tree/TreeSupport.h"
#include "ui/LookAndFeel.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace sorvik;
using namespace sorvik::component;
using namespace sorvik::component::wizard;

/** A page that binds the paths it is given and counts the pages alive. */
class CountedPage : public WizardPage, public PageBinder
{
public:
    // Only page 4 has a subtitle; the layout test uses it, and page 5 checks that an empty
    // subtitle is left off.
    CountedPage (int n, int& alive, ref::Paths paths = {})
        : WizardPage ({}, "Page " + juce::String (n), n == 4 ? "with a subtitle" : "")
        , PageBinder (std::move (paths))
        , number (n)
        , pagesAlive (alive)
    {
        // `pagesAlive` refers to the frame's `alive` counter, so every page the frame still holds
        // counts as one.
        ++pagesAlive;
    }
    ~CountedPage() override { --pagesAlive; }

    // Only places the title; the remaining area is not used by these pages.
    void resized() override { placeTitleAndGetRemainingArea(); }

    const int number;
    int& pagesAlive;
};

/** A tree root and nothing else. */
struct Root : DeviceRoot
{
    const tree::TreeData& getTreeData() const override { return data; }
    tree::TreeData data;
};

/** A wizard of pages 0 to 8, page 0 without the Back button; every other number has no page. */
class TestFrame : public WizardFrame
{
public:
    // The size is set before the first page is shown, so page 0 is built in a frame at the
    // wizard's 945 by 593 size.
    TestFrame (DeviceRoot& root, ref::Identity* parent = nullptr)
        : WizardFrame (root, parent, false)
    {
        setSize (945, 593);
        switchToCurrentView();
    }

    // Throws `std::bad_cast` if the current panel is not a CountedPage.
    int shown() const { return dynamic_cast<CountedPage&> (*getCurrentPanel()).number; }

    int alive = 0;
    int built = 0;
    std::map<int, ref::Paths> paths;

protected:
    PageView buildPage (int page) override
    {
        // An empty PageView means "no page here". The tests show that switching to such a number
        // leaves the current page, and the history, unchanged.
        if (page < 0 || page > 8)
            return {};
        ++built;
        // The second member hides Back on page 0. `paths[page]` inserts empty Paths for pages the
        // test gave none.
        return {std::make_unique<CountedPage> (page, alive, paths[page]), page != 0};
    }
};

struct WizardFrameTest : ::testing::Test
{
    WizardFrameTest() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    // The destructor body runs before the `lookAndFeel` member is destroyed, so the default is
    // cleared while the object still exists.
    ~WizardFrameTest() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    TNLookAndFeel lookAndFeel;
    Root root;
};

TEST_F (WizardFrameTest, backRetracesExactlyThePagesShownAcrossSkippedOnes)
{
    TestFrame frame (root);
    EXPECT_EQ (frame.shown(), 0);
    EXPECT_FALSE (frame.backButton.isVisible()) << "no way back from the first page";

    // The history records each page that is left. The steps shown are 0 to 3, then 4, then 7, so
    // the history is {0, 3, 4} and not the pages passed over.
    frame.switchToView (3);
    frame.switchToViewByOffset (5); // any offset moves one page on
    frame.switchToView (7);         // 5 and 6 skipped
    EXPECT_EQ (frame.shown(), 7);
    EXPECT_EQ (frame.getHistory(), (std::vector<int>{0, 3, 4}));
    EXPECT_TRUE (frame.backButton.isVisible());

    for (int expected : {4, 3, 0})
    {
        frame.onBackButtonClicked();
        EXPECT_EQ (frame.shown(), expected);
        EXPECT_EQ (frame.getCurrentPage(), expected);
    }
    EXPECT_TRUE (frame.getHistory().empty());
    EXPECT_FALSE (frame.backButton.isVisible());

    // With an empty history, Back stays on page 0, and page 0 is the only page left alive.
    frame.onBackButtonClicked(); // with nothing to go back to, page 0 again
    EXPECT_EQ (frame.shown(), 0);
    EXPECT_EQ (frame.alive, 1) << "every switch deletes the page it leaves";
}

TEST_F (WizardFrameTest, thePageShownOrANumberWithoutAPageChangesNothing)
{
    TestFrame frame (root);
    frame.switchToView (2);
    const int built = frame.built;
    auto* page = frame.getCurrentPanel();

    frame.switchToView (2);
    EXPECT_EQ (frame.built, built) << "not rebuilt";
    EXPECT_EQ (frame.getCurrentPanel(), page);

    // The number 42 has no page, so page 2 stays on and nothing is added to the history. The
    // offsets then go 3, 4 and on to 8.
    frame.switchToView (42);
    frame.switchToViewByOffset (1);
    frame.switchToViewByOffset (1);
    EXPECT_EQ (frame.getCurrentPage(), 4);
    frame.switchToViewByOffset (1);
    frame.switchToViewByOffset (1);
    frame.switchToViewByOffset (1);
    frame.switchToViewByOffset (1);
    // From 8 the next number, 9, has no page, so the frame stays on 8 and 8 is not pushed.
    frame.switchToViewByOffset (1); // 9 has no page
    EXPECT_EQ (frame.getCurrentPage(), 8);
    EXPECT_EQ (frame.shown(), 8);
    EXPECT_EQ (frame.getHistory(), (std::vector<int>{0, 2, 3, 4, 5, 6, 7}));
}

TEST_F (WizardFrameTest, frameAndPagesLayOutTheirBandsAsTheWizardPicturesDo)
{
    TestFrame frame (root);
    frame.switchToView (4);
    auto& page = dynamic_cast<CountedPage&> (*frame.getCurrentPanel());

    // The numbers follow from the 945 by 593 frame. The bar's band runs from y 569, 23 high, so it
    // ends at 592. The title takes 100 px, and the page's remaining area spans y 100 to 495.
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 0, 945, 593));
    EXPECT_EQ (frame.backButton.getX(), 30);
    EXPECT_EQ (frame.backButton.getY(), 37);
    EXPECT_EQ (frame.backButton.getHeight(), 26);
    EXPECT_EQ (frame.informationBar.getBounds(), juce::Rectangle<int> (10, 569, 935, 23));
    EXPECT_EQ (page.getTitleLabel().getBounds(), juce::Rectangle<int> (0, 0, 945, 100));
    EXPECT_EQ (page.getSubtitleLabel().getBounds(), juce::Rectangle<int> (0, 135, 945, 25));
    EXPECT_EQ (page.placeTitleAndGetRemainingArea(), juce::Rectangle<int> (0, 100, 945, 395));

    frame.switchToView (5);
    auto& plain = dynamic_cast<CountedPage&> (*frame.getCurrentPanel());
    EXPECT_EQ (plain.getSubtitleLabel().getParentComponent(), nullptr) << "an empty subtitle stays off the page";
    // A lower child index is painted first, so the page is drawn behind Back.
    EXPECT_LT (frame.getIndexOfChildComponent (&plain), frame.getIndexOfChildComponent (&frame.backButton))
        << "the page lies behind the Back button";
}

TEST_F (WizardFrameTest, aWarningStaysAcrossPagesWrapsInsideTheWindowAndGoesWhenCleared)
{
    TestFrame frame (root);
    auto& bar = frame.informationBar;
    EXPECT_FALSE (bar.isVisible());

    showWarning (bar, "No signal detected! Please repeat measurement.");
    EXPECT_TRUE (bar.isVisible());
    EXPECT_TRUE (bar.warningIcon.isVisible());
    EXPECT_FALSE (bar.infoIcon.isVisible());
    // A one-line warning keeps the bar at its base `barHeight`.
    EXPECT_EQ (bar.getHeight(), bar.barHeight);

    frame.switchToView (1);
    EXPECT_TRUE (bar.isVisible()) << "the bar belongs to the frame";

    const juce::String longText = juce::String::repeatedString ("The interface did not answer. ", 6);
    showWarning (bar, longText);
    EXPECT_GT (bar.getHeight(), bar.barHeight) << "a long text takes more lines";
    // The bar grows upwards, keeping its bottom at 592 (569 + 23).
    EXPECT_EQ (bar.getBottom(), 569 + 23) << "growing upwards";
    EXPECT_LE (bar.getRight(), frame.getWidth());
    EXPECT_LE (bar.messageLabel.getRight(), bar.getWidth());
    const auto font = bar.messageLabel.getFont();
    // Lines are the label's inner height divided by the font height rounded up. For example, a 60
    // px label with a 4 px border and a 14.2 px font gives (60 - 4) / 15 = 3 lines.
    const int lines = (bar.messageLabel.getHeight() - bar.messageLabel.getBorderSize().getTopAndBottom()) /
                      (int)std::ceil (font.getHeight());
    // A loose check: it ignores the space lost at line breaks, so it only shows the text is not
    // cut to a single line.
    EXPECT_GE ((float)(lines * bar.messageLabel.getWidth()), font.getStringWidthFloat (longText))
        << "the lines hold the whole text";

    clearNotice (bar);
    EXPECT_FALSE (bar.isVisible());
    EXPECT_TRUE (bar.messageLabel.getText().isEmpty());
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (10, 569, 935, 23));
}

TEST_F (WizardFrameTest, theWaitingNoticeNeverTakesAWarningsPlaceNorTakesOneAway)
{
    TestFrame frame (root);
    auto& bar = frame.informationBar;
    const juce::String clipping = "Clipping detected! Please repeat measurement.";
    // Each case gives the text shown while waiting and the text left after `end`. A warning,
    // whether given before or during the wait, takes priority over the waiting text and outlives
    // it.
    const struct
    {
        const char* what;
        bool warningBefore, warningMeanwhile;
        juce::String shown, afterEnd;
    } cases[] = {
        {"an empty bar", false, false, waitingText(), ""},
        {"a warning before", true, false, clipping, clipping},
        {"a warning meanwhile", false, true, clipping, clipping},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        clearNotice (bar);
        if (c.warningBefore)
            showWarning (bar, clipping);
        WaitingNotice waiting;
        // The countdown ends at time 0 and is still running `graceMs` later, the point at which
        // the waiting text would appear.
        waiting.countdownEnded (0);
        waiting.stillRunning (bar, WaitingNotice::graceMs);
        if (c.warningMeanwhile)
            showWarning (bar, clipping);
        EXPECT_EQ (bar.messageLabel.getText(), c.shown);
        EXPECT_EQ (bar.infoIcon.isVisible(), ! c.warningBefore && ! c.warningMeanwhile);
        waiting.end (bar);
        EXPECT_EQ (bar.messageLabel.getText(), c.afterEnd);
        EXPECT_EQ (bar.isVisible(), c.afterEnd.isNotEmpty());
    }
}

TEST_F (WizardFrameTest, pagesFindTheirValuesByPathAndAnUnboundPathReadsNothing)
{
    tree_testing::Memory memory;
    root.data.root = tree_testing::makeSampleTree (memory);
    ref::Identity main (ref::Path (id::Main, false));
    TestFrame frame (root, &main);
    const juce::Identifier missing ("Missing");
    // Indexes: 0 is the empty path, 1 phantom power, 2 volume, 3 a name not in the tree, and 4
    // volume again, so the lookups below can show which duplicate wins.
    frame.paths[1] = ref::Paths{ref::Path{}, id::Input1 / id::PhantomPower, id::Input1 / id::Volume,
                                id::Input1 / missing, id::Input1 / id::Volume};
    frame.switchToView (1);
    auto& page = dynamic_cast<CountedPage&> (*frame.getCurrentPanel());

    // Volume is bound at both 2 and 4, and the lookup returns index 2's value.
    EXPECT_EQ (page.findBoundValue (id::Input1 / id::Volume), &page.getProperty (2)->getValueObject())
        << "the first index of the path";
    // 5.0 is the volume the sample tree starts with.
    EXPECT_EQ (page.readDouble (id::Input1 / id::Volume), 5.0);
    EXPECT_FALSE (page.read (ref::Path{}).has_value()) << "the empty path binds nothing";

    EXPECT_TRUE (page.write (id::Input1 / id::PhantomPower, true));
    EXPECT_TRUE (memory.phantom);
    EXPECT_TRUE (page.readBool (id::Input1 / id::PhantomPower));

    const int sets = memory.sets;
    // Writing through a path with no property fails without any set reaching the memory; reads of
    // it give false and 0.0.
    EXPECT_FALSE (page.write (id::Input1 / missing, 3));
    EXPECT_EQ (memory.sets, sets);
    EXPECT_FALSE (page.readBool (id::Input1 / missing));
    EXPECT_EQ (page.readDouble (id::Input1 / missing), 0.0);
    EXPECT_EQ (page.pathOf (page.getProperty (1)->getValueObject()), id::Input1 / id::PhantomPower);
}
} // namespace
