#include "WidgetTestSupport.h"

#include "ui/widgets/FileChooserWindow.h"

#include <optional>

namespace sorvik::test
{
namespace
{
    using component::FileChooserWindow;

    class FileChooserWindowTest : public UiTest
    {
    protected:
        void SetUp() override
        {
            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                GTEST_SKIP() << "needs a display (run under xvfb-run)";
            UiTest::SetUp();
            folder.createDirectory();
            folder.getChildFile ("sub").createDirectory();
            folder.getChildFile ("kordan6.dfu").replaceWithText ("firmware");
            folder.getChildFile ("notes.txt").replaceWithText ("notes");
        }

        void TearDown() override
        {
            delete window.getComponent();
            pumpMessages();
            folder.deleteRecursively();
            UiTest::TearDown();
        }

        FileChooserWindow& open()
        {
            delete window.getComponent();
            answers.clear();
            window = new FileChooserWindow ("Select firmware file...", folder, "*.dfu",
                                            [this] (const juce::File& f) { answers.push_back (f); });
            return *window;
        }

        /** The one answer once the window has gone; nothing while it is open, or after more than one. */
        std::optional<juce::File> answer()
        {
            pumpUntil ([this] { return window == nullptr && ! answers.empty(); });
            pumpMessages();
            if (window != nullptr || answers.size() != 1)
                return std::nullopt;
            return answers.front();
        }

        /** Gives the component the keyboard, once its window can take it. */
        static bool focusOn (juce::Component& c)
        {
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
            ASSERT_TRUE (focusOn (box));
            box.setText (text, true);
            w.getPeer()->handleKeyPress (juce::KeyPress (key));
        }

        juce::TextEditor& fileNameBox()
        {
            for (auto* child : window->getBrowser().getChildren())
                if (auto* box = dynamic_cast<juce::TextEditor*> (child))
                    return *box;
            throw std::runtime_error ("no file name box");
        }

        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("tonvane-chooser-" + juce::Uuid().toString());
        juce::Component::SafePointer<FileChooserWindow> window;
        std::vector<juce::File> answers;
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

    auto* list = w.getBrowser().getDisplayComponent();
    ASSERT_NE (list, nullptr);
    auto& contents = list->directoryContentsList;
    ASSERT_TRUE (pumpUntil ([&] { return ! contents.isStillLoading(); }));
    juce::StringArray shown;
    for (int i = 0; i < contents.getNumFiles(); ++i)
        shown.add (contents.getFile (i).getFileName());
    shown.sort (false);
    EXPECT_EQ (shown.joinIntoString (" "), "kordan6.dfu sub");
}

TEST_F (FileChooserWindowTest, escapeTheCloseButtonTheWindowManagersCloseAndAnEndFromOutsideEachCancelItOnce)
{
    struct Case
    {
        const char* what;
        std::function<void (FileChooserWindow&)> request;
    };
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
        EXPECT_EQ (answer(), juce::File());
    }
}

TEST_F (FileChooserWindowTest, opensWithTheKeyboardInItsFileNameBox)
{
    open();
    auto& box = fileNameBox();
    EXPECT_TRUE (pumpUntil ([&] { return box.hasKeyboardFocus (false); }));
}

TEST_F (FileChooserWindowTest, anExistingFileIsChosenByOpenByReturnOnItsNameAndByADoubleClick)
{
    const auto file = folder.getChildFile ("kordan6.dfu");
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
             pumpMessages();
             ASSERT_TRUE (w.getOpenButton().isEnabled());
             w.getOpenButton().triggerClick();
         }},
        {"Return on its name",
         [this] (FileChooserWindow& w) { typeInFileNameBox (w, "kordan6.dfu", juce::KeyPress::returnKey); }},
        {"a double click", [&] (FileChooserWindow& w) { w.getBrowser().fileDoubleClicked (file); }},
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
        w.chooseFile (folder.getChildFile (name));
        pumpMessages();
        EXPECT_NE (window, nullptr);
        EXPECT_TRUE (answers.empty());
    }
}
} // namespace sorvik::test
