#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdint>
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
    A download into the updates folder under its file name (tn6FirmwareUpdate.dfu, say).
    It is written beside that name, as the name followed by ".part", made afresh with mode
    0600 (whatever lay there goes first; a link placed there is not followed), and takes
    the name itself only when kept, once complete and verified, replacing the file of that
    name: a failed, cancelled or cut-off download never stands under the name. What was
    not kept is removed when the object goes.

    The latest download of a name owns it: an earlier one still ending (cancelled, its
    worker not yet done) neither removes nor keeps what is now the later one's file.
*/
class PartialFile
{
public:
    PartialFile() = default;
    ~PartialFile();
    PartialFile (PartialFile&& other) noexcept;
    PartialFile& operator= (PartialFile&& other) noexcept;

    /**
        A new empty partial file for name in folder, open for writing; nullopt when none could
        be made, or name is no plain file name.
    */
    static std::optional<PartialFile> create (const juce::File& folder, const juce::String& name);

    bool write (const void* data, std::size_t size);
    /** Closes the file; false when the last writes did not reach the disk. */
    bool close();

    /** Gives the file its name (replacing a file of that name) and keeps it there; nullopt when it could not. */
    std::optional<juce::File> keep();

    /** Removes the partial file now. */
    void remove();

    /** The partial file, while it is one. */
    const juce::File& file() const noexcept { return path; }

    static constexpr const char* suffix = ".part";

private:
    void release();

    juce::File path;
    juce::String name;
    std::uint64_t ticket = 0; // this download's claim on the name
    int fd = -1;
};
} // namespace sorvik::update
