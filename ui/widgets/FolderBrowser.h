#pragma once

#include "userdata/NativePath.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace sorvik::component
{
/**
    Browses one folder at a time to open a file in it: a box with the folder's path (which
    offers the root, the home folder, the desktop and the folders visited, and takes a path
    typed), a button that goes up, the list of the folder's folders and of the files that
    match the patterns, and a box for the file's name.

    Names are the file system's bytes: a name that is not UTF-8 is listed with U+FFFD
    marks where its bytes are no text, and its row still names its very file. The folder
    is read on a worker and its list handed over whole, sorted once (folders first, then
    by name, numbers in names counting as numbers), so that a folder of tens of thousands
    of entries lists in moments while the window keeps answering. Hidden entries (names
    that start with a dot) are left out.

    Message thread only, but for the worker, which touches nothing of the browser's and is
    never waited for: a folder that takes long to read (a mount that stalls) keeps no
    window from answering, nor from closing. Where the system makes no thread for the
    worker (the user's limit of processes is reached), the list says that the folder
    cannot be read just now, and the browser tries again every second until it can.
*/
class FolderBrowser : public juce::Component, private juce::ListBoxModel, private juce::Timer
{
public:
    struct Entry
    {
        std::string name; // the bytes that name it
        juce::String shown;
        bool isFolder = false;
        std::int64_t size = 0;
        std::int64_t modifiedMs = 0;
    };

    /** patterns: the files listed, as "*.dfu" or "*.dfu;*.bin" (letter case does not count). */
    FolderBrowser (const platform::NativePath& folder, const juce::String& patterns);
    ~FolderBrowser() override;

    const platform::NativePath& getFolder() const noexcept { return folder; }
    /** Lists another folder, or the same one again. */
    void setFolder (const platform::NativePath& newFolder);

    /** Whether the folder is still being read: the list is empty until it has been. */
    bool isListing() const noexcept { return listing != nullptr || waitsForAThread(); }
    /** Whether its reading waits for the system to make a thread for it (the list says so meanwhile). */
    bool waitsForAThread() const noexcept { return isTimerRunning(); }
    /** The entries listed, in the list's order. */
    const std::vector<Entry>& getEntries() const noexcept { return entries; }

    /** Puts a name into the file name box; its row is selected once the folder is listed. */
    void setFileName (const juce::String& name);

    /**
        What the file name box names: the file of the selected row while the box shows its
        name, else the text typed, in the folder unless it starts with "/" or "~/" or is "~"
        (the home folder). Empty while the box is.
    */
    platform::NativePath getChosenPath() const;

    /**
        A file that a double click, or Return on a row or in the file name box, opens (a
        folder opened so is entered). It may not exist.
    */
    std::function<void (const platform::NativePath&)> onFileOpened;
    /** The file name box's text changed, or another row was selected. */
    std::function<void()> onSelectionChanged;

    juce::ComboBox& getPathBox() noexcept { return pathBox; }
    juce::Button& getGoUpButton() noexcept { return *goUpButton; }
    juce::ListBox& getList() noexcept { return list; }
    juce::TextEditor& getFileNameBox() noexcept { return fileNameBox; }

    void resized() override;

private:
    struct Listing;

    void startListing();
    /** The worker could not be made: tried again later. */
    void timerCallback() override;
    void stopListing();
    void listed (std::vector<Entry> result);
    platform::NativePath resolve (const juce::String& typed) const;
    void open (const platform::NativePath& path);
    void fileNameReturned();
    void pathBoxChanged();
    void selectRowNamed (const juce::String& name);
    void showFileName (const juce::String& name, bool notify);
    void remember (const platform::NativePath& place);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;

    const juce::StringArray wildcards;
    platform::NativePath folder;
    std::vector<Entry> entries;
    std::vector<platform::NativePath> places; // the path box's items, by id - 1
    // The file of the row last selected, while the file name box shows its name.
    std::string selectedName;
    juce::String selectedShown;
    juce::String nameToSelect;

    /** The path box: a path with replacement marks shows them, in a font that has them. */
    struct PathBox : juce::ComboBox
    {
        void show (const juce::String& path);
        void resized() override; // lays out its text anew, in the look's font
    };

    PathBox pathBox;
    std::unique_ptr<juce::Button> goUpButton;
    juce::ListBox list{"Files", this};
    juce::TextEditor fileNameBox;
    juce::Label fileLabel;
    juce::Label notReadNotice; // over the list while its reading waits for a thread

    std::shared_ptr<Listing> listing;
};
} // namespace sorvik::component
