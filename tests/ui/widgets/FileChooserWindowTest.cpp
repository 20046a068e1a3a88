/*
 * Tests the modal file chooser by building a temporary folder that holds a subfolder, one file
 * matching "*.dfu" and one that does not, then driving a window over it with keys, clicks, typed
 * paths and direct calls. Each case calls open(), which deletes any earlier window and clears the
 * recorded answers. The window reports a choice through a callback that appends the chosen path's
 * bytes to answers. answer() pumps messages until the window has gone and exactly one answer came,
 * so a cancel reads as an empty string and a choice as the full path. listed() and rowOf() wait
 * for the folder listing to finish before reading entries or rows.
 */
#include "WidgetTestSupport.h"

#include "helpers/Components.h"
#include "helpers/ThreadsRefused.h"
#include "ui/widgets/FileChooserWindow.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <sys/stat.h>

namespace sorvik::test
{
namespace
{
    using component::FileChooserWindow;
    using platform::NativePath;

    /** Makes a file by the bytes of its path, which need not be UTF-8. */
    void makeFile (const NativePath& path)
    {
        // The path's own bytes go straight to fopen, so names that are not UTF-8 reach the disk
        // unchanged; if the open fails nothing is written and no error is raised.
        if (auto* f = std::fopen (path.c_str(), "w"))
        {
            std::fputs ("firmware", f);
            std::fclose (f);
        }
    }

    /** HOME names another folder while it lives. */
    class HomeFolder
    {
    public:
        // The third argument of setenv is 1, so an existing HOME is overwritten rather than kept.
        explicit HomeFolder (const NativePath& folder)
        {
            if (const auto* home = std::getenv ("HOME"))
                before = home;
            ::setenv ("HOME", folder.c_str(), 1);
        }
        // Restores HOME, or removes it if it was unset, so later tests see the environment they
        // started with.
        ~HomeFolder()
        {
            if (before)
                ::setenv ("HOME", before->c_str(), 1);
            else
                ::unsetenv ("HOME");
        }
        // Copying is deleted so that exactly one object restores HOME.
        HomeFolder (const HomeFolder&) = delete;
        HomeFolder& operator= (const HomeFolder&) = delete;

    private:
        // Empty when HOME was unset at construction, which makes the destructor unset it rather
        // than set it to an empty value.
        std::optional<std::string> before;
    };

    class FileChooserWindowTest : public UiTest
    {
    protected:
        void SetUp() override
        {
            // Skips before the base set-up runs, so no window or folder is made without a display.
            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                GTEST_SKIP() << "needs a display (run under xvfb-run)";
            UiTest::SetUp();
            // "sub" and "kordan6.dfu" are the only entries the "*.dfu" filter lets through, which
            // is why the listings below start with "sub kordan6.dfu" and "notes.txt" never shows.
            folder.createDirectory();
            folder.getChildFile ("sub").createDirectory();
            folder.getChildFile ("kordan6.dfu").replaceWithText ("firmware");
            folder.getChildFile ("notes.txt").replaceWithText ("notes");
        }

        void TearDown() override
        {
            // The safe pointer is null if the window has already deleted itself, and deleting null
            // does nothing.
            delete window.getComponent();
            // Lets messages queued for the deleted window run before its folder is removed.
            pumpMessages();
            // Also what the framework cannot name.
            std::filesystem::remove_all (folder.getFullPathName().toStdString());
            UiTest::TearDown();
        }

        FileChooserWindow& open()
        {
            // Only one modal chooser exists at a time; answers from an earlier window must not
            // count for this one.
            delete window.getComponent();
            answers.clear();
            // Title, starting folder and wildcard; the callback records the bytes, not the shown
            // text, so non-UTF-8 names can be compared exactly.
            window = new FileChooserWindow ("Select firmware file...", folder, "*.dfu",
                                            [this] (const NativePath& f) { answers.push_back (f.bytes()); });
            return *window;
        }

        /** The bytes of the one answer once the window has gone; nothing while it is open, or after more than one. */
        std::optional<std::string> answer()
        {
            // Waits for both the window to go and an answer to arrive, in whichever order they
            // happen.
            pumpUntil ([this] { return window == nullptr && ! answers.empty(); });
            // One more pump lets a second, late callback land, so the size check below catches a
            // choice reported twice.
            pumpMessages();
            if (window != nullptr || answers.size() != 1)
                return std::nullopt;
            return answers.front();
        }

        /** The names listed, in the list's order, once the folder has been read. */
        juce::StringArray listed (FileChooserWindow& w)
        {
            auto& browser = w.getBrowser();
            // A listing that never ends records a failure here but still returns whatever entries
            // exist.
            EXPECT_TRUE (pumpUntil ([&] { return ! browser.isListing(); }));
            juce::StringArray names;
            for (const auto& e : browser.getEntries())
                names.add (e.shown);
            return names;
        }

        /** The row showing the name, as the list draws it. */
        juce::Component& rowOf (FileChooserWindow& w, const juce::String& shown)
        {
            const auto names = listed (w);
            auto& list = w.getBrowser().getList();
            // indexOf gives -1 for a name not listed; the calls below still run with -1, and the
            // check after them throws.
            const auto row = names.indexOf (shown);
            // Rows scrolled out of view have no component, so the row is brought on screen before
            // the lookup at its centre.
            list.scrollToEnsureRowIsOnscreen (row);
            auto* c = list.getComponentAt (list.getRowPosition (row, true).getCentre());
            // Throws rather than asserting because the function must return a reference; the test
            // framework reports the exception as a failure.
            if (row < 0 || c == nullptr)
                throw std::runtime_error ("no row " + shown.toStdString());
            return *c;
        }

        /** Gives the component the keyboard, once its window can take it. */
        static bool focusOn (juce::Component& c)
        {
            // Focus is requested again on each pump because the window may not accept it until it
            // is showing; false means the wait ran out.
            return pumpUntil (
                [&]
                {
                    c.grabKeyboardFocus();
                    return c.hasKeyboardFocus (false);
                });
        }

        /** The text in the file name box, which has the keyboard, then the key as the display delivers it. */
        void typeInFileNameBox (FileChooserWindow& w, const juce::String& text, int key)
        {
            auto& box = fileNameBox();
            // ASSERT_TRUE returns from this function early when focus never arrives, so no key is
            // sent to the wrong component.
            ASSERT_TRUE (focusOn (box));
            // Passing true sends the change notification, so the window reacts as it would to
            // typing.
            box.setText (text, true);
            // Sending the key through the peer routes it to the focused box like a real key event,
            // unlike calling keyPressed on the window.
            w.getPeer()->handleKeyPress (juce::KeyPress (key));
        }

        // Only valid while a window is open; window is dereferenced without a check.
        juce::TextEditor& fileNameBox() { return window->getBrowser().getFileNameBox(); }

        // A fresh Uuid per fixture keeps runs apart in the shared temporary directory.
        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("tonvane-chooser-" + juce::Uuid().toString());
        // Becomes null when the window deletes itself, which is how answer() tells the window has
        // gone.
        juce::Component::SafePointer<FileChooserWindow> window;
        std::vector<std::string> answers;
    };
} // namespace

TEST_F (FileChooserWindowTest, isAModalWindowWithTheProgramsTitleBarAndCloseButtonShowingFoldersAndMatchingFiles)
{
    auto& w = open();
    EXPECT_EQ (w.getName(), "Select firmware file...");
    EXPECT_TRUE (w.isCurrentlyModal());
    EXPECT_FALSE (w.isUsingNativeTitleBar());
    EXPECT_TRUE (component::hasCloseButton (w));
    EXPECT_EQ (w.getMinimiseButton(), nullptr);
    EXPECT_EQ (w.getMaximiseButton(), nullptr);

    // Folders come before files, and "notes.txt" is filtered out.
    EXPECT_EQ (listed (w).joinIntoString (" "), "sub kordan6.dfu");
}

TEST_F (FileChooserWindowTest, escapeTheCloseButtonTheWindowManagersCloseAndAnEndFromOutsideEachCancelItOnce)
{
    struct Case
    {
        const char* what;
        std::function<void (FileChooserWindow&)> request;
    };
    // Seven different ways to close the window; each must end it with the empty cancel answer.
    const Case cases[] = {
        {"Escape", [] (FileChooserWindow& w) { w.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }},
        {"Escape while the framework believes Alt held", [] (FileChooserWindow& w)
         { w.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0)); }},
        {"Escape in the file name box",
         [this] (FileChooserWindow& w) { typeInFileNameBox (w, "kordan6", juce::KeyPress::escapeKey); }},
        {"its close button", [] (FileChooserWindow& w) { w.getCloseButton()->triggerClick(); }},
        {"the window manager's close", [] (FileChooserWindow& w) { w.userTriedToCloseWindow(); }},
        {"Cancel", [] (FileChooserWindow& w) { w.getCancelButton().triggerClick(); }},
        {"the end of its modal state from outside", [] (FileChooserWindow& w) { w.exitModalState (0); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.request (open());
        // answer() returns nothing if the callback fired twice, so this also checks each way
        // cancels exactly once.
        EXPECT_EQ (answer(), "");
    }
}

TEST_F (FileChooserWindowTest, aFolderNoThreadCanBeMadeToReadIsSaidSoAndListedOnceOneCanBe)
{
    if (! ThreadsRefused::available())
        GTEST_SKIP() << "threads cannot be refused in this build";
    // What the list says in place of the folder's entries, where it says anything.
    const auto notice = [] (component::FolderBrowser& browser)
    {
        const auto* label = findComponent<juce::Label> (
            browser, [&] (juce::Label& l)
            { return l.isVisible() && browser.getList().getBounds().contains (l.getBounds().getCentre()); });
        return label != nullptr ? label->getText() : juce::String();
    };

    // Held in an optional so that reset() can end the refusals partway through the test; in_place
    // starts them before the window opens.
    std::optional<ThreadsRefused> refused (std::in_place);
    auto& w = open();
    auto& browser = w.getBrowser();
    // Opening must have tried to start a thread for the listing at least once.
    EXPECT_GT (refused->refusals(), 0);
    EXPECT_TRUE (w.isCurrentlyModal()) << "the window stays open: a name can be typed, or the choice cancelled";
    EXPECT_TRUE (browser.isListing());
    EXPECT_TRUE (browser.getEntries().empty());
    EXPECT_EQ (notice (browser), "The folder cannot be read just now. Tonvane tries again.");
    // A count that grows without any input shows the listing is retried on its own.
    const auto tried = refused->refusals();
    ASSERT_TRUE (pumpUntil ([&] { return refused->refusals() > tried; })) << "it is tried again";
    EXPECT_TRUE (browser.isListing());
    EXPECT_TRUE (answers.empty());

    // Once threads may start again, the next retry should list the folder and clear the notice.
    refused.reset();
    EXPECT_EQ (listed (w).joinIntoString (" "), "sub kordan6.dfu");
    EXPECT_EQ (notice (browser), "");
}

TEST_F (FileChooserWindowTest, opensWithTheKeyboardInItsFileNameBox)
{
    open();
    auto& box = fileNameBox();
    EXPECT_TRUE (pumpUntil ([&] { return box.hasKeyboardFocus (false); }));
}

TEST_F (FileChooserWindowTest, anExistingFileIsChosenByOpenByReturnOnItsNameAndByADoubleClick)
{
    const auto file = folder.getChildFile ("kordan6.dfu").getFullPathName().toStdString();
    struct Case
    {
        const char* what;
        std::function<void (FileChooserWindow&)> choose;
    };
    const Case cases[] = {
        {"Open",
         [this] (FileChooserWindow& w)
         {
             fileNameBox().setText ("kordan6.dfu", true);
             // Lets the typed name reach the window so the Open button's state is updated before
             // it is checked.
             pumpMessages();
             ASSERT_TRUE (w.getOpenButton().isEnabled());
             w.getOpenButton().triggerClick();
         }},
        {"Return on its name",
         [this] (FileChooserWindow& w) { typeInFileNameBox (w, "kordan6.dfu", juce::KeyPress::returnKey); }},
        {"a double click", [this] (FileChooserWindow& w) { test::doubleClick (rowOf (w, "kordan6.dfu")); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.choose (open());
        EXPECT_EQ (answer(), file);
    }

    // No file of that name, or a folder: Open stays off, and the window stays open without an answer.
    for (const char* name : {"missing.dfu", "sub"})
    {
        SCOPED_TRACE (name);
        auto& w = open();
        fileNameBox().setText (name, true);
        pumpMessages();
        EXPECT_FALSE (w.getOpenButton().isEnabled());
        // Calls chooseFile directly, bypassing the disabled button, to show the window itself
        // refuses a missing file or a folder.
        w.chooseFile (folder.getChildFile (name));
        pumpMessages();
        // The window is still open and no callback ran.
        EXPECT_NE (window, nullptr);
        EXPECT_TRUE (answers.empty());
    }
}

// Names on disk are bytes, which need not be UTF-8 (a file named in Latin-1 on another system).
TEST_F (FileChooserWindowTest, namesThatAreNotUtf8AreListedWithMarksAndChosenByTheirOwnBytes)
{
    const NativePath here (folder);
    // Each entry pairs the raw bytes written to disk with the UTF-8 text the list is expected to
    // show for them.
    const struct
    {
        const char* bytes;
        const char* shown;
    } names[] = {
        {"latin1-\xe9.dfu", "latin1-\xef\xbf\xbd.dfu"},
        {"bad-\xff\xfe.dfu", "bad-\xef\xbf\xbd\xef\xbf\xbd.dfu"},
        {"half-\xe2\x82.dfu", "half-\xef\xbf\xbd.dfu"},
    };
    for (const auto& n : names)
        makeFile (here.child (n.bytes));
    ::mkdir (here.child ("alt-\xe9").c_str(), 0755);
    makeFile (here.child ("alt-\xe9").child ("inner.dfu"));

    // Folders first, then files by name, with each unreadable byte run shown as a mark.
    EXPECT_EQ (listed (open()).joinIntoString (" | "),
               juce::String::fromUTF8 ("alt-\xef\xbf\xbd | sub | bad-\xef\xbf\xbd\xef\xbf\xbd.dfu | "
                                       "half-\xef\xbf\xbd.dfu | kordan6.dfu | latin1-\xef\xbf\xbd.dfu"));

    struct Way
    {
        const char* what;
        std::function<void (FileChooserWindow&, juce::Component& row)> choose;
    };
    const Way ways[] = {
        {"its row and Open",
         [] (FileChooserWindow& w, juce::Component& row)
         {
             test::click (row);
             ASSERT_TRUE (w.getOpenButton().isEnabled());
             w.getOpenButton().triggerClick();
         }},
        {"its row and Return",
         [] (FileChooserWindow& w, juce::Component& row)
         {
             test::click (row);
             // Return goes straight to the list rather than through the peer, after the click has
             // selected the row.
             w.getBrowser().getList().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
         }},
        {"a double click", [] (FileChooserWindow&, juce::Component& row) { test::doubleClick (row); }},
    };
    for (const auto& n : names)
        for (const auto& way : ways)
        {
            SCOPED_TRACE (std::string (n.shown) + " by " + way.what);
            auto& w = open();
            // The row is found by its shown text, but the answer must be the original bytes, not
            // the shown text encoded again.
            way.choose (w, rowOf (w, juce::String::fromUTF8 (n.shown)));
            EXPECT_EQ (answer(), here.child (n.bytes).bytes());
        }

    // A folder so named is entered by its bytes.
    auto& w = open();
    test::doubleClick (rowOf (w, juce::String::fromUTF8 ("alt-\xef\xbf\xbd")));
    // The browser's folder must equal the path built from the raw bytes.
    EXPECT_EQ (w.getBrowser().getFolder(), here.child ("alt-\xe9"));
    EXPECT_EQ (listed (w).joinIntoString (" "), "inner.dfu");
    // The path box shows the readable form of the path, not its raw bytes.
    EXPECT_EQ (w.getBrowser().getPathBox().getText(), here.child ("alt-\xe9").shown());
}

TEST_F (FileChooserWindowTest, aPathTypedGoesToTheNearestFolderOnItAndSelectsTheFileItNames)
{
    // The home folder, for "~", in a place of the test's own.
    const NativePath here (folder), home (here.child ("home"));
    // Points "~" at a folder inside the test's own folder; HOME is restored when this object goes
    // out of scope at the end of the test.
    const HomeFolder homeForTheTest (home);
    ::mkdir (home.c_str(), 0755);
    ::mkdir (home.child ("inner").c_str(), 0755);
    makeFile (home.child ("inner").child ("y.dfu"));
    makeFile (here.child ("sub").child ("x.dfu"));
    // A file whose name starts with a tilde, so the cases can tell a literal "~x.dfu" from a home
    // path.
    makeFile (here.child ("~x.dfu"));

    enum Box
    {
        pathBox,
        nameBoxAndReturn
    };
    struct Case
    {
        juce::String typed;
        Box box;
        NativePath folder; // where the browser then is, or the folder of the file answered
        juce::String name; // the row then selected, or the file answered
        bool answered = false;
    };
    // For example "/sub/gone/deeper" names folders that do not exist, so the browser stops at the
    // nearest one that does, "sub", with nothing selected; "~x.dfu" is answered as that file in
    // the test folder rather than being read as a home path.
    const Case cases[] = {
        {(here.bytes() + "/sub/gone/deeper").c_str(), pathBox, here.child ("sub"), ""},
        {(here.bytes() + "/gone.dfu").c_str(), pathBox, here, ""},
        {"sub/x.dfu", nameBoxAndReturn, here.child ("sub"), "x.dfu"},
        {"~x.dfu", nameBoxAndReturn, here, "~x.dfu", true},
        {"~", pathBox, home, ""},
        {"~/inner", pathBox, home.child ("inner"), ""},
        {"~/inner/gone", pathBox, home.child ("inner"), ""},
        {"~", nameBoxAndReturn, home, ""},
        {"~/inner/y.dfu", nameBoxAndReturn, home.child ("inner"), "y.dfu"},
        {"/", pathBox, NativePath ("/"), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.box == pathBox ? "in the path box: " : "in the name box: ") + c.typed);
        auto& w = open();
        auto& browser = w.getBrowser();
        // Waits for the first listing so the typed text is handled after it rather than racing it.
        listed (w);
        if (c.box == pathBox)
            browser.getPathBox().setText (c.typed, juce::sendNotification);
        else
            typeInFileNameBox (w, c.typed, juce::KeyPress::returnKey);

        // Only a name-box entry naming an existing file in its own folder closes the window; every
        // other case keeps it open.
        if (c.answered)
        {
            EXPECT_EQ (answer(), c.folder.child (c.name.toStdString()).bytes());
            continue;
        }
        // Folder, listing state and path box text can settle at different times, so all three are
        // waited on together.
        EXPECT_TRUE (pumpUntil (
            [&]
            {
                return browser.getFolder() == c.folder && ! browser.isListing() &&
                       browser.getPathBox().getText() == c.folder.shown();
            }));
        EXPECT_EQ (browser.getFolder(), c.folder);
        EXPECT_EQ (browser.getPathBox().getText(), c.folder.shown());
        // Go Up is disabled only at the root.
        EXPECT_EQ (browser.getGoUpButton().isEnabled(), c.folder != NativePath ("/"));
        const auto row = browser.getList().getSelectedRow();
        // -1 means no row is selected, which the cases express as an empty name.
        EXPECT_EQ (row >= 0 ? browser.getEntries()[static_cast<std::size_t> (row)].shown : juce::String(), c.name);
        EXPECT_NE (window, nullptr);
    }
}

// The framework's list sorted itself again for every entry it added: 16,000 took minutes.
TEST_F (FileChooserWindowTest, aFolderOfTwentyThousandEntriesIsListedWholeAndInOrder)
{
    // Files rather than folders: a file system removes them much faster after the test.
    const NativePath here (folder);
    for (int i = 0; i < 20000; ++i)
        makeFile (here.child ("take " + std::to_string (i) + ".dfu"));

    const auto names = listed (open());
    // 20,000 made here plus "sub" and "kordan6.dfu"; "notes.txt" is filtered out.
    ASSERT_EQ (names.size(), 20002);
    EXPECT_EQ (names[0], "sub");
    EXPECT_EQ (names[1], "kordan6.dfu");
    EXPECT_EQ (names[2], "take 0.dfu");
    // "take 9" comes before "take 10", so numbers in names are ordered by value, not character by
    // character.
    EXPECT_EQ (names[11], "take 9.dfu");
    EXPECT_EQ (names[12], "take 10.dfu");
    EXPECT_EQ (names[20001], "take 19999.dfu");
}
} // namespace sorvik::test
