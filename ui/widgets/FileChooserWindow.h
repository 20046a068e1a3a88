#pragma once

#include "ui/widgets/FolderBrowser.h"
#include "ui/widgets/PopupWindow.h"
#include "ui/widgets/SorvikTextButton.h"

#include <functional>
#include <memory>

namespace sorvik::component
{
/**
    What the file chooser window shows: a folder browser that starts in a folder and shows
    its folders and the files that match the patterns, in the program's colours, and under
    it "Cancel" and "Open".
*/
struct FileChooserContent : juce::Component
{
    FileChooserContent (const platform::NativePath& folder, const juce::String& patterns);

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int width = 600, height = 440;

    FolderBrowser browser;
    SorvikTextButton open, cancel;
};

/**
    The program's own window for choosing one existing file, where the desktop offers no
    file dialog of its own: a modal window with the program's title bar and its close
    button, a file browser starting in a folder that shows the folders and the files that
    match the patterns, and "Cancel" and "Open".

    It opens with the keyboard in its file name box. Escape (with any modifier held, or
    believed held), the close button and the window manager's close (Alt+F4) cancel it, and
    so does the end of its modal state from outside (the main component closes every modal
    window when an interface comes or goes). "Open", Return on a file name and a double
    click on a file choose that file. The file is answered by the bytes that name it, which
    need not be UTF-8 (see FolderBrowser).

    Nobody owns it: it deletes itself once answered. The answer comes from the message
    loop afterwards, exactly once: the file, or an empty path when cancelled. Deleting the
    window before then drops the answer.
*/
class FileChooserWindow : public PopupWindow, private juce::KeyListener
{
public:
    using Answer = std::function<void (const platform::NativePath&)>;

    FileChooserWindow (const juce::String& title, const platform::NativePath& folder, const juce::String& patterns,
                       Answer chosen);
    ~FileChooserWindow() override;

    /** The close button, or the window manager's close: cancels. */
    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress& key) override;

    FolderBrowser& getBrowser() noexcept { return *browser; }
    SorvikTextButton& getOpenButton() noexcept { return *openButton; }
    SorvikTextButton& getCancelButton() noexcept { return *cancelButton; }

    /** Chooses the file: an existing file only (anything else, a folder too, leaves the window open). */
    void chooseFile (const platform::NativePath& file);
    void cancel();

private:
    void focusGained (FocusChangeType cause) override;
    void keyboardToFileNameBox();
    void finish (const platform::NativePath& file);
    void selectionChanged();
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    Answer chosen;
    FolderBrowser* browser = nullptr; // in the content
    SorvikTextButton* openButton = nullptr;
    SorvikTextButton* cancelButton = nullptr;
    juce::TextEditor* fileNameBox = nullptr;
    bool answered = false;
};
} // namespace sorvik::component
