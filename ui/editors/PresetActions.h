#pragma once

#include "tree/TreeData.h"
#include "userdata/presets/PresetsModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sorvik::component
{
/** How the preset selector asks the user and tells of failures: message boxes on screen, answers in tests. */
class PresetDialogs
{
public:
    virtual ~PresetDialogs() = default;

    /**
        Asks a question with a confirming and a cancelling button; later, onConfirm runs on confirmation and onDecline
        (when set) on any other answer, also a question closed without one.
    */
    virtual void ask (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                      const juce::String& cancelText, std::function<void()> onConfirm,
                      std::function<void()> onDecline) = 0;

    /** Shows a message with one button. */
    virtual void tell (const juce::String& message) = 0;
};

/**
    The questions and messages as asynchronous message boxes without icon, asked for no component, so that the
    framework places them (centred on the active window): a question confirms only by its first button; a message has
    an empty title and the framework's one button.
*/
class MessageBoxPresetDialogs : public PresetDialogs
{
public:
    void ask (const juce::String& title, const juce::String& message, const juce::String& confirmText,
              const juce::String& cancelText, std::function<void()> onConfirm,
              std::function<void()> onDecline) override;
    void tell (const juce::String& message) override;
};

/**
    What the preset selector does with presets of one model, apart from how it shows them: it keeps the current
    preset (the one loaded or saved last) and loads, saves, overwrites and deletes files. A preset becomes current
    only when its file was read, so "Save" never overwrites a file it could not read; deleting and replacing a preset
    are asked first.
*/
class PresetActions
{
public:
    PresetActions (presets::PresetsModel& model, const tree::TreeData& treeData, PresetDialogs& dialogs);
    ~PresetActions();

    const juce::String& currentName() const noexcept { return current; }

    /** Loads the preset into the tree; it becomes current unless its file could not be used, which is not told. */
    void load (const juce::String& name);

    /**
        "Save": writes the current preset from the tree's values, without asking; nothing without a current one.
        Only a save that succeeded is followed by onChanged.
    */
    void saveCurrent();

    /**
        "Delete": asks whether to delete the current preset's file, and deletes it on confirmation; nothing without a
        current one. A deletion that succeeded, and a question declined, are followed by onChanged; a deletion that
        failed is told, and nothing follows.
    */
    void deleteCurrent();

    /**
        A typed name: trimmed, then saved, after asking when a preset of that name (in any letter case) exists.
        Returns false when the trimmed name is empty, which saves nothing.
    */
    bool saveAs (const juce::String& typedName);

    /** Puts the questions and messages elsewhere from now on. */
    void setDialogs (PresetDialogs& replacement) noexcept { dialogs = &replacement; }

    /** Called after the list or the current preset changed, also when an answer arrives later. */
    std::function<void()> onChanged;

private:
    void save (const juce::String& name);
    void remove (const juce::String& name);
    void changed();

    presets::PresetsModel& model;
    const tree::TreeData& treeData;
    PresetDialogs* dialogs;
    juce::String current;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetActions)
};
} // namespace sorvik::component
