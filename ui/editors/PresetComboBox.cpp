#include "ui/editors/PresetComboBox.h"

namespace sorvik::component
{
PresetComboBox::PresetComboBox (presets::PresetsModel& presetsModel, const tree::TreeData& treeData)
    : ComboBox (ref::Paths(), presetsModel.getPresetsAsEnumItems(), false)
    , model (presetsModel)
    , actions (presetsModel, treeData, messageBoxes)
{
    setEditableText (false);
    appendInteractionItems();
    actions.onChanged = [this] { updatePresetsList(); };
}

PresetComboBox::~PresetComboBox()
{
    stopTimer();
}

void PresetComboBox::appendInteractionItems()
{
    addSeparator();
    addItem (juce::translate ("Save"), saveId);
    addItem (juce::translate ("Delete"), deleteId);
    addSeparator();
    addItem (juce::translate ("+ Add new"), addNewId);
}

void PresetComboBox::updatePresetsList()
{
    clear (juce::dontSendNotification);
    for (const auto& item : model.getPresetsAsEnumItems())
        addItem (item.text, item.value + 1);
    appendInteractionItems();
    selectCurrentName();
}

void PresetComboBox::selectCurrentName()
{
    const auto& names = model.presetNames;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].equalsIgnoreCase (actions.currentName()))
        {
            setSelectedItemIndex (static_cast<int> (i), juce::dontSendNotification);
            return;
        }
    setSelectedId (0, juce::dontSendNotification);
}

void PresetComboBox::loadPreset (const juce::String& name)
{
    actions.load (name);
    selectCurrentName();
}

void PresetComboBox::savePreset (const juce::String& name)
{
    actions.saveAs (name);
}

void PresetComboBox::selectionChanged()
{
    ComboBox::selectionChanged();

    if (nameEntry)
    {
        const auto typed = getText();
        stopTimer();
        leaveNameEntry();
        // A name of blanks saves nothing; the box keeps what was typed, with no preset chosen.
        if (actions.saveAs (typed))
            selectCurrentName();
        return;
    }

    const int id = getSelectedId();
    const int index = getSelectedItemIndex();
    if (id != addNewId)
        typedAhead.clear();
    switch (id)
    {
        // What follows shows the current preset again; until then, and where nothing follows, the item stays shown.
        case saveId: actions.saveCurrent(); return;
        case deleteId: actions.deleteCurrent(); return; // asks first
        case addNewId: enterNameEntry(); return;
        case 0: return; // nothing chosen: the box was cleared or shows a typed text
        default:
            if (index >= 0 && static_cast<std::size_t> (index) < model.presetNames.size())
                actions.load (getItemText (index));
            break;
    }
    selectCurrentName();
}

void PresetComboBox::enterNameEntry()
{
    nameEntry = true;
    setEditableText (true); // on single and double click; losing the focus commits the text
    setWantsKeyboardFocus (false);
    setText ({}, juce::dontSendNotification);
    showEditor();
    if (auto* label = textLabel())
        if (auto* editor = label->getCurrentTextEditor(); editor != nullptr && typedAhead.isNotEmpty())
            editor->insertTextAtCaret (typedAhead);
    typedAhead.clear();
}

void PresetComboBox::showPopup()
{
    typedAhead.clear();
    ComboBox::showPopup();
}

bool PresetComboBox::keyPressed (const juce::KeyPress& key)
{
    // From the closing of the list until its choice arrives, the list still counts as open; once it has chosen
    // "+ Add new", that choice waits for its change message.
    const bool nameComing = ! nameEntry && (isPopupActive() || getSelectedId() == addNewId);
    const auto character = key.getTextCharacter();
    if (nameComing && character >= ' ' && character != 0x7f && ! key.getModifiers().isCommandDown() &&
        ! key.getModifiers().isAltDown())
    {
        typedAhead += juce::String::charToString (character);
        return true;
    }
    return ComboBox::keyPressed (key);
}

void PresetComboBox::leaveNameEntry()
{
    nameEntry = false;
    setEditableText (false);
    setWantsKeyboardFocus (true);
}

void PresetComboBox::lookAndFeelChanged()
{
    ComboBox::lookAndFeelChanged();
    if (auto* label = textLabel())
        label->onEditorHide = [this] { onEditorHidden(); };
}

void PresetComboBox::onEditorHidden()
{
    // A committed text arrives as a change after this and stops the timer; a discarded one does not.
    startTimer (200);
}

void PresetComboBox::timerCallback()
{
    stopTimer();
    if (! nameEntry)
        return;
    leaveNameEntry();
    selectCurrentName();
}

juce::Label* PresetComboBox::textLabel() const
{
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}
} // namespace sorvik::component
