/*
 * Tests PresetComboBox, which lists a processor's presets followed by Save, Delete and "+ Add
 * new", the way a user drives it. Items are chosen with synchronous notifications, names are typed
 * after "+ Add new", and RecordedDialogs' questions are answered by hand. Later tests press real
 * keys on a desktop window's peer while messages are pumped. The fixture writes Vocal and Drums,
 * each with a threshold of -33, into a temporary documents folder before the model reads the
 * names, and the Kordan6Editors base supplies the tree data, set, number and the look-and-feel.
 * The last test leaves the dialogs unset and compares the boxes that open with those the framework
 * itself makes.
 */
#include "EditorTestSupport.h"
#include "RecordedDialogs.h"
#include "ui/widgets/WidgetTestSupport.h"

#include "app/AppTestSupport.h"
#include "ui/editors/PresetComboBox.h"

namespace sorvik::component
{
namespace
{
    using tree_testing::pathOf;

    class PresetSelector : public test::Kordan6Editors
    {
    protected:
        // dialogs is declared after selector, so it can only be handed over here, once both
        // members exist.
        PresetSelector() { selector.setDialogs (dialogs); }

        juce::File fileOf (const juce::String& name) const
        {
            return documents.folder().getChildFile ("SORVIK/KORDAN6/Presets/" + name + ".compressor.preset");
        }

        // Collects each item's text in the order the box holds its items.
        juce::StringArray itemTexts() const
        {
            juce::StringArray texts;
            for (int i = 0; i < selector.getNumItems(); ++i)
                texts.add (selector.getItemText (i));
            return texts;
        }

        /** The user picks the item with this text. */
        void choose (const juce::String& text)
        {
            for (int i = 0; i < selector.getNumItems(); ++i)
                if (selector.getItemText (i) == text)
                {
                    // Synchronous notification runs the box's change handling before this returns,
                    // so its effects can be checked on the next line.
                    selector.setSelectedItemIndex (i, juce::sendNotificationSync);
                    return;
                }
            // FAIL returns from this helper only; the calling test goes on with the failure
            // recorded.
            FAIL() << "no item " << text;
        }

        /** The user types a name after "+ Add new" and presses Return. */
        void typeName (const juce::String& name)
        {
            choose ("+ Add new");
            ASSERT_TRUE (selector.isInNameEntry());
            // setText with synchronous notification commits the typed name at once, as Return in
            // the name field would.
            selector.setText (name, juce::sendNotificationSync);
        }

        static presets::PresetsModel modelWith (std::initializer_list<const char*> existing, const juce::File& folder)
        {
            // The files are written before loadPresetNames, so the model starts with every listed
            // name.
            for (auto* name : existing)
                test::writeText (folder.getChildFile (juce::String (name) + ".compressor.preset"),
                                 R"({"presetVersion":2,"payload":{"Threshold":-33}})");
            presets::PresetsModel model{{"compressor", "", pathOf ("Input1/Compressor")}};
            model.loadPresetNames();
            return model;
        }

        /** The box in a window on the desktop holding the keyboard, as in an editor window. */
        juce::ComponentPeer& showFocused (juce::Component& window)
        {
            window.setSize (300, 40);
            selector.setBounds (0, 0, 300, 30);
            window.addAndMakeVisible (selector);
            window.addToDesktop (0);
            window.setVisible (true);
            // Grabs focus again on each pass until the box reports holding it; on a timeout the
            // failure is recorded and the peer is still returned.
            EXPECT_TRUE (test::pumpUntil (
                [&]
                {
                    selector.grabKeyboardFocus();
                    return selector.hasKeyboardFocus (false);
                },
                10000));
            return *window.getPeer();
        }

        /** Keys as the window holding the keyboard receives them, all before the program gets to answer any. */
        static void type (juce::ComponentPeer& peer, const juce::String& text)
        {
            // Keys go straight to the peer with no message pumping between them, so later keys
            // arrive before any asynchronous message from earlier ones; a newline becomes the
            // Return key.
            for (auto c : text)
                peer.handleKeyPress (juce::KeyPress (c == '\n' ? juce::KeyPress::returnKey : (int)c, {}, c));
        }

        /** Opens the list as a click on the box does: the box takes the keyboard, the list opens. */
        static void openList (PresetComboBox& box)
        {
            box.grabKeyboardFocus();
            box.showPopup();
            ASSERT_TRUE (
                test::pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 10000));
        }

        /** Opens the list and picks its last item, "+ Add new", with the keys, as quickly as a user does. */
        static void pickAddNewFromTheList (PresetComboBox& box, juce::ComponentPeer& peer)
        {
            // The list opens with the current preset highlighted, or nothing (then Up goes to the last item).
            const int current = box.getSelectedItemIndex();
            openList (box);
            // Example: with five items and Vocal at index 1, Down is pressed for indices 1, 2 and
            // 3, landing on index 4, "+ Add new".
            if (current < 0)
                peer.handleKeyPress (juce::KeyPress (juce::KeyPress::upKey));
            for (int i = current; i >= 0 && i < box.getNumItems() - 1; ++i)
                peer.handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
            peer.handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        }

        // documents must come before model, which writes its files into that folder as it is
        // built; selector then binds to this model and the base's data.
        test::TemporaryDocuments documents;
        presets::PresetsModel model =
            modelWith ({"Vocal", "Drums"}, documents.folder().getChildFile ("SORVIK/KORDAN6/Presets"));
        PresetComboBox selector{model, data};
        test::RecordedDialogs dialogs;
    };
} // namespace

TEST_F (PresetSelector, ListsThePresetsThenTheActions)
{
    EXPECT_EQ (itemTexts(), juce::StringArray ({"Drums", "Vocal", "Save", "Delete", "+ Add new"}));
    EXPECT_EQ (selector.getItemId (0), 11) << "the model's item ids, plus one";
    EXPECT_EQ (selector.getItemId (2), PresetComboBox::saveId);
    EXPECT_EQ (selector.getSelectedId(), 0) << "nothing is chosen at first";

    presets::PresetsModel empty{{"expander", "", pathOf ("Input1/Expander")}};
    // An expander model for which no preset files were written.
    PresetComboBox none (empty, data);
    EXPECT_EQ (none.getItemText (0), "Save") << "no separator before the actions without presets";
}

TEST_F (PresetSelector, SaveAndDeleteWithoutACurrentPresetDoNothingAndStayShownAsChosen)
{
    // The actions stay enabled without a current preset; choosing them simply does nothing.
    for (const int id : {PresetComboBox::saveId, PresetComboBox::deleteId, PresetComboBox::addNewId})
        EXPECT_TRUE (selector.isItemEnabled (id)) << id;
    const auto folder = fileOf ("Vocal").getParentDirectory();
    const auto files = folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories);

    for (const auto* item : {"Save", "Delete"})
    {
        SCOPED_TRACE (item);
        choose (item);
        EXPECT_EQ (selector.getText(), item) << "the chosen item stays shown";
        // Choosing the same item again raises no change event, and its text must still stay shown.
        choose (item); // the same item again reports no change
        EXPECT_EQ (selector.getText(), item);
    }
    EXPECT_TRUE (dialogs.questions.empty());
    EXPECT_TRUE (dialogs.told.isEmpty());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), files) << "nothing was written";

    // Once the current preset is deleted, "Save" does nothing until a preset is loaded or a name typed.
    choose ("Vocal");
    choose ("Delete");
    dialogs.answer().onConfirm();
    EXPECT_EQ (selector.getSelectedId(), 0);
    choose ("Save");
    EXPECT_FALSE (fileOf ("Vocal").existsAsFile());
    EXPECT_EQ (selector.getText(), "Save");
    // A typed name saves and becomes current, after which "Save" has something to rewrite.
    typeName ("Live");
    set ("Input1/Compressor/Threshold", -12.0);
    choose ("Save");
    EXPECT_TRUE (fileOf ("Live").loadFileAsString().contains ("-12.0"));
    EXPECT_EQ (selector.getText(), "Live");
}

TEST_F (PresetSelector, AFailedSaveOrDeletionIsToldAndTheChosenItemStaysShown)
{
    const struct
    {
        const char* item;
        std::function<void (const juce::File&)> spoil; // what happens to the current preset's file meanwhile
        const char* told;
    } cases[] = {
        {"Save",
         [] (const juce::File& file)
         {
             file.deleteFile(); // a folder in its place, holding something, cannot be replaced
             test::writeText (file.getChildFile ("inside"), "x");
         },
         "Saving preset failed."},
        {"Delete", [] (const juce::File& file) { file.deleteFile(); }, "Deleting preset failed."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        // Choosing Drums first makes choosing Vocal a real change even when Vocal was still
        // current from the previous pass.
        choose ("Drums");
        choose ("Vocal");
        dialogs.told.clear();
        c.spoil (fileOf ("Vocal"));

        choose (c.item);
        // Delete asks first and fails only on Yes; Save asks nothing.
        if (! dialogs.questions.empty())
            dialogs.answer().onConfirm();
        EXPECT_EQ (dialogs.told, juce::StringArray (c.told));
        EXPECT_EQ (selector.getText(), c.item);
        EXPECT_EQ (selector.currentName(), "Vocal") << "the current preset and the list stay as they were";
        EXPECT_TRUE (itemTexts().contains ("Vocal"));

        // Replaces whatever the spoiling left, a folder or nothing, with a readable Vocal for the
        // next pass.
        fileOf ("Vocal").deleteRecursively();
        test::writeText (fileOf ("Vocal"), R"({"presetVersion":2,"payload":{"Threshold":-33}})");
    }
}

TEST_F (PresetSelector, ChoosingAPresetLoadsItAndShowsIt)
{
    choose ("Vocal");
    EXPECT_EQ (selector.currentName(), "Vocal");
    EXPECT_EQ (selector.getText(), "Vocal");
    // -33 is the threshold that every file written by modelWith holds.
    EXPECT_EQ (number ("Input1/Compressor/Threshold"), -33.0);

    set ("Input1/Compressor/Threshold", -12.0);
    choose ("Save");
    EXPECT_TRUE (fileOf ("Vocal").loadFileAsString().contains ("-12.0"));
    EXPECT_EQ (selector.getText(), "Vocal") << "after an action the box shows the current preset again";
}

TEST_F (PresetSelector, DeleteAsksAndTheFileGoesOnlyOnYes)
{
    choose ("Vocal");
    choose ("Delete");
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].title, "Delete preset?");
    EXPECT_TRUE (fileOf ("Vocal").existsAsFile());
    EXPECT_EQ (selector.getText(), "Delete") << "the chosen item, while the question is open";

    // "No" shows the current preset again, from where "Delete" can be chosen anew.
    dialogs.answer().decline();
    EXPECT_TRUE (fileOf ("Vocal").existsAsFile());
    EXPECT_EQ (selector.getText(), "Vocal");
    choose ("Delete");
    dialogs.answer().onConfirm();
    EXPECT_FALSE (fileOf ("Vocal").existsAsFile());
    // Vocal leaves the list while the actions stay.
    EXPECT_EQ (itemTexts(), juce::StringArray ({"Drums", "Save", "Delete", "+ Add new"}));
    EXPECT_EQ (selector.getSelectedId(), 0);
    EXPECT_TRUE (selector.currentName().isEmpty());
}

TEST_F (PresetSelector, ATypedNameIsSavedOrAskedAbout)
{
    typeName ("  Live  ");
    EXPECT_FALSE (selector.isInNameEntry());
    EXPECT_TRUE (fileOf ("Live").existsAsFile());
    EXPECT_EQ (selector.getText(), "Live");
    EXPECT_TRUE (itemTexts().contains ("Live"));

    // drums differs from Drums only in letter case, yet counts as an existing name.
    typeName ("drums");
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].title, "Overwrite preset?");
    EXPECT_EQ (selector.getText(), "Live") << "while the question is open the previous preset shows";
    // Dropping the question without calling it is the "No" answer, so Drums keeps the text
    // modelWith wrote.
    dialogs.questions.clear(); // "No"
    EXPECT_EQ (fileOf ("Drums").loadFileAsString(), R"({"presetVersion":2,"payload":{"Threshold":-33}})");

    // A blank name ends name entry without saving or choosing anything.
    typeName ("   ");
    EXPECT_FALSE (selector.isInNameEntry());
    EXPECT_EQ (selector.getSelectedId(), 0) << "blanks save nothing and choose nothing";
}

TEST_F (PresetSelector, LettersTypedAtOnceAfterAddNewReachTheNameField)
{
    juce::Component window;
    auto& peer = showFocused (window);

    // The list closes at once, but answers its choice a moment later, and the name field opens after that.
    pickAddNewFromTheList (selector, peer);
    // G is typed while the list may still be open, and the test expects it to begin the name.
    type (peer, "G");
    ASSERT_TRUE (test::pumpUntil ([this] { return ! selector.isPopupActive(); }, 10000));
    type (peer, "en"); // the choice is made, its change message still on its way
    ASSERT_TRUE (test::pumpUntil ([this] { return selector.isInNameEntry(); }, 10000));
    // Gentle saved whole shows that none of the three bursts of keys was lost or started a fresh
    // name.
    type (peer, "tle\n");
    ASSERT_TRUE (test::pumpUntil ([this] { return ! selector.isInNameEntry(); }, 10000));
    EXPECT_TRUE (fileOf ("Gentle").existsAsFile());
    EXPECT_FALSE (fileOf ("entle").existsAsFile());
    EXPECT_FALSE (fileOf ("tle").existsAsFile());

    // Letters typed after the list was dismissed belong to no name.
    openList (selector);
    // Escape closes the list without a choice; the x typed after it must not begin the next name,
    // as the absence of xlambda checks.
    peer.handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    type (peer, "x");
    ASSERT_TRUE (test::pumpUntil ([this] { return ! selector.isPopupActive(); }, 10000));
    pickAddNewFromTheList (selector, peer);
    type (peer, "lambda");
    ASSERT_TRUE (test::pumpUntil ([this] { return selector.isInNameEntry(); }, 10000));
    type (peer, "\n");

    // The save can follow Return only once messages are pumped, so the file is waited for.
    ASSERT_TRUE (test::pumpUntil ([this] { return fileOf ("lambda").existsAsFile(); }, 10000));
    EXPECT_FALSE (fileOf ("xlambda").existsAsFile());
    EXPECT_EQ (selector.getText(), "lambda");
}

TEST_F (PresetSelector, AnEditorClosedWithoutANameEndsNameEntryAfterAMoment)
{
    choose ("Vocal");
    choose ("+ Add new");
    ASSERT_TRUE (selector.isInNameEntry());
    selector.lookAndFeelChanged(); // the label the hook sits on, as a window would rebuild it
    // The list is closed and the label's editor opened, as typing into the box would open it.
    selector.hidePopup();
    selector.showEditor();
    // Every label child closes its editor, discarding what was typed.
    for (auto* child : selector.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->hideEditor (true); // Escape
    EXPECT_TRUE (selector.isInNameEntry()) << "the close is waited on for a change that may follow";
    // Pumping messages lets the awaited close run out, ending name entry and showing Vocal again.
    EXPECT_TRUE (test::pumpUntil ([this] { return ! selector.isInNameEntry(); }));
    EXPECT_EQ (selector.getText(), "Vocal");
}

TEST_F (PresetSelector, ItsMessageBoxesAreAskedForNoComponentAndOpenWhereTheFrameworkPutsSuchABox)
{
    // An editor's window, active, with a selector of its own in its header, asking in message boxes.
    PresetComboBox asking{model, data};
    // An editor-sized window at a fixed position; its content is set as non-owned so it can live
    // on the stack.
    juce::Component content;
    content.setSize (945, 593);
    asking.setBounds (600, 10, 250, 25);
    content.addAndMakeVisible (asking);
    juce::DocumentWindow editor ("Compressor - Vocals", juce::Colours::black, 0, true);
    editor.setContentNonOwned (&content, true);
    editor.setTopLeftPosition (150, 120);
    editor.setVisible (true);
    const auto activated = [&]
    {
        editor.toFront (true);
        return test::pumpUntil ([&] { return editor.isActiveWindow(); });
    };
    // Skipped where no window can become active, since the box placement depends on an active
    // window.
    if (! activated())
        GTEST_SKIP() << "the display gives no window the focus";

    // Delete asks a Yes/No question; Save fails on the spoiled file and tells it in a box with a
    // single OK button and no title.
    const struct
    {
        const char* item;
        const char *title, *message, *button1, *button2;
    } boxes[] = {
        {"Delete", "Delete preset?", "Do you want to delete the preset \"Vocal\"?", "Yes", "No"},
        {"Save", "", "Saving preset failed.", "OK", ""},
    };
    // A local choose that works on asking, shadowing the fixture's, and records no failure when no
    // item matches.
    const auto choose = [&] (const juce::String& text)
    {
        for (int i = 0; i < asking.getNumItems(); ++i)
            if (asking.getItemText (i) == text)
                asking.setSelectedItemIndex (i, juce::sendNotificationSync);
    };
    for (const auto& b : boxes)
    {
        SCOPED_TRACE (b.item);
        choose ("Vocal");
        ASSERT_EQ (asking.currentName(), "Vocal");
        // For Save this makes the write fail; for Delete the question opens before the file
        // matters.
        fileOf ("Vocal").deleteFile(); // a folder in its place, holding something, cannot be replaced
        test::writeText (fileOf ("Vocal").getChildFile ("inside"), "x");

        ASSERT_TRUE (activated()) << "the editor is active again once the box before has gone";
        // Where the framework puts a box asked for no component, made as it makes its own.
        const int buttons = juce::String (b.button2).isEmpty() ? 1 : 2;
        // The qualified call bypasses any override in the fixture's look-and-feel, giving the
        // framework's own box with no associated component as the reference for bounds.
        const std::unique_ptr<juce::AlertWindow> framework (lookAndFeel.juce::LookAndFeel_V4::createAlertWindow (
            b.title, b.message, b.button1, b.button2, {}, juce::MessageBoxIconType::NoIcon, buttons, nullptr));
        EXPECT_EQ (framework->getBounds().getCentre(), editor.getBounds().getCentre()) << "over the active window";

        choose (b.item);
        // The box opened by the choice is the currently modal component.
        auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getName(), b.title);
        EXPECT_EQ (box->getBounds(), framework->getBounds());
        // Closes the box with result 0 and pumps so its modal state ends before the next pass
        // makes the editor active again.
        box->exitModalState (0);
        test::pumpMessages();

        // Puts a readable Vocal back in place of the folder for the next pass.
        fileOf ("Vocal").deleteRecursively();
        test::writeText (fileOf ("Vocal"), R"({"presetVersion":2,"payload":{"Threshold":-33}})");
    }
}
} // namespace sorvik::component
