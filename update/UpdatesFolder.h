#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <optional>

namespace sorvik::update
{
/**
    The per-user private folder that downloads go to: $XDG_CACHE_HOME (or ~/.cache)
    followed by SORVIK/TONVANE/Updates. Before each use it is made private
    (platform::makePrivateFolder): a real folder (not a link) of the user's, mode 0700.
*/
namespace updates_folder
{
    juce::File defaultLocation();

    /** Removes unfinished downloads left by an earlier run that are older than age. */
    void removeLeftovers (const juce::File& folder, std::chrono::minutes age);
} // namespace updates_folder

/**
    A file of the updates folder under a name of its own, made exclusively (it did not
    exist before, and a link placed there is not followed) with mode 0600. The file is
    removed when the object goes, unless it was kept.
*/
class TemporaryFile
{
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile (TemporaryFile&& other) noexcept;
    TemporaryFile& operator= (TemporaryFile&& other) noexcept;

    /** A new empty file in folder, open for writing; nullopt when none could be made. */
    static std::optional<TemporaryFile> create (const juce::File& folder);

    bool write (const void* data, std::size_t size);
    /** Closes the file; false when the last writes did not reach the disk. */
    bool close();

    /** Gives the file a final name in its folder (replacing a file of that name) and keeps it there. */
    std::optional<juce::File> keepAs (const juce::String& name);

    /** Removes the file now. */
    void remove();

    const juce::File& file() const noexcept { return path; }

    static constexpr const char* suffix = ".part";

private:
    juce::File path;
    int fd = -1;
};
} // namespace sorvik::update
