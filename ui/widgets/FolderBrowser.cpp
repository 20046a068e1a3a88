#include "ui/widgets/FolderBrowser.h"

#include "ui/Fonts.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>

namespace sorvik::component
{
namespace
{
    using platform::NativePath;

    /** The patterns one by one; "*.*" means any file, also one without a dot. */
    juce::StringArray wildcardsOf (const juce::String& patterns)
    {
        juce::StringArray list;
        list.addTokens (patterns, ";,", "\"'");
        list.trim();
        list.removeEmptyStrings();
        for (auto& w : list)
            if (w == "*.*")
                w = "*";
        return list;
    }

    bool matchesAny (const juce::String& name, const std::vector<juce::String>& wildcards)
    {
        return std::any_of (wildcards.begin(), wildcards.end(),
                            [&] (const juce::String& w) { return name.matchesWildcard (w, true); });
    }

    /**
        The folder's entries to list, sorted: its folders, then its files that match, each
        by name (numbers in names as numbers), leaving out hidden ones.
    */
    std::vector<FolderBrowser::Entry> entriesToList (const NativePath& folder, const std::vector<juce::String>& wildcards,
                                                     const std::atomic<bool>& stop)
    {
        std::vector<FolderBrowser::Entry> shown;
        auto all = platform::listFolder (folder, stop);
        if (! all)
            return shown;
        shown.reserve (all->size());
        for (auto& e : *all)
        {
            if (e.name.empty() || e.name.front() == '.')
                continue;
            auto text = NativePath::shownName (e.name);
            if (! e.status.isFolder && ! matchesAny (text, wildcards))
                continue;
            shown.push_back (
                {std::move (e.name), std::move (text), e.status.isFolder, e.status.size, e.status.modifiedMs});
        }
        if (stop)
            return {};
        std::sort (shown.begin(), shown.end(),
                   [] (const FolderBrowser::Entry& a, const FolderBrowser::Entry& b)
                   {
                       if (a.isFolder != b.isFolder)
                           return a.isFolder;
                       const auto order = a.shown.compareNatural (b.shown);
                       return order != 0 ? order < 0 : a.name < b.name;
                   });
        return shown;
    }
} // namespace

/**
    One reading of a folder, shared by the browser and its worker. The worker is never
    waited for (a folder on a mount that stalls may keep it for long): it holds nothing
    of the browser's but this, and what it holds outlives the framework's checks for
    leaks, so it keeps to standard containers of text.
*/
struct FolderBrowser::Listing
{
    Listing (NativePath f, const juce::StringArray& w, FolderBrowser& o)
        : folder (std::move (f))
        , wildcards (w.begin(), w.end())
        , owner (&o)
    {
    }

    const NativePath folder;
    const std::vector<juce::String> wildcards;
    // Set under the lock, which the worker holds while it hands its list over: once it
    // is set, the worker touches the message loop no more.
    std::atomic<bool> stop{false};
    std::mutex handing;
    // The browser, while it waits for this listing: reached on the message thread only.
    FolderBrowser* owner;
};

FolderBrowser::FolderBrowser (const NativePath& start, const juce::String& patterns)
    : wildcards (wildcardsOf (patterns))
    , goUpButton (getLookAndFeel().createFileBrowserGoUpButton())
    , fileLabel ("f", juce::translate ("file:"))
{
    addAndMakeVisible (pathBox);
    pathBox.setEditableText (true);
    // The places it offers by name; the folders visited follow them.
    places = {NativePath ("/"), juce::File::getSpecialLocation (juce::File::userHomeDirectory),
              juce::File::getSpecialLocation (juce::File::userDesktopDirectory)};
    pathBox.addItem ("/", 1);
    pathBox.addItem (juce::translate ("Home folder"), 2);
    pathBox.addItem (juce::translate ("Desktop"), 3);
    pathBox.addSeparator();
    pathBox.onChange = [this] { pathBoxChanged(); };

    addAndMakeVisible (*goUpButton);
    goUpButton->setTooltip (juce::translate ("Go up to parent directory"));
    goUpButton->onClick = [this] { setFolder (folder.parent()); };

    addAndMakeVisible (list);
    list.setOutlineThickness (1);

    addAndMakeVisible (fileNameBox);
    fileNameBox.setMultiLine (false);
    fileNameBox.setSelectAllWhenFocused (true);
    fileNameBox.onTextChange = [this]
    {
        if (onSelectionChanged)
            onSelectionChanged();
    };
    fileNameBox.onReturnKey = [this] { fileNameReturned(); };
    addAndMakeVisible (fileLabel);
    fileLabel.attachToComponent (&fileNameBox, true);

    addChildComponent (notReadNotice);
    notReadNotice.setText (juce::translate ("The folder cannot be read just now. Tonvane tries again."),
                           juce::dontSendNotification);
    notReadNotice.setJustificationType (juce::Justification::centred);
    notReadNotice.setColour (juce::Label::textColourId,
                             list.findColour (juce::DirectoryContentsDisplayComponent::textColourId));
    notReadNotice.setInterceptsMouseClicks (false, false);

    setFolder (start);
}

FolderBrowser::~FolderBrowser()
{
    stopListing();
}

void FolderBrowser::resized()
{
    constexpr int controlsHeight = 22, upButtonWidth = 50;
    auto area = getLocalBounds().reduced (20, 5);
    auto top = area.removeFromTop (controlsHeight);
    auto bottom = area.removeFromBottom (controlsHeight);
    pathBox.setBounds (top.removeFromLeft (top.getWidth() - upButtonWidth));
    top.removeFromLeft (6);
    goUpButton->setBounds (top);
    bottom.removeFromLeft (20);
    fileNameBox.setBounds (bottom);
    list.setBounds (area.reduced (0, 10));
    notReadNotice.setBounds (list.getBounds().reduced (10));
}

void FolderBrowser::setFolder (const NativePath& newFolder)
{
    remember (newFolder);
    folder = newFolder;
    selectedName.clear();
    selectedShown.clear();
    entries.clear();
    list.deselectAllRows();
    list.updateContent();
    list.setVerticalPosition (0.0);
    list.repaint();
    pathBox.show (folder.shown());
    goUpButton->setEnabled (folder.parent() != folder);
    startListing();
}

void FolderBrowser::remember (const NativePath& place)
{
    if (std::find (places.begin(), places.end(), place) != places.end())
        return;
    places.push_back (place);
    pathBox.addItem (place.shown(), static_cast<int> (places.size()));
}

void FolderBrowser::startListing()
{
    stopListing();
    auto job = std::make_shared<Listing> (folder, wildcards, *this);
    listing = job;
    try
    {
        std::thread (
            [job]
            {
                auto found = entriesToList (job->folder, job->wildcards, job->stop);
                const std::scoped_lock lock (job->handing);
                if (job->stop)
                    return;
                juce::MessageManager::callAsync (
                    [weak = std::weak_ptr<Listing> (job), found = std::move (found)]() mutable
                    {
                        // Only the listing the browser still waits for gets through.
                        if (const auto l = weak.lock(); l != nullptr && l->owner != nullptr)
                            l->owner->listed (std::move (found));
                    });
            })
            .detach();
    }
    catch (const std::system_error& e)
    {
        // The user's limit of processes, most likely: the list says so, and a second later
        // the folder is read again, until a thread can be made for it.
        listing.reset();
        if (! isTimerRunning())
            spdlog::error ("The folder {} cannot be read just now: no thread could be made for it ({}); it is tried "
                           "again every second.",
                           folder.shown().toStdString(), e.what());
        notReadNotice.setVisible (true);
        startTimer (1000);
        return;
    }
    stopTimer();
    notReadNotice.setVisible (false);
}

void FolderBrowser::timerCallback()
{
    startListing();
}

void FolderBrowser::stopListing()
{
    if (listing == nullptr)
        return;
    {
        // Waits at most for a message to be posted, never for the folder to be read.
        const std::scoped_lock lock (listing->handing);
        listing->stop = true;
    }
    listing->owner = nullptr;
    listing.reset();
}

void FolderBrowser::listed (std::vector<Entry> found)
{
    stopListing(); // the worker is done with it
    entries = std::move (found);
    list.updateContent();
    list.repaint();
    if (nameToSelect.isNotEmpty())
        selectRowNamed (std::exchange (nameToSelect, {}));
}

void FolderBrowser::showFileName (const juce::String& name, bool notify)
{
    fileNameBox.setText (name, notify);
    // What is typed after it is in the box's own font.
    fileNameBox.applyFontToAllText (fonts::forText (fileNameBox.getFont(), name), false);
}

void FolderBrowser::PathBox::show (const juce::String& path)
{
    setText (path, juce::dontSendNotification);
    resized();
}

void FolderBrowser::PathBox::resized()
{
    juce::ComboBox::resized();
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setFont (fonts::forText (getLookAndFeel().getComboBoxFont (*this), getText()));
}

void FolderBrowser::setFileName (const juce::String& name)
{
    showFileName (name, true);
    if (isListing())
        nameToSelect = name;
    else
        selectRowNamed (name);
}

void FolderBrowser::selectRowNamed (const juce::String& name)
{
    const auto row = std::find_if (entries.begin(), entries.end(), [&] (const Entry& e) { return e.shown == name; });
    if (row == entries.end())
        return;
    const auto index = static_cast<int> (row - entries.begin());
    list.selectRow (index);
    list.scrollToEnsureRowIsOnscreen (index);
}

NativePath FolderBrowser::getChosenPath() const
{
    const auto text = fileNameBox.getText();
    if (text.isEmpty())
        return {};
    if (! selectedName.empty() && text == selectedShown)
        return folder.child (selectedName);
    return resolve (text);
}

NativePath FolderBrowser::resolve (const juce::String& typed) const
{
    // The framework reads "~" and "~/..." as the home folder, but also "~name" as the home of
    // a user of that name, where a file "~name" in the folder is meant.
    if (typed.startsWithChar ('/') || typed == "~" || typed.startsWith ("~/"))
        return juce::File (typed);
    return folder.child (typed.toStdString());
}

void FolderBrowser::open (const NativePath& path)
{
    if (platform::statusOf (path).isFolder)
        setFolder (path);
    else if (onFileOpened)
        onFileOpened (path);
}

void FolderBrowser::fileNameReturned()
{
    const auto text = fileNameBox.getText();
    if (text.isEmpty())
        return;
    const auto path = getChosenPath();
    if (platform::statusOf (path).isFolder)
    {
        setFolder (path);
        fileNameBox.clear();
    }
    else if (text.containsChar ('/'))
    {
        // A file in another folder: that folder is shown with the file's name, which Return then opens.
        setFolder (path.parent());
        setFileName (NativePath::shownName (path.fileName()));
    }
    else
        open (path);
}

void FolderBrowser::pathBoxChanged()
{
    const auto id = pathBox.getSelectedId();
    if (id > 0 && id <= static_cast<int> (places.size()))
    {
        setFolder (places[static_cast<std::size_t> (id - 1)]);
        return;
    }
    const auto typed = pathBox.getText().trim().unquoted();
    if (typed.isEmpty())
        return;
    // The nearest folder on the path typed.
    for (auto place = resolve (typed);; place = place.parent())
    {
        if (platform::statusOf (place).isFolder)
        {
            setFolder (place);
            return;
        }
        if (place.parent() == place)
            return;
    }
}

int FolderBrowser::getNumRows()
{
    return static_cast<int> (entries.size());
}

void FolderBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= getNumRows())
        return;
    const auto& e = entries[static_cast<std::size_t> (row)];
    using Ids = juce::DirectoryContentsDisplayComponent::ColourIds;
    if (selected)
        g.fillAll (list.findColour (Ids::highlightColourId));

    constexpr int x = 32;
    auto& lf = getLookAndFeel();
    if (const auto* icon = e.isFolder ? lf.getDefaultFolderImage() : lf.getDefaultDocumentFileImage())
        icon->drawWithin (g, {2.0f, 2.0f, x - 4.0f, static_cast<float> (height) - 4.0f},
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);

    const auto text = list.findColour (selected ? Ids::highlightedTextColourId : Ids::textColourId);
    g.setColour (text);
    g.setFont (fonts::forText (juce::Font (static_cast<float> (height) * 0.7f), e.shown));
    if (width <= 450 || e.isFolder)
    {
        g.drawFittedText (e.shown, x, 0, width - x, height, juce::Justification::centredLeft, 1);
        return;
    }
    const auto sizeX = juce::roundToInt (static_cast<float> (width) * 0.7f);
    const auto dateX = juce::roundToInt (static_cast<float> (width) * 0.8f);
    g.drawFittedText (e.shown, x, 0, sizeX - x, height, juce::Justification::centredLeft, 1);
    g.setFont (juce::Font (static_cast<float> (height) * 0.5f));
    g.setColour (text.withMultipliedAlpha (0.5f));
    g.drawFittedText (juce::File::descriptionOfSizeInBytes (e.size), sizeX, 0, dateX - sizeX - 8, height,
                      juce::Justification::centredRight, 1);
    g.drawFittedText (juce::Time (e.modifiedMs).formatted ("%d %b '%y %H:%M"), dateX, 0, width - 8 - dateX, height,
                      juce::Justification::centredRight, 1);
}

void FolderBrowser::selectedRowsChanged (int row)
{
    if (row >= 0 && row < getNumRows() && ! entries[static_cast<std::size_t> (row)].isFolder)
    {
        const auto& e = entries[static_cast<std::size_t> (row)];
        selectedName = e.name;
        selectedShown = e.shown;
        showFileName (e.shown, false);
    }
    if (onSelectionChanged)
        onSelectionChanged();
}

void FolderBrowser::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    returnKeyPressed (row);
}

void FolderBrowser::returnKeyPressed (int row)
{
    if (row >= 0 && row < getNumRows())
        open (folder.child (entries[static_cast<std::size_t> (row)].name));
}
} // namespace sorvik::component
