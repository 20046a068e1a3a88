// The program's questions: one order of their buttons, as tall as their text, centred on
// the window they were asked from.
#include "ui/AlertWindows.h"
#include "UiTest.h"
#include "ui/ColourIds.h"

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

    // What each answers (the window's result), and the key that answers it too.
    EXPECT_EQ (buttons[1]->getCommandID(), 1);
    EXPECT_TRUE (buttons[1]->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (buttons[0]->getCommandID(), 0);
    EXPECT_TRUE (buttons[0]->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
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
        const auto text = question->layOutText();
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

TEST_F (AlertWindowsTest, anIconIsDrawnWholeInsideTheWindowBesideTheTextAndAboveTheButtons)
{
    const auto red = [] (juce::Colour p)
    { return p.getRed() > 90 && p.getRed() > 2 * p.getGreen() && p.getRed() > 2 * p.getBlue(); };
    const auto teal = [] (juce::Colour p)
    { return p.getGreen() > 90 && p.getBlue() > 90 && p.getRed() < p.getGreen() / 2; };
    const struct
    {
        const char* title;
        juce::MessageBoxIconType icon;
        juce::String message, selectable;
        int buttons;
        std::function<bool (juce::Colour)> isIcon;
    } cases[] = {
        {"No web browser found", juce::MessageBoxIconType::WarningIcon, "No web browser was found to open this link:",
         "https://www.sorvik.com/support/online-guides/kordan2?" + juce::String::repeatedString ("utm_x=y&", 40), 1,
         red},
        {"Factory reset",
         juce::MessageBoxIconType::QuestionIcon,
         "Do you want to return the interface to its factory settings?",
         {},
         2,
         teal},
        {"Done", juce::MessageBoxIconType::InfoIcon, {}, {}, 1, teal},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        std::unique_ptr<juce::AlertWindow> made (
            lookAndFeel.createAlertWindow (c.title, c.message, "OK", "Cancel", {}, c.icon, c.buttons, nullptr));
        auto* box = dynamic_cast<ProgramAlertWindow*> (made.get());
        ASSERT_NE (box, nullptr);
        if (c.selectable.isNotEmpty())
            box->addSelectableText (c.selectable);

        for (const float scale : {1.0f, 2.0f})
        {
            SCOPED_TRACE (scale);
            const auto image = render (*box, scale);
            const auto scaled = [scale] (int v) { return juce::roundToInt ((float)v * scale); };
            // The icon's colour left of the text, wherever it is drawn.
            juce::Rectangle<int> icon;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < scaled (box->getTextArea().getX()); ++x)
                    if (c.isIcon (image.getPixelAt (x, y)))
                        icon = icon.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : icon.getUnion ({x, y, 1, 1});
            ASSERT_FALSE (icon.isEmpty()) << "no icon drawn";
            EXPECT_GE (icon.getX(), scaled (8)) << "cut off at the window's left edge: " << icon.toString();
            EXPECT_GE (icon.getY(), scaled (8)) << "cut off at the window's top edge: " << icon.toString();
            EXPECT_GE (icon.getWidth(), scaled (40)) << icon.toString();
            EXPECT_LT (icon.getBottom(), scaled (box->getButtons().front()->getY())) << "above the buttons";
        }
    }
}
} // namespace sorvik::test
