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
        PresetSelector() { selector.setDialogs (dialogs); }

        juce::File fileOf (const juce::String& name) const
        {
            return documents.folder().getChildFile ("SORVIK/KORDAN6/Presets/" + name + ".compressor.preset");
        }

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
                    selector.setSelectedItemIndex (i, juce::sendNotificationSync);
                    return;
                }
            FAIL() << "no item " << text;
        }

        /** The user types a name after "+ Add new" and presses Return. */
        void typeName (const juce::String& name)
        {
            choose ("+ Add new");
            ASSERT_TRUE (selector.isInNameEntry());
            selector.setText (name, juce::sendNotificationSync);
        }

        static presets::PresetsModel modelWith (std::initializer_list<const char*> existing, const juce::File& folder)
        {
            for (auto* name : existing)
                test::writeText (folder.getChildFile (juce::String (name) + ".compressor.preset"),
                                 R"({"presetVersion":2,"payload":{"Threshold":-33}})");
            presets::PresetsModel model{{"compressor", "", pathOf ("Input1/Compressor")}};
            model.loadPresetNames();
            return model;
        }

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
    PresetComboBox none (empty, data);
    EXPECT_EQ (none.getItemText (0), "Save") << "no separator before the actions without presets";
}

TEST_F (PresetSelector, ChoosingAPresetLoadsItAndShowsIt)
{
    choose ("Vocal");
    EXPECT_EQ (selector.currentName(), "Vocal");
    EXPECT_EQ (selector.getText(), "Vocal");
    EXPECT_EQ (number ("Input1/Compressor/Threshold"), -33.0);

    set ("Input1/Compressor/Threshold", -12.0);
    choose ("Save");
    EXPECT_TRUE (fileOf ("Vocal").loadFileAsString().contains ("-12.0"));
    EXPECT_EQ (selector.getText(), "Vocal") << "after an action the box shows the current preset again";
}

TEST_F (PresetSelector, DeleteAsksAndTheFileGoesOnlyOnOK)
{
    choose ("Vocal");
    choose ("Delete");
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].title, "Delete preset?");
    EXPECT_TRUE (fileOf ("Vocal").existsAsFile());
    EXPECT_EQ (selector.getText(), "Vocal");

    dialogs.answer().onConfirm();
    EXPECT_FALSE (fileOf ("Vocal").existsAsFile());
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

    typeName ("drums");
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].title, "Overwrite preset?");
    EXPECT_EQ (selector.getText(), "Live") << "while the question is open the previous preset shows";
    dialogs.questions.clear(); // "No"
    EXPECT_EQ (fileOf ("Drums").loadFileAsString(), R"({"presetVersion":2,"payload":{"Threshold":-33}})");

    typeName ("   ");
    EXPECT_FALSE (selector.isInNameEntry());
    EXPECT_EQ (selector.getSelectedId(), 0) << "blanks save nothing and choose nothing";
}

TEST_F (PresetSelector, AnEditorClosedWithoutANameEndsNameEntryAfterAMoment)
{
    choose ("Vocal");
    choose ("+ Add new");
    ASSERT_TRUE (selector.isInNameEntry());
    selector.lookAndFeelChanged(); // the label the hook sits on, as a window would rebuild it
    selector.hidePopup();
    selector.showEditor();
    for (auto* child : selector.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->hideEditor (true); // Escape
    EXPECT_TRUE (selector.isInNameEntry()) << "the close is waited on for a change that may follow";
    EXPECT_TRUE (test::pumpUntil ([this] { return ! selector.isInNameEntry(); }));
    EXPECT_EQ (selector.getText(), "Vocal");
}
} // namespace sorvik::component
