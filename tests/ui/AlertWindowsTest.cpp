// The program's questions: one order of their buttons, as tall as their text, centred on
// the window they were asked from.
#include "ui/AlertWindows.h"
#include "UiTest.h"

#include <cmath>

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

        std::unique_ptr<ProgramAlertWindow> ask (const juce::String& title, const juce::String& message,
                                                 juce::Component* over)
        {
            std::unique_ptr<juce::AlertWindow> alert (lookAndFeel.createAlertWindow (
                title, message, "Yes", "No", {}, juce::MessageBoxIconType::NoIcon, 2, over));
            EXPECT_NE (dynamic_cast<ProgramAlertWindow*> (alert.get()), nullptr)
                << "the look and feel makes the program's own question";
            return std::unique_ptr<ProgramAlertWindow> (dynamic_cast<ProgramAlertWindow*> (alert.release()));
        }
    };

    /** An editor's window with its preset box in the header, near the top; on the desktop, not shown. */
    struct EditorWindow : juce::Component
    {
        EditorWindow()
        {
            setBounds (200, 150, 945, 593);
            presetBox.setBounds (600, 10, 250, 25);
            addAndMakeVisible (presetBox);
            addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        }
        juce::ComboBox presetBox;
    };
} // namespace

TEST_F (AlertWindowsTest, aQuestionHasItsButtonsInTheProgramsOrderAndTheyAnswerAsTheirTextsSay)
{
    auto question = ask ("Overwrite preset?", "A preset with the same name already exists.", nullptr);
    ASSERT_NE (question, nullptr);
    const auto& buttons = question->getButtons();
    ASSERT_EQ (buttons.size(), 2u);
    EXPECT_EQ (buttons[0]->getButtonText(), "No") << "the one that declines stands left";
    EXPECT_EQ (buttons[1]->getButtonText(), "Yes");
    EXPECT_LT (buttons[0]->getRight(), buttons[1]->getX());
    EXPECT_TRUE (ProgramAlertWindow::confirms (*buttons[1]));
    EXPECT_FALSE (ProgramAlertWindow::confirms (*buttons[0]));

    // What each answers (the window's result), and the key that answers it too.
    EXPECT_EQ (buttons[1]->getCommandID(), 1);
    EXPECT_TRUE (buttons[1]->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (buttons[0]->getCommandID(), 0);
    EXPECT_TRUE (buttons[0]->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST_F (AlertWindowsTest, aQuestionIsAsTallAsItsTextAndOpensCentredOnTheWindowItWasAskedFrom)
{
    EditorWindow editor;
    const struct
    {
        const char* title;
        juce::String message;
    } questions[] = {
        {"Overwrite preset?", "A preset with the same name already exists.\nDo you want to overwrite it?"},
        {"Delete preset?", "Do you want to delete the preset \"Vocal\"?"},
        {"Update", juce::String::repeatedString ("The interface did not answer. ", 12)},
    };
    for (const auto& q : questions)
    {
        SCOPED_TRACE (q.title);
        auto question = ask (q.title, q.message, &editor.presetBox);
        ASSERT_NE (question, nullptr);

        // Below the text the buttons come after one gap, and the window ends a margin below them.
        const auto text = question->layOutText ((float)question->getWidth() - 40.0f);
        const int textBottom = 30 + (int)std::ceil (text.getHeight());
        const auto& buttons = question->getButtons();
        EXPECT_EQ (buttons[0]->getY() - textBottom, 24) << "the space between the text and the buttons";
        EXPECT_EQ (question->getHeight() - buttons[0]->getBottom(), 16);
        EXPECT_LE (text.getWidth(), (float)question->getWidth() - 40.0f) << "its lines fit its window";

        // Centred on the editor's window, not on the box in its header it was asked from.
        const auto centre = question->getScreenBounds().getCentre();
        const auto editorCentre = editor.getScreenBounds().getCentre();
        EXPECT_LE (std::abs (centre.x - editorCentre.x), 1);
        EXPECT_LE (std::abs (centre.y - editorCentre.y), 1);
    }
}
} // namespace sorvik::test
