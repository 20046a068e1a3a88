#include "userdata/SettingsFile.h"

#include "userdata/OutsideText.h"
#include "userdata/Platform.h"
#include "userdata/SettingsText.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvik::settings
{
namespace
{
    std::string path (const juce::File& file)
    {
        return file.getFullPathName().toStdString();
    }

    /**
        Which file a name stood for when it was read, and as it was then: a tool that copies onto the file (cp,
        rsync --inplace) keeps the file and changes its size or the time it was last written.
    */
    struct Identity
    {
        dev_t device;
        ino_t inode;
        off_t size;
        timespec modified;
        bool operator== (const Identity& other) const noexcept
        {
            return device == other.device && inode == other.inode && size == other.size &&
                   modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
        }
    };

    Identity identityOf (const struct stat& st)
    {
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    }

    std::optional<Identity> identityOf (int fd)
    {
        struct stat st
        {
        };
        if (::fstat (fd, &st) != 0)
            return std::nullopt;
        return identityOf (st);
    }

    struct ReadFile
    {
        outside::FileBytes content;
        std::optional<Identity> identity; // of what lay at the name, when something did
        bool keptChanging = false;        // what lay at the name changed at every try to read it
    };

    /** Not blocking: a pipe under the name opens at once (and is then refused) instead of waiting for a writer. */
    int openToRead (const std::string& name)
    {
        return ::open (name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    }

    /**
        The settings file's bytes through one descriptor, and which file they came from; a link is not followed. Where
        nothing could be opened to be read (a link, a file this process may not read), what lies at the name is told by
        a descriptor that reads nothing, once it is sure to be what was refused: still a link, or still a file that
        does not open. A name that keeps changing under it gives no identity, and says so.
    */
    ReadFile readWithIdentity (const juce::File& file)
    {
        const auto name = path (file);
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            if (const int fd = openToRead (name); fd >= 0)
            {
                // Taken before the bytes: a write while they are read makes the file differ from it.
                const auto identity = identityOf (fd);
                ReadFile read{outside::readFileBytes (fd, maximumFileSize), identity};
                ::close (fd);
                return read;
            }
            if (errno == ENOENT || errno == ENOTDIR)
                return {{outside::FileRead::missing, {}}, std::nullopt};
            const bool link = errno == ELOOP;
            const int at = ::open (name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            if (at < 0 && errno == ENOENT)
                continue; // gone meanwhile
            const auto identity = at >= 0 ? identityOf (at) : std::nullopt;
            struct stat st
            {
            };
            const bool isLink = at >= 0 && ::fstat (at, &st) == 0 && S_ISLNK (st.st_mode);
            if (at >= 0)
                ::close (at);
            bool stillRefused = link == isLink;
            if (stillRefused && ! link)
                if (const int fd = openToRead (name); fd >= 0)
                {
                    ::close (fd);
                    stillRefused = false;
                }
            if (stillRefused)
                return {{link ? outside::FileRead::notRegular : outside::FileRead::unreadable, {}}, identity};
        }
        return {{outside::FileRead::unreadable, {}}, std::nullopt, true};
    }

    /** What became of moving a file that was read out of the way of the next save. */
    struct SetAside
    {
        enum
        {
            done,     // it has the name "at"
            replaced, // another file had come to the name after the read: it is there again, to be read
            gone,     // the name holds nothing now
            failed,   // it stays where it is
        } outcome;
        std::optional<juce::File> at;
    };

    /**
        Moves what was read to a free name "<name>.damaged" (or ".damaged-2" and on), and only that: a file that has
        come to the name since it was read (a sync tool, a restore), or the same file written anew, is put back where it
        came, to be read in its turn.
    */
    SetAside setAside (const juce::File& file, const Identity& read)
    {
        auto aside = file.getSiblingFile (file.getFileName() + ".damaged");
        for (int n = 2; n < 1000; ++n)
        {
            if (platform::renameToFreeName (path (file), path (aside)))
            {
                struct stat st
                {
                };
                if (::lstat (path (aside).c_str(), &st) == 0 && identityOf (st) == read)
                    return {SetAside::done, aside};
                if (platform::renameToFreeName (path (aside), path (file)))
                    return {SetAside::replaced, std::nullopt};
                // And yet another one is at the name by now: the newest is read, this one is kept where it went.
                spdlog::warn ("The settings file \"{}\" was replaced twice while it was read; the one in between was "
                              "kept as \"{}\".",
                              path (file), path (aside));
                return {SetAside::replaced, std::nullopt};
            }
            if (errno == ENOENT)
                return {SetAside::gone, std::nullopt};
            if (errno != EEXIST)
                break;
            aside = file.getSiblingFile (file.getFileName() + ".damaged-" + juce::String (n));
        }
        return {SetAside::failed, std::nullopt};
    }

    /** Writes the text to a new file beside the target and renames it over the target. */
    bool replaceWhole (const juce::File& target, const std::string& text)
    {
        if (target.getParentDirectory().createDirectory().failed())
            return false;
        auto temporary = path (target) + ".XXXXXX";
        const int fd = ::mkostemp (temporary.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        bool written = true;
        for (std::size_t done = 0; written && done < text.size();)
        {
            const auto n = ::write (fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            written = n > 0;
            done += written ? static_cast<std::size_t> (n) : 0;
        }
        // On the disk before the name points at it, so that a crash leaves the old file or the new one.
        written = written && ::fdatasync (fd) == 0;
        written = ::close (fd) == 0 && written;
        if (written && ::rename (temporary.c_str(), path (target).c_str()) == 0)
            return true;
        ::unlink (temporary.c_str());
        return false;
    }
} // namespace

SettingsFile::SettingsFile (juce::File settingsFile, int millisecondsBeforeSaving, std::function<void()> onRead)
    : file (std::move (settingsFile))
    , delay (millisecondsBeforeSaving)
    , afterReading (std::move (onRead))
    , fileBytes (emptySettingsTextBytes())
{
    load();
}

SettingsFile::~SettingsFile()
{
    stopTimer();
    saveIfNeeded();
}

juce::String SettingsFile::getValue (juce::StringRef key, const juce::String& defaultValue) const
{
    const std::lock_guard locked (lock);
    const auto found = values.find (key.text.getAddress());
    return found != values.end() ? found->second : defaultValue;
}

bool SettingsFile::getBoolValue (juce::StringRef key, bool defaultValue) const
{
    const std::lock_guard locked (lock);
    const auto found = values.find (key.text.getAddress());
    return found != values.end() ? found->second.getIntValue() != 0 : defaultValue;
}

bool SettingsFile::containsKey (juce::StringRef key) const
{
    const std::lock_guard locked (lock);
    return values.find (key.text.getAddress()) != values.end();
}

std::size_t SettingsFile::size() const
{
    const std::lock_guard locked (lock);
    return values.size();
}

void SettingsFile::setValue (juce::StringRef key, const juce::var& value)
{
    if (key.isEmpty())
        return;
    // Both read as the bytes they are: a copy made by the framework could run past a broken character's end.
    const auto name = asStoredText (key.text.getAddress());
    const auto text = asStoredText (value.toString().toRawUTF8());
    {
        const std::lock_guard locked (lock);
        const auto found = values.find (name);
        if (found != values.end() && found->second == text)
            return;
        const auto before = found != values.end() ? settingsEntryBytes (name, found->second) : 0;
        const auto after = fileBytes - before + settingsEntryBytes (name, text);
        if (after > maximumFileSize)
        {
            spdlog::warn ("The setting \"{}\" is not stored: with its {} bytes the settings file would grow beyond "
                          "what is read at start.",
                          name.toStdString(), text.getNumBytesAsUTF8());
            return;
        }
        values.insert_or_assign (name, text);
        fileBytes = after;
    }
    changed();
}

void SettingsFile::removeValue (juce::StringRef key)
{
    {
        const std::lock_guard locked (lock);
        const auto found = values.find (key.text.getAddress());
        if (found == values.end())
            return;
        fileBytes -= settingsEntryBytes (found->first, found->second);
        values.erase (found);
    }
    changed();
}

void SettingsFile::clear()
{
    {
        const std::lock_guard locked (lock);
        if (values.empty())
            return;
        values.clear();
        fileBytes = emptySettingsTextBytes();
    }
    changed();
}

bool SettingsFile::needsToBeSaved() const
{
    const std::lock_guard locked (lock);
    return unsavedChanges;
}

bool SettingsFile::saveIfNeeded()
{
    return ! needsToBeSaved() || save();
}

bool SettingsFile::save()
{
    // One write at a time; the table stays free while the file is written.
    static std::mutex writing;
    const std::lock_guard oneWrite (writing);
    std::string text;
    {
        const std::lock_guard locked (lock);
        if (memoryOnly)
            return false;
        SettingsTextWriter writer;
        for (const auto& [key, value] : values)
            writer.add (key, value);
        text = writer.finish();
        unsavedChanges = false;
    }
    if (replaceWhole (file, text))
        return true;
    spdlog::warn ("The settings could not be written to \"{}\"; they are kept until the next try.", path (file));
    const std::lock_guard locked (lock);
    unsavedChanges = true;
    return false;
}

bool SettingsFile::reload()
{
    stopTimer();
    return load();
}

void SettingsFile::changed()
{
    {
        const std::lock_guard locked (lock);
        unsavedChanges = true;
    }
    if (delay > 0)
        startTimer (delay);
    else if (delay == 0)
        saveIfNeeded();
}

void SettingsFile::timerCallback()
{
    stopTimer();
    saveIfNeeded();
}

namespace
{
    /** The text of what was read: its values, or why it gives none. */
    SettingsText textOf (outside::FileBytes content)
    {
        SettingsText text;
        switch (content.outcome)
        {
            case outside::FileRead::missing: break;
            case outside::FileRead::notRegular: text.problem = FileProblem::notRegular; break;
            case outside::FileRead::unreadable: text.problem = FileProblem::unreadable; break;
            case outside::FileRead::tooLarge: text.problem = FileProblem::tooLarge; break;
            case outside::FileRead::read: text = readSettingsText (content.bytes); break;
        }
        return text;
    }

    /** Reads of a name that other processes keep replacing, before the settings start without it. */
    constexpr int mostReads = 4;
} // namespace

bool SettingsFile::load()
{
    SettingsText text;
    std::optional<juce::File> aside;
    for (int reads = 1;; ++reads)
    {
        auto read = readWithIdentity (file);
        text = textOf (std::move (read.content));
        if (read.keptChanging)
            text.problem = FileProblem::keptChanging;
        if (afterReading)
            afterReading();
        if ((text.problem == FileProblem::none && text.valuesHeldAsMarkup == 0) || ! read.identity)
            break;
        const auto setAsideAs = setAside (file, *read.identity);
        aside = setAsideAs.at;
        if (setAsideAs.outcome == SetAside::done || setAsideAs.outcome == SetAside::failed)
            break;
        if (reads == mostReads)
        {
            text = {};
            text.problem = FileProblem::keptChanging;
            break;
        }
        spdlog::info ("The settings file \"{}\" changed while it was read; it is read again.", path (file));
    }

    // In the table's order first, the later of two values of a key after the earlier: then each goes in at the end.
    auto& read = text.values;
    std::stable_sort (read.begin(), read.end(),
                      [] (const auto& a, const auto& b) { return ByBytes() (a.first, b.first); });
    {
        const std::lock_guard locked (lock);
        values.clear();
        fileBytes = emptySettingsTextBytes();
        for (std::size_t i = 0; i < read.size(); ++i)
        {
            if (i + 1 < read.size() && read[i].first == read[i + 1].first)
                continue;
            fileBytes += settingsEntryBytes (read[i].first, read[i].second);
            values.emplace_hint (values.end(), std::move (read[i].first), std::move (read[i].second));
        }
        unsavedChanges = false;
        memoryOnly = false;
    }
    if (text.problem == FileProblem::none && text.valuesHeldAsMarkup == 0)
        return true;

    if (text.problem != FileProblem::none)
    {
        if (aside)
            spdlog::warn ("The settings file \"{}\" could not be read ({}) and was kept as \"{}\"; the settings start "
                          "from their defaults.",
                          path (file), describe (text.problem), path (*aside));
        else
            spdlog::error ("The settings file \"{}\" could not be read ({}), nor be moved aside; the settings of this "
                           "run are not saved.",
                           path (file), describe (text.problem));
    }
    else if (aside)
        spdlog::warn ("The settings file \"{}\" holds {} values written as markup by an earlier version, which are not "
                      "read; it was kept as \"{}\", and its other {} values are written anew.",
                      path (file), text.valuesHeldAsMarkup, path (*aside), size());
    else
        spdlog::error ("The settings file \"{}\" holds {} values written as markup by an earlier version, which are "
                       "not read, and it cannot be moved aside; the settings of this run are not saved.",
                       path (file), text.valuesHeldAsMarkup);

    {
        const std::lock_guard locked (lock);
        memoryOnly = ! aside.has_value();
        unsavedChanges = aside.has_value() && text.problem == FileProblem::none;
    }
    // What was read is written again at once: the file is no longer where it was.
    saveIfNeeded();
    return text.problem == FileProblem::none;
}
} // namespace sorvik::settings
