#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstring>
#include <functional>
#include <map>
#include <mutex>

namespace sorvik::settings
{
/**
    The settings of one file, kept as text in memory: every value is the text it was given (a juce::var as its
    text), under a case-sensitive key. The file is read when the object is made and written 3 s (or the delay given)
    after the last change, and when the object is deleted; each write puts a new file beside the old one and renames
    it over it, so the file is always whole.

    A file that is there but gives none of its values (not a regular file, unreadable, too large, not what the
    store writes, see SettingsText.h) is moved aside to "<name>.damaged" (or ".damaged-2" and on, when that is taken)
    with one line in the log, and the settings start from their defaults. A file of an earlier version that holds
    some of its values as elements gives the others; it is moved aside the same way, so that nothing it held is lost,
    and a new file with the values read is written at once. When such a file cannot be moved aside, the settings of
    the run are kept in memory only, and it stays as it is. What is moved aside is the very file that was read: one
    that another process (a sync tool, a restore) put at the name meanwhile stays there and is read in its turn.

    Any thread may read and write; the lock is held only around the table.
*/
class SettingsFile : private juce::Timer
{
public:
    /**
        Reads the file. onRead, when given, is called each time the file's bytes have been read, before anything is
        done with them: the moment another process may replace the file (for tests).
    */
    SettingsFile (juce::File file, int millisecondsBeforeSaving, std::function<void()> onRead = {});
    ~SettingsFile() override;

    SettingsFile (const SettingsFile&) = delete;
    SettingsFile& operator= (const SettingsFile&) = delete;

    const juce::File& getFile() const noexcept { return file; }

    /** The stored text (even when empty), or the default when the key is absent. */
    juce::String getValue (juce::StringRef key, const juce::String& defaultValue = {}) const;

    /** The stored text's integer value is not 0, or the default when the key is absent. */
    bool getBoolValue (juce::StringRef key, bool defaultValue = false) const;

    bool containsKey (juce::StringRef key) const;
    std::size_t size() const;

    /**
        Stores the value's text under the key; an empty key, or the text the key holds already, changes nothing.
        Bytes of the text that are no UTF-8 are kept as U+FFFD (see asStoredText). A value that would make the file
        larger than the reader takes is not stored, and the log says so.
    */
    void setValue (juce::StringRef key, const juce::var& value);

    void removeValue (juce::StringRef key);
    void clear();

    bool needsToBeSaved() const;
    /** Writes the file if anything changed since it was last written or read. */
    bool saveIfNeeded();
    /** Writes the file now; false when it could not (the values stay in memory) or the store keeps none. */
    bool save();

    /** Reads the file again, dropping what is in memory, as when the object was made; false when it gave nothing. */
    bool reload();

private:
    /** Keys in the order of their bytes: the order the file lists them in. */
    struct ByBytes
    {
        using is_transparent = void;
        static const char* bytes (const juce::String& s) noexcept { return s.toRawUTF8(); }
        static const char* bytes (const char* s) noexcept { return s; }
        template <typename A, typename B>
        bool operator() (const A& a, const B& b) const noexcept
        {
            return std::strcmp (bytes (a), bytes (b)) < 0;
        }
    };

    void timerCallback() override;
    void changed();
    bool load();

    const juce::File file;
    const int delay;
    const std::function<void()> afterReading;

    mutable std::mutex lock;
    std::map<juce::String, juce::String, ByBytes> values;
    std::size_t fileBytes; // what the values take in the file
    bool unsavedChanges = false;
    bool memoryOnly = false; // a file that could not be moved aside stays as it is
};
} // namespace sorvik::settings
