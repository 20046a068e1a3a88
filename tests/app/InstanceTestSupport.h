#pragma once

// What the tests of the instance lock and of the instance channel share: folders of
// their own and the modes of what lands there.

#include <juce_core/juce_core.h>

#include <sys/stat.h>

namespace sorvik::test
{
/** A private folder of the test's own below the temporary folder (mode 0700), removed afterwards. */
struct ScratchFolder
{
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("tonvane-gate-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
    }
    ~ScratchFolder() { folder.deleteRecursively(); }
    juce::File folder;
};

/** The permission bits of a file, not following a link; -1 when it is not there. */
inline int modeOf (const juce::File& f)
{
    struct stat info
    {
    };
    return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? static_cast<int> (info.st_mode & 07777) : -1;
}
} // namespace sorvik::test
