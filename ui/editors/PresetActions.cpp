/*
 * Carries out the preset selector's commands against the model and the tree. Each load, save or
 * delete ends in changed(), whose onChanged lets the box rebuild its list. Questions go through
 * the dialogs pointer and are answered later. Each pending answer holds a WeakReference, so an
 * answer that arrives after this object is gone does nothing. The current name changes only on a
 * successful load or save, and it is cleared when its own file is deleted.
 */
#include "ui/editors/PresetActions.h"

#include "userdata/presets/PresetFile.h"

#include <algorithm>

namespace sorvik::component
{
void MessageBoxPresetDialogs::ask (const juce::String& title, const juce::String& message,
                                   const juce::String& confirmText, const juce::String& cancelText,
                                   std::function<void()> onConfirm, std::function<void()> onDecline)
{
    // A null component lets JUCE choose where the box appears.
    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::NoIcon, title, message, confirmText, cancelText, nullptr,
        juce::ModalCallbackFunction::create (
            [onConfirm = std::move (onConfirm), onDecline = std::move (onDecline)] (int result)
            {
                // Result 1 is the confirming button. Any other result, including a box closed
                // without an answer, picks onDecline, and the if skips it when it is empty.
                if (const auto& answer = result == 1 ? onConfirm : onDecline)
                    answer();
            }));
}

void MessageBoxPresetDialogs::tell (const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, {}, message);
}

PresetActions::PresetActions (presets::PresetsModel& m, const tree::TreeData& data, PresetDialogs& d)
    : model (m)
    , treeData (data)
    , dialogs (&d)
{
}

PresetActions::~PresetActions() = default;

void PresetActions::load (const juce::String& name)
{
    // A preset that cannot be read changes nothing, silently: the box shows the current preset again.
    if (presets::loadPreset (model, treeData, name).becomesCurrent())
        current = name;
    // This runs even when the load failed, so the box rebuilds and shows the previous current
    // preset again.
    changed();
}

void PresetActions::saveCurrent()
{
    if (current.isNotEmpty())
        save (current);
}

void PresetActions::deleteCurrent()
{
    if (current.isEmpty())
        return;

    // The name is copied so that the answer deletes the preset that was asked about, even if
    // current changes while the question is open.
    const auto name = current;
    // The lambdas may run after this object is destroyed; through the weak reference they then do
    // nothing.
    juce::WeakReference<PresetActions> self (this);
    dialogs->ask (
        juce::translate ("Delete preset?"),
        juce::translate ("Do you want to delete the preset \"NAME\"?").replace ("NAME", name), juce::translate ("Yes"),
        juce::translate ("No"),
        [self, name]
        {
            if (auto* actions = self.get())
                actions->remove (name);
        },
        [self]
        {
            if (auto* actions = self.get())
                actions->changed();
        });
}

bool PresetActions::saveAs (const juce::String& typedName)
{
    const auto name = typedName.trim();
    if (name.isEmpty())
        return false;

    const auto& names = model.presetNames;
    // The comparison ignores letter case, so typing "vocal" while "Vocal" exists asks before
    // overwriting.
    const bool exists = std::any_of (names.begin(), names.end(),
                                     [&name] (const juce::String& other) { return other.equalsIgnoreCase (name); });
    if (! exists)
    {
        save (name);
        return true;
    }

    juce::WeakReference<PresetActions> self (this);
    // The decline function is empty, so declining writes nothing and onChanged is not called.
    // Returning true only means a name was given, since the save waits for the answer.
    dialogs->ask (juce::translate ("Overwrite preset?"),
                  juce::translate ("A preset with the same name already exists.") + "\n" +
                      juce::translate ("Do you want to overwrite it?"),
                  juce::translate ("Yes"), juce::translate ("No"),
                  [self, name]
                  {
                      if (auto* actions = self.get())
                          actions->save (name);
                  },
                  {});
    return true;
}

void PresetActions::save (const juce::String& name)
{
    // On failure the error is shown, while current and the list stay as they were, with no
    // onChanged.
    const auto result = presets::savePreset (model, treeData, name);
    if (result.failed())
    {
        dialogs->tell (result.getErrorMessage());
        return;
    }
    current = name;
    changed();
}

void PresetActions::remove (const juce::String& name)
{
    const auto result = presets::deletePreset (model, name);
    if (result.failed())
    {
        dialogs->tell (result.getErrorMessage());
        return;
    }
    // Once the current preset's file is gone, Save and Delete do nothing until another preset is
    // loaded or saved.
    if (current.equalsIgnoreCase (name))
        current.clear();
    changed();
}

void PresetActions::changed()
{
    // onChanged may be unset, and then a change goes unreported.
    if (onChanged)
        onChanged();
}
} // namespace sorvik::component
