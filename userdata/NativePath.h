#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/**
    Paths as the file system holds them. A name there is any bytes but '/' and NUL and
    need not be UTF-8 (a firmware file from an old archive or another system may be named
    in Latin-1), while juce::File and juce::String hold UTF-8 text: such a name cannot
    travel through them. What lists a folder for the user, and what opens a file the user
    chose, go through here.
*/
namespace sorvik::platform
{
/** A path by its bytes. */
class NativePath
{
public:
    NativePath() = default;
    explicit NativePath (std::string bytes)
        : path (std::move (bytes))
    {
    }
    /** A File's path, in UTF-8: every File is a NativePath (the other way round does not hold). */
    NativePath (const juce::File& file); // NOLINT: implicit on purpose

    const std::string& bytes() const noexcept { return path; }
    const char* c_str() const noexcept { return path.c_str(); }
    bool isEmpty() const noexcept { return path.empty(); }

    /** The path as text to show (see shownName). */
    juce::String shown() const { return shownName (path); }
    /** The bytes of its last part; empty for the root. */
    std::string fileName() const;
    /** The folder that holds it; the root is its own. */
    NativePath parent() const;
    NativePath child (std::string_view name) const;

    bool operator== (const NativePath& other) const noexcept { return path == other.path; }
    bool operator!= (const NativePath& other) const noexcept { return path != other.path; }

    /**
        Bytes as text to show: what is UTF-8 as it is, and every stretch that is not (each
        maximal part of a sequence that cannot be completed, or a byte that starts none) as one
        U+FFFD, as Unicode recommends. Only for the eye: the bytes stay what names the file.
    */
    static juce::String shownName (std::string_view bytes);

private:
    std::string path;
};

/** What lies at a path, after links. */
struct FileStatus
{
    bool exists = false;
    bool isFolder = false;
    std::int64_t size = 0;       // bytes, as the file system gives it (0 for a pipe or a device)
    std::int64_t modifiedMs = 0; // milliseconds since 1970
};

FileStatus statusOf (const NativePath& path);

struct FolderEntry
{
    std::string name; // the bytes of the name
    FileStatus status;
};

/**
    The entries of a folder but "." and ".." (and links that lead nowhere), in the file
    system's order, or nothing when the folder cannot be read. Once stop is set it ends
    early with what it has.
*/
std::optional<std::vector<FolderEntry>> listFolder (const NativePath& folder, const std::atomic<bool>& stop);
} // namespace sorvik::platform
