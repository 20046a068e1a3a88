#pragma once

#include "ui/editors/PresetActions.h"
#include "ui/widgets/ComboBox.h"

namespace sorvik::component
{
/**
    The drop-down through which the user recalls, saves, deletes and names presets of one kind: the presets of its
    model, then "Save", "Delete" and "+ Add new". "Save" and "Delete" act on the current preset (loaded or saved
    last); without one they do nothing. "+ Add new" turns the box's text into an editor for a moment; the name typed
    there is saved (after asking, when a preset of that name exists). The list answers a choice a moment after it
    closes, so what the user types at once reaches the box before the name field exists; the box keeps those letters
    and puts them into the field.

    The box shows the current preset again after a preset was chosen, a name typed, a save or a deletion that
    succeeded (nothing, once the current preset is deleted) and a deletion declined. "Save" or "Delete" that did
    nothing or failed stays shown, as chosen.
*/
class PresetComboBox : public ComboBox, private juce::Timer
{
public:
    enum ActionId
    {
        saveId = 1,
        deleteId = 2,
        addNewId = 3,
    };

    PresetComboBox (presets::PresetsModel& model, const tree::TreeData& treeData);
    ~PresetComboBox() override;

    /** Loads the preset as choosing it in the list does, and shows it when it became current. */
    void loadPreset (const juce::String& name);

    /** Writes the preset file of that name from the tree's values and makes it current. */
    void savePreset (const juce::String& name);

    /** Rebuilds the list from the model and shows the current preset. */
    void updatePresetsList();

    const juce::String& currentName() const noexcept { return actions.currentName(); }
    bool isInNameEntry() const noexcept { return nameEntry; }

    void selectionChanged() override;
    void lookAndFeelChanged() override;
    void showPopup() override;
    /** Letters typed between choosing "+ Add new" and the name field opening are kept for the field. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Where the questions go; message boxes unless replaced (tests answer them directly). */
    void setDialogs (PresetDialogs& replacement) { actions.setDialogs (replacement); }

private:
    void appendInteractionItems();
    void selectCurrentName();
    void enterNameEntry();
    void leaveNameEntry();
    void onEditorHidden();
    void timerCallback() override;
    juce::Label* textLabel() const;

    presets::PresetsModel& model;
    MessageBoxPresetDialogs messageBoxes;
    PresetActions actions;
    bool nameEntry = false;
    /** What was typed after the list closed, before the name field took the keyboard. */
    juce::String typedAhead;
};
} // namespace sorvik::component
