// The program's questions and message boxes are the framework's own alert windows: the
// same size and place, the same buttons in the same order answering to the same keys, the
// same picture. The framework's window, made by its V4 look with the program's fonts, is
// the measure.
#include "ui/AlertWindows.h"
#include "UiTest.h"
#include "ui/ColourIds.h"

#include <algorithm>

namespace sorvik::test
{
namespace
{
    using component::ProgramAlertWindow;

    /**
        The questions are made as the framework makes them, through the look and feel, but
        never shown: a window shown takes the keyboard of the display, which tests running
        beside this one hold.
    */
    class AlertWindowsTest : public UiTest
    {
    protected:
        void SetUp() override
        {
            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                GTEST_SKIP() << "needs a display (run under xvfb-run)";
        }
    };

    /** An editor's window with its preset box in the header; on the desktop, not shown. */
    struct EditorWindow : juce::Component
    {
        explicit EditorWindow (juce::Point<int> topLeft)
        {
            setBounds (topLeft.x, topLeft.y, 945, 593);
            presetBox.setBounds (600, 10, 250, 25);
            addAndMakeVisible (presetBox);
            addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        }
        juce::ComboBox presetBox;
    };

    /** An alert window's buttons from left to right. */
    std::vector<juce::TextButton*> buttonsOf (juce::AlertWindow& alert)
    {
        std::vector<juce::TextButton*> buttons;
        for (auto* child : alert.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                buttons.push_back (button);
        std::sort (buttons.begin(), buttons.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
        return buttons;
    }

    /** The keys a button answers to, among Return, Escape and the letters. */
    std::string keysOf (const juce::Button& button)
    {
        std::string keys;
        if (button.isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)))
            keys += "Return ";
        if (button.isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)))
            keys += "Escape ";
        for (char letter = 'a'; letter <= 'z'; ++letter)
            if (button.isRegisteredForShortcut (juce::KeyPress (letter, 0, 0)))
                keys += letter;
        return keys;
    }

    /** How many pixels two pictures of the same size differ in. */
    int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return differing;
    }

    struct Question
    {
        juce::MessageBoxIconType icon;
        bool overThePresetBox;
        juce::StringArray answers; // button1 to button3
        const char* title;
        juce::String message;
    };
} // namespace

TEST_F (AlertWindowsTest, aMessageBoxIsTheFrameworksAlertWindowInSizePlaceButtonsKeysAndPicture)
{
    using Icon = juce::MessageBoxIconType;
    const Question questions[] = {
        {Icon::NoIcon,
         true,
         {"Yes", "No"},
         "Overwrite preset?",
         "A preset with the same name already exists.\nDo you want to overwrite it?"},
        {Icon::NoIcon, true, {"Yes", "No"}, "Delete preset?", "Do you want to delete the preset \"Vocal\"?"},
        {Icon::NoIcon, true, {"OK"}, "Saving preset failed.", {}},
        {Icon::QuestionIcon,
         false,
         {"OK", "Cancel"},
         "Factory reset",
         "Do you want to return the interface to its factory settings?"},
        {Icon::WarningIcon,
         false,
         {"Quit when finished", "Keep running"},
         "Firmware update in progress",
         "The interface's firmware is being updated. Tonvane can quit as soon as the update has finished."},
        {Icon::InfoIcon, false, {"OK"}, "Tonvane", "The preset could not be saved."},
        // Two answers with the same first letter: the letter answers the first.
        {Icon::WarningIcon, false, {"Delete", "Don't delete"}, "Delete preset?", "It cannot be undone."},
        {Icon::QuestionIcon,
         true,
         {"Save", "Discard", "Cancel"},
         "Unsaved changes",
         "Save the preset before the editor closes?"},
        {Icon::NoIcon, false, {"OK"}, "Update", juce::String::repeatedString ("The interface did not answer. ", 12)},
    };
    EditorWindow editor ({200, 150});
    for (const auto& q : questions)
    {
        SCOPED_TRACE (q.title);
        auto* over = q.overThePresetBox ? &editor.presetBox : nullptr;
        const auto& a = q.answers;
        std::unique_ptr<juce::AlertWindow> framework (lookAndFeel.juce::LookAndFeel_V4::createAlertWindow (
            q.title, q.message, a[0], a[1], a[2], q.icon, a.size(), over));
        std::unique_ptr<juce::AlertWindow> made (
            lookAndFeel.createAlertWindow (q.title, q.message, a[0], a[1], a[2], q.icon, a.size(), over));
        auto* own = dynamic_cast<ProgramAlertWindow*> (made.get());
        ASSERT_NE (own, nullptr) << "the look and feel makes the program's own window";

        EXPECT_EQ (own->getBounds(), framework->getBounds());
        const auto expected = buttonsOf (*framework);
        const auto& buttons = own->getButtons();
        ASSERT_EQ (buttons.size(), expected.size());
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            SCOPED_TRACE (expected[i]->getButtonText());
            EXPECT_EQ (buttons[i]->getButtonText(), expected[i]->getButtonText()) << "left to right";
            EXPECT_EQ (buttons[i]->getBounds(), expected[i]->getBounds());
            EXPECT_EQ (buttons[i]->getCommandID(), expected[i]->getCommandID()) << "what it answers";
            EXPECT_EQ (keysOf (*buttons[i]), keysOf (*expected[i]));
        }
        EXPECT_EQ (buttonsOf (*own), buttons) << "the buttons it reports are those it shows, in their order";

        for (const float scale : {1.0f, 2.0f})
            EXPECT_EQ (differingPixels (render (*own, scale), render (*framework, scale)), 0) << scale;
    }
}

TEST_F (AlertWindowsTest, aQuestionAskedNearTheScreensEdgeStaysWholeOnTheScreen)
{
    // Centred on a preset box near the top of the screen, the framework keeps its window 12 pixels inside the
    // screen and then makes it 50 larger about its centre, past the screen's edge.
    juce::Component presetBox;
    const auto screen = presetBox.getParentMonitorArea();
    presetBox.setBounds (screen.getX() + 600, screen.getY() + 10, 250, 25);
    std::unique_ptr<juce::AlertWindow> framework (lookAndFeel.juce::LookAndFeel_V4::createAlertWindow (
        "Delete preset?", "Do you want to delete the preset \"Vocal\"?", "Yes", "No", {},
        juce::MessageBoxIconType::NoIcon, 2, &presetBox));
    std::unique_ptr<juce::AlertWindow> made (
        lookAndFeel.createAlertWindow ("Delete preset?", "Do you want to delete the preset \"Vocal\"?", "Yes", "No", {},
                                       juce::MessageBoxIconType::NoIcon, 2, &presetBox));
    ASSERT_FALSE (screen.contains (framework->getBounds())) << "the case shows nothing";
    EXPECT_TRUE (screen.contains (made->getBounds())) << made->getBounds().toString();
    EXPECT_EQ (made->getBounds().getCentreX(), framework->getBounds().getCentreX()) << "centred on the box across";
    EXPECT_EQ (made->getBounds().getY(), screen.getY());
    EXPECT_EQ (made->getBounds().getWidth(), framework->getBounds().getWidth());
    EXPECT_EQ (made->getBounds().getHeight(), framework->getBounds().getHeight());
}

TEST_F (AlertWindowsTest, onlyAButtonThatReadsYesIsTheAccentButtonTheOthersKeepTheFrameworksLook)
{
    const struct
    {
        const char* title;
        juce::String confirm, decline;
        int buttons;
    } boxes[] = {
        {"Overwrite preset?", "Yes", "No", 2},
        {"Factory reset", "OK", "Cancel", 2},
        {"Firmware update in progress", "Quit when finished", "Keep running", 2},
        {"Saving preset failed.", "OK", {}, 1},
    };
    const auto accent = lookAndFeel.findColour (colorid::kColorAccent);
    for (const auto& b : boxes)
    {
        SCOPED_TRACE (b.title);
        std::unique_ptr<juce::AlertWindow> made (lookAndFeel.createAlertWindow (
            b.title, {}, b.confirm, b.decline, {}, juce::MessageBoxIconType::NoIcon, b.buttons, nullptr));
        auto* box = dynamic_cast<ProgramAlertWindow*> (made.get());
        ASSERT_NE (box, nullptr);
        for (auto* button : box->getButtons())
        {
            SCOPED_TRACE (button->getButtonText());
            const auto fill = render (*button).getPixelAt (button->getWidth() / 2, 3);
            EXPECT_EQ (fill == accent, button->getButtonText() == "Yes") << argb (fill);
        }
    }
}
} // namespace sorvik::test
