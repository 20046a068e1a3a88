/*
 * Tests a popup window that puts a content component under a title bar it draws itself. The tests
 * cover its size following the content, its close button, where it opens, and how closing hides it
 * at once but deletes it, with its content, later from the message loop. The fixture opens every
 * popup through open(), which records a SafePointer, so TearDown deletes whatever a test left open
 * and then pumps messages so queued deletions run before UiTest tears down. Content sets a flag in
 * its destructor, which lets a test see that the window deleted its content. Each test is skipped
 * when there is no primary display.
 */
#include "WidgetTestSupport.h"

#include "ui/widgets/PopupWindow.h"

namespace sorvik::test
{
namespace
{
    using component::PopupWindow;

    /** Content that reports its own deletion. */
    struct Content : juce::Component
    {
        // The flag is held by reference, so the bool passed in must outlive this component; tests
        // pass the fixture's contentDeleted or a local of their own.
        explicit Content (bool& deletedFlag, int width = 300, int height = 200)
            : deleted (deletedFlag)
        {
            setSize (width, height);
        }
        ~Content() override { deleted = true; }
        bool& deleted;
    };

    class PopupWindowTest : public UiTest
    {
    protected:
        void SetUp() override
        {
            // The check comes before UiTest::SetUp, so a run without a display is skipped rather
            // than failing when the first window is created.
            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                GTEST_SKIP() << "needs a display (run under xvfb-run)";
            UiTest::SetUp();
        }

        void TearDown() override
        {
            // A SafePointer to a window that was already deleted gives null, and deleting null
            // does nothing, so only windows still open are deleted here.
            for (auto& window : windows)
                delete window.getComponent();
            // Deletions that a dismissed window queued run here, while the fixture still exists;
            // the last test relies on such a deletion finding nothing left.
            pumpMessages();
            UiTest::TearDown();
        }

        /** Opens a popup that the test may lose track of: whatever is left is deleted at the end. */
        PopupWindow* open (std::unique_ptr<juce::Component> content, bool closeButton = true)
        {
            // The window takes ownership of the content; "Settings" is the name the first test
            // checks.
            auto* window = new PopupWindow ("Settings", std::move (content), closeButton);
            windows.emplace_back (window);
            return window;
        }

        // Each SafePointer clears itself when its window is deleted, so this list never holds a
        // dangling pointer.
        std::vector<juce::Component::SafePointer<PopupWindow>> windows;
        bool contentDeleted = false;
    };

    TEST_F (PopupWindowTest, TakesItsContentsSizeUnderItsOwnTitleBarAndCannotBeResized)
    {
        auto* content = new Content (contentDeleted, 320, 240);
        // The raw pointer is kept before ownership moves, so it can be compared with
        // getContentComponent().
        auto* window = open (std::unique_ptr<juce::Component> (content));
        EXPECT_TRUE (window->isVisible());
        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_FALSE (window->isUsingNativeTitleBar());
        EXPECT_FALSE (window->isResizable());
        EXPECT_EQ (window->getContentComponent(), content);
        EXPECT_EQ (window->getContentComponent()->getBounds().getWidth(), 320);
        EXPECT_EQ (window->getContentComponent()->getBounds().getHeight(), 240);

        // For example, content of 400 x 100 gives a window 400 plus the left and right border
        // wide, and 100 plus the top and bottom border high.
        content->setSize (400, 100); // the window follows its content, with its title bar above it
        const auto frame = window->getContentComponentBorder();
        EXPECT_EQ (window->getContentComponent()->getBounds().getWidth(), 400);
        EXPECT_EQ (window->getWidth(), 400 + frame.getLeftAndRight());
        EXPECT_EQ (window->getHeight(), 100 + frame.getTopAndBottom());
        // The top border is the title bar's height plus a strip as thick as the bottom border.
        EXPECT_EQ (frame.getTop(), window->getTitleBarHeight() + frame.getBottom());
        EXPECT_EQ (window->getName(), "Settings");
    }

    TEST_F (PopupWindowTest, ItsTitleBarShowsACloseButtonWhenAskedAndNoOtherButton)
    {
        // The second window gets a flag of its own, so its deletion cannot set contentDeleted.
        bool unused = false;
        auto* withButton = open (std::make_unique<Content> (contentDeleted), true);
        auto* withoutButton = open (std::make_unique<Content> (unused), false);
        EXPECT_NE (withButton->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton, 0);
        EXPECT_EQ (withoutButton->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton, 0);
        for (auto* window : {withButton, withoutButton})
        {
            // Drawn by the window itself: a window manager puts more buttons on a title bar of its own.
            EXPECT_FALSE (window->isUsingNativeTitleBar());
            EXPECT_EQ (window->getMinimiseButton(), nullptr);
            EXPECT_EQ (window->getMaximiseButton(), nullptr);
        }
        ASSERT_NE (withButton->getCloseButton(), nullptr);
        EXPECT_TRUE (withButton->getCloseButton()->isShowing());
        EXPECT_EQ (withoutButton->getCloseButton(), nullptr);

        // The SafePointer is taken before the click because the click may delete the window, which
        // would leave withButton dangling.
        juce::Component::SafePointer<PopupWindow> closing = withButton;
        // Usable also while another window is the active one (as here, where the window opened last is).
        EXPECT_TRUE (withButton->getCloseButton()->isEnabled());
        withButton->getCloseButton()->triggerClick();
        EXPECT_TRUE (pumpUntil ([&closing] { return closing.getComponent() == nullptr; })) << "its close button acts";
    }

    TEST_F (PopupWindowTest, AWindowWithoutACloseButtonIsNotClosedByTheWindowManager)
    {
        juce::Component::SafePointer<PopupWindow> window = open (std::make_unique<Content> (contentDeleted), false);
        // With no close button, the window manager's request is ignored: the window stays visible,
        // undismissed, and its content alive.
        window->userTriedToCloseWindow(); // the window manager's close (Alt+F4)
        pumpMessages();
        ASSERT_NE (window.getComponent(), nullptr);
        EXPECT_TRUE (window->isVisible());
        EXPECT_FALSE (window->isDismissed());
        EXPECT_FALSE (contentDeleted);

        window->dismiss(); // its content or its owner ends it
        EXPECT_TRUE (pumpUntil ([&window] { return window.getComponent() == nullptr; }));
    }

    TEST_F (PopupWindowTest, OpensCentredOnTheScreenWhenNoWindowIsActive)
    {
        // This is a precondition: with an active window, the popup would centre on that window
        // instead of on the screen.
        ASSERT_EQ (juce::TopLevelWindow::getActiveTopLevelWindow(), nullptr);
        auto* window = open (std::make_unique<Content> (contentDeleted, 300, 200));
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        // A tolerance of 1 pixel allows for rounding when centring.
        EXPECT_NEAR (window->getScreenBounds().getCentreX(), screen.getCentreX(), 1);
        EXPECT_NEAR (window->getScreenBounds().getCentreY(), screen.getCentreY(), 1);
    }

    TEST_F (PopupWindowTest, OpensCentredOnTheActiveWindow)
    {
        // No title-bar buttons (0), and the window is added to the desktop at once.
        juce::DocumentWindow main ("Main", juce::Colours::black, 0, true);
        main.setBounds (40, 50, 600, 400);
        main.setVisible (true);
        main.toFront (true);
        // Some displays never activate a window; the test is then skipped rather than failed.
        if (! pumpUntil ([&main] { return main.isActiveWindow(); }))
            GTEST_SKIP() << "the display gives no window the focus";

        auto* window = open (std::make_unique<Content> (contentDeleted, 300, 200));
        EXPECT_EQ (window->getScreenBounds().getCentre(), main.getScreenBounds().getCentre());
    }

    TEST_F (PopupWindowTest, ClosingHidesTheWindowAtOnceAndDeletesItWithItsContentFromTheMessageLoop)
    {
        juce::Component::SafePointer<PopupWindow> window = open (std::make_unique<Content> (contentDeleted));

        // Called directly, as the close button would call it.
        window->closeButtonPressed();
        ASSERT_NE (window.getComponent(), nullptr) << "not deleted inside its own callback";
        EXPECT_FALSE (window->isVisible());
        EXPECT_TRUE (window->isDismissed());
        // Pressing again on a window that is already dismissed must not queue a second deletion.
        window->closeButtonPressed(); // a second press changes nothing

        EXPECT_TRUE (pumpUntil ([&window] { return window.getComponent() == nullptr; }));
        EXPECT_TRUE (contentDeleted);
    }

    TEST_F (PopupWindowTest, AButtonInsideTheWindowMayCloseIt)
    {
        struct WizardPage : Content
        {
            using Content::Content;
            juce::TextButton finish{"Finish"};
        };
        auto content = std::make_unique<WizardPage> (contentDeleted);
        auto& finish = content->finish;
        content->addAndMakeVisible (finish);
        juce::Component::SafePointer<PopupWindow> window = open (std::move (content));
        // The lambda copies the SafePointer. The click runs inside the window's own content, so
        // the deletion must wait for the message loop rather than destroy the button while its
        // callback runs.
        finish.onClick = [window] { window->dismiss(); };

        click (finish);
        EXPECT_TRUE (pumpUntil ([&window] { return window.getComponent() == nullptr; }));
        EXPECT_TRUE (contentDeleted);
    }

    TEST_F (PopupWindowTest, AWindowDeletedByItsOwnerBeforeTheLoopRunsIsNotDeletedAgain)
    {
        auto* window = open (std::make_unique<Content> (contentDeleted));
        window->dismiss();
        // The owner deletes the window at once after dismissing it, and the content goes with it
        // without any message loop running.
        delete window;
        EXPECT_TRUE (contentDeleted);
        pumpMessages(); // the deferred deletion finds nothing left to delete
    }
} // namespace
} // namespace sorvik::test
