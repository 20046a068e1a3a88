/*
 * Builds a modal file chooser around a file browser with Open and Cancel buttons and delivers one
 * answer through a callback. Each way out (the Open button, opening a file in the browser, Cancel,
 * the close button, Escape, or an end of the modal state from elsewhere) goes through finish,
 * which the answered flag lets run only once; a cancel delivers an empty path. The window keeps
 * plain pointers into its content and listens for keys on the browser's file name box, removing
 * that listener when destroyed.
 */
#include "ui/widgets/FileChooserWindow.h"

#include "ui/ColourIds.h"
#include "ui/Fonts.h"

namespace sorvik::component
{
namespace
{
    /** The browser's parts in the program's greys and accent, where the framework's own would be slate blue. */
    void colourIn (juce::Component& c, const juce::Component& scheme)
    {
        using namespace colorid;
        const auto own = [&scheme] (int id) { return scheme.findColour (id); };
        // Each part is recoloured by its type and then its children are visited, so list boxes,
        // editors and combo boxes nested inside the browser all get the same scheme.
        if (dynamic_cast<juce::ListBox*> (&c) != nullptr)
        {
            c.setColour (juce::ListBox::backgroundColourId, own (kColorPanelBackground));
            c.setColour (juce::ListBox::outlineColourId, own (kColorBoxOutline));
            c.setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, own (kColorButtonBackground));
            c.setColour (juce::DirectoryContentsDisplayComponent::textColourId, own (kColorText));
            c.setColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId, own (kColorAccent));
        }
        else if (dynamic_cast<juce::TextEditor*> (&c) != nullptr)
        {
            c.setColour (juce::TextEditor::backgroundColourId, own (kColorPanelBackground));
            c.setColour (juce::TextEditor::outlineColourId, own (kColorEmptyPanelBackground));
            c.setColour (juce::TextEditor::focusedOutlineColourId, own (kColorAccent));
            c.setColour (juce::TextEditor::textColourId, own (kColorText));
        }
        else if (dynamic_cast<juce::ComboBox*> (&c) != nullptr)
        {
            c.setColour (juce::ComboBox::backgroundColourId, own (kColorPanelBackground));
            c.setColour (juce::ComboBox::outlineColourId, own (kColorEmptyPanelBackground));
        }
        for (auto* child : c.getChildren())
            colourIn (*child, scheme);
    }

    /** What the window answers: anything there but a folder. */
    bool canBeChosen (const platform::NativePath& path)
    {
        const auto status = platform::statusOf (path);
        // A missing path or a folder cannot be chosen.
        return status.exists && ! status.isFolder;
    }
} // namespace

FileChooserContent::FileChooserContent (const platform::NativePath& folder, const juce::String& patterns)
    : browser (folder, patterns)
    , open (SorvikTextButton::Accent, juce::translate ("Open"), fonts::Default (14.0f))
    , cancel (SorvikTextButton::Standard, juce::translate ("Cancel"), fonts::Default (14.0f))
{
    addAndMakeVisible (browser);
    addAndMakeVisible (cancel);
    addAndMakeVisible (open);
    // The colours are looked up on this content component, so the browser follows whatever the
    // content's look and feel supplies.
    colourIn (browser, *this);
    setSize (width, height);
}

void FileChooserContent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colorid::kColorWindowBackground));
}

void FileChooserContent::resized()
{
    auto area = getLocalBounds().reduced (10);
    // With a 600 by 400 content: a 10-pixel margin, 28 for the buttons at the bottom and 12
    // between leave the browser 580 by 340.
    auto buttons = area.removeFromBottom (28);
    area.removeFromBottom (12);
    browser.setBounds (area);
    open.setBounds (buttons.removeFromRight (105));
    buttons.removeFromRight (10);
    cancel.setBounds (buttons.removeFromRight (105));
}

FileChooserWindow::FileChooserWindow (const juce::String& title, const platform::NativePath& folder,
                                      const juce::String& patterns, Answer then)
    : PopupWindow (title, std::make_unique<FileChooserContent> (folder, patterns), true,
                   WindowPlacement::aroundActiveWindow, Modality::modal)
    , chosen (std::move (then))
{
    // The content is the FileChooserContent built in the initialiser, so the static cast holds.
    auto& content = *static_cast<FileChooserContent*> (getContentComponent());
    browser = &content.browser;
    openButton = &content.open;
    cancelButton = &content.cancel;
    openButton->onClick = [this] { chooseFile (browser->getChosenPath()); };
    cancelButton->onClick = [this] { cancel(); };
    browser->onSelectionChanged = [this] { selectionChanged(); };
    browser->onFileOpened = [this] (const platform::NativePath& file) { chooseFile (file); };
    // Sets the Open button for the initial selection.
    selectionChanged();

    // The file name box keeps Escape to itself: it is heard there first.
    fileNameBox = &browser->getFileNameBox();
    fileNameBox->addKeyListener (this);

    // Modal, with the keyboard in it; an end of the modal state from outside cancels it.
    enterModalState (true,
                     juce::ModalCallbackFunction::create (
                         [window = SafePointer<FileChooserWindow> (this)] (int)
                         {
                             if (auto* w = window.getComponent())
                                 w->cancel();
                         }),
                     false);
    // Raises the window and asks for the keyboard, which focusGained passes on to the file name
    // box.
    toFront (true);
    keyboardToFileNameBox();
}

FileChooserWindow::~FileChooserWindow()
{
    fileNameBox->removeKeyListener (this);
}

void FileChooserWindow::keyboardToFileNameBox()
{
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus already on one of the window's own parts, such as the file list, is left there; only
    // focus outside the window or on the window itself is moved.
    if (focused == nullptr || focused == this || ! isParentOf (focused))
        fileNameBox->grabKeyboardFocus();
}

// The window may be given the keyboard only once it is on the screen, after it was built:
// the keyboard goes on into the file name box at once, before any key arrives.
void FileChooserWindow::focusGained (FocusChangeType)
{
    keyboardToFileNameBox();
}

void FileChooserWindow::closeButtonPressed()
{
    cancel();
}

bool FileChooserWindow::keyPressed (const juce::KeyPress& key)
{
    // Whatever modifiers the framework believes are held: it learns of them only from the
    // keys its windows are given.
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return PopupWindow::keyPressed (key);
    cancel();
    return true;
}

bool FileChooserWindow::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Only Escape is taken from the file name box and handled as the window's own; every other key
    // stays with the box.
    return key.isKeyCode (juce::KeyPress::escapeKey) && keyPressed (key);
}

void FileChooserWindow::chooseFile (const platform::NativePath& file)
{
    if (canBeChosen (file))
        finish (file);
}

void FileChooserWindow::cancel()
{
    finish ({});
}

void FileChooserWindow::finish (const platform::NativePath& file)
{
    if (answered)
        return;
    answered = true;
    // The modal state is ended before dismissing; its callback, whenever it runs, reaches cancel
    // and finish, which returns because answered is already set.
    if (isCurrentlyModal (false))
        exitModalState (0);
    dismiss();
    // The answer is posted to the message loop, so the callback runs after this call has returned
    // and the window is dismissed; it is moved out of the window, which holds it no longer.
    juce::MessageManager::callAsync ([then = std::move (chosen), file] { then (file); });
}

void FileChooserWindow::selectionChanged()
{
    // Open is enabled only while the chosen path names an existing file that is not a folder.
    openButton->setEnabled (canBeChosen (browser->getChosenPath()));
}
} // namespace sorvik::component
