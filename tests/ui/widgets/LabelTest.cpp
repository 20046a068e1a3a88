/*
 * Tests the project's Label on a page of the sample tree that the base fixture supplies. The label
 * is bound to the volume and phantom-power paths. The checks cover that it shows the bound value
 * and follows changes from the device without telling listeners or writing to memory. They also
 * cover that a user's edit is written, that a bound property can show or hide it, that binding is
 * reported even when no path resolves, and that its editor matches its look. The static layout
 * helpers are checked against a plain framework label.
 */
#include "WidgetTestSupport.h"

#include "ui/Fonts.h"
#include "ui/widgets/Label.h"

namespace sorvik::test
{
namespace
{
    using component::Label;

    /** Counts what a label tells its listeners: the user's edits. */
    struct EditCounter : juce::Label::Listener
    {
        // Each listener callback counts as one edit, so a count of zero after a change from the
        // device shows that the update did not pass as a user's edit.
        void labelTextChanged (juce::Label*) override { ++edits; }
        int edits = 0;
    };

    // Each test gets a fresh label that is already added to the page but not bound until the test
    // calls bind(); the editor test below never binds it.
    class LabelTest : public SampleTreeTest
    {
    protected:
        // Path index 0 is the volume and index 1 the phantom power; visibilityIndex below selects
        // between them by that index. The justification given here is what the editor test expects
        // the editor to copy.
        Label owned{
            ref::Paths{ref::Path ({id::Input1, id::Volume}, true), ref::Path ({id::Input1, id::PhantomPower}, true)},
            "volume",
            "-",
            juce::Justification::centredRight,
            fonts::Default (14.0f),
            colorid::kColorText};
        // The owned member is declared before this reference, so it is constructed by the time
        // page.add receives it.
        Label& label = page.add (owned);
    };

    TEST_F (LabelTest, ShowsItsPropertyAndFollowsTheDeviceWithoutNotifyingOrWriting)
    {
        EditCounter counter;
        label.addListener (&counter);
        // Counting the bound callback shows that bind() fires it exactly once for this label.
        int bound = 0;
        label.onPropertiesBound = [&bound] { ++bound; };

        bind();
        EXPECT_EQ (bound, 1);
        EXPECT_EQ (label.getText(), "5");
        // The device's volume change reaches the label, but neither counter.edits nor memory.sets
        // may move: showing a value is not an edit.
        fromDevice ([] (auto& m) { m.volume = -12; });
        EXPECT_EQ (label.getText(), "-12");
        EXPECT_EQ (counter.edits, 0);
        EXPECT_EQ (memory.sets, 0);
        // The counter dies at the end of this test while the fixture's label lives on, so it is
        // unregistered first.
        label.removeListener (&counter);
    }

    TEST_F (LabelTest, TheUsersEditOfAnEditableLabelIsWritten)
    {
        bind();
        // Arguments are single-click off, double-click on, and loss of focus keeping changes, in
        // the framework's order.
        label.setEditable (false, true, false);
        label.showEditor();
        ASSERT_NE (label.getCurrentTextEditor(), nullptr);
        label.getCurrentTextEditor()->setText ("9");
        // Passing false keeps the typed text, so the label writes 9 once; the volume was 5 after
        // bind.
        label.hideEditor (false);
        EXPECT_EQ (memory.volume, 9);
        EXPECT_EQ (memory.sets, 1);
    }

    TEST_F (LabelTest, ABoundPropertyCanShowOrHideTheLabel)
    {
        // A visibilityIndex of -1 lets no property decide. 0 picks the volume, whose value 5
        // counts as true. 1 picks phantom power, and invert flips the result, so phantom off with
        // invert on gives visible.
        const struct
        {
            int visibilityIndex;
            bool invert;
            bool phantom;
            bool visible;
        } cases[] = {
            {1, false, false, false}, {1, false, true, true},   {1, true, false, true},
            {1, true, true, false},   {-1, false, false, true}, {0, false, false, true}, // volume 5 is true
        };
        bind();
        for (const auto& c : cases)
        {
            // Reset first, so a case that hid the label does not decide the next one.
            label.setVisible (true);
            label.visibilityIndex = c.visibilityIndex;
            label.invertVisibility = c.invert;
            // Setting the opposite value first guarantees a real change, so the label re-evaluates
            // under this case's index and invert even when phantom already held the wanted value.
            phantom() = ! c.phantom;
            phantom() = c.phantom;
            // The same trick for the volume ends on 5, the value the index-0 case relies on.
            volume() = 4;
            volume() = 5;
            EXPECT_EQ (label.isVisible(), c.visible) << c.visibilityIndex << " " << c.invert << " " << c.phantom;
        }
    }

    TEST_F (LabelTest, ALabelWhosePathsFindNothingStillHearsThatItWasBound)
    {
        // The Name path finds nothing in the sample tree, so the label keeps "Name", the text it
        // was built with.
        Label orphan (pathTo ({id::Input1, id::Name}), "orphan", "Name", juce::Justification::left, {},
                      colorid::kColorText);
        page.add (orphan);
        bool bound = false;
        orphan.onPropertiesBound = [&bound] { bound = true; };
        bind();
        EXPECT_TRUE (bound);
        EXPECT_EQ (orphan.getText(), "Name");
    }

    TEST_F (LabelTest, TheEditorShowsTheTextWhereAndAsTheLabelDoes)
    {
        // Only editing on a single click is enabled; the editor opens without any binding.
        label.setEditable (true);
        label.showEditor();
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getJustificationType(), juce::Justification::centredRight);
        // No border and no indent, so the edited text sits where the label drew it.
        EXPECT_EQ (editor->getBorder(), juce::BorderSize<int>());
        EXPECT_EQ (editor->getLeftIndent(), 0);
        EXPECT_EQ (editor->getTopIndent(), 0);
        // Text is opaque white and both outlines are fully transparent, so opening the editor
        // draws no frame.
        EXPECT_EQ (argb (editor->findColour (juce::TextEditor::textColourId)), "FFFFFFFF");
        EXPECT_EQ (editor->findColour (juce::TextEditor::outlineColourId).getAlpha(), 0);
        EXPECT_EQ (editor->findColour (juce::TextEditor::focusedOutlineColourId).getAlpha(), 0);
        // Passing true discards the editor's contents, so nothing is committed.
        label.hideEditor (true);
    }

    TEST_F (LabelTest, LayoutFunctionsSizeALabelToItsText)
    {
        // The layout helpers are static and take any framework label, so a plain one is used.
        juce::Label plain ({}, "Gain");
        plain.setFont (fonts::Default (14.0f));
        const auto border = plain.getBorderSize();
        // Expected heights use the font height rounded up to whole pixels.
        const auto lineHeight = (int)std::ceil (plain.getFont().getHeight());
        const auto widthOf = [&plain] (const juce::String& text) { return plain.getFont().getStringWidth (text); };

        // The top-left corner stays at (3, 4), and the size becomes the text's width and one line,
        // each plus the label's border.
        Label::setBoundsToLeftTop (plain, {3, 4});
        EXPECT_EQ (plain.getBounds(), juce::Rectangle<int> (3, 4, widthOf ("Gain") + border.getLeftAndRight(),
                                                            lineHeight + border.getTopAndBottom()));

        plain.setText ("Gain\nTrim", juce::dontSendNotification); // two lines, as wide as the text on one line
        Label::setBoundsToLeftTop (plain, {0, 0});
        EXPECT_EQ (plain.getBounds(), juce::Rectangle<int> (0, 0, widthOf ("Gain\nTrim") + border.getLeftAndRight(),
                                                            2 * lineHeight + border.getTopAndBottom()));

        plain.setText ({}, juce::dontSendNotification);
        Label::setBoundsToLeftTop (plain, {0, 0});
        // With no text, only the top and bottom border remains.
        EXPECT_EQ (plain.getHeight(), border.getTopAndBottom());

        plain.setText ("Threshold", juce::dontSendNotification);
        const int width = widthOf ("Threshold") + border.getLeftAndRight();
        // The rectangle's x, y and height are kept, and only the width shrinks to the text.
        Label::setBoundsAndAdjustWidthLeft (plain, {10, 20, 300, 33});
        EXPECT_EQ (plain.getBounds(), juce::Rectangle<int> (10, 20, width, 33));
        // The x, y and the width of 300 are kept, and only the height becomes one line plus
        // border.
        Label::setBoundsAndAdjustHeightTop (plain, {10, 20, 300, 33});
        EXPECT_EQ (plain.getBounds(), juce::Rectangle<int> (10, 20, 300, lineHeight + border.getTopAndBottom()));

        // Centred across the rectangle; an odd remainder leaves the extra pixel on the right.
        for (int rectWidth : {100, 101, 20})
        {
            // For a width of 101 and text of width w, x is 10 + (101 − w) / 2 in integer division,
            // so the odd pixel falls to the right. A rectangle narrower than the text gives a
            // negative offset, which C++ division truncates toward zero.
            Label::setBoundsAndAdjustTopCenter (plain, {10, 20, rectWidth, 33});
            EXPECT_EQ (plain.getBounds(), juce::Rectangle<int> (10 + (rectWidth - width) / 2, 20, width,
                                                                lineHeight + border.getTopAndBottom()))
                << rectWidth;
        }
    }

    TEST_F (LabelTest, NameAndValueRowSplitsItsWidthInHalves)
    {
        // A row 200 wide gives each half 100 pixels at the row's full height, with the edit label
        // starting at x = 100.
        component::LabelAndEdit row;
        row.setSize (200, 24);
        EXPECT_EQ (row.nameLabel.getBounds(), juce::Rectangle<int> (0, 0, 100, 24));
        EXPECT_EQ (row.editLabel.getBounds(), juce::Rectangle<int> (100, 0, 100, 24));
    }
} // namespace
} // namespace sorvik::test
