#pragma once

// A folder of the test's own below the temporary folder.

#include <juce_core/juce_core.h>

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace sorvik::test
{
/**
    A folder made for the object alone below the temporary folder (TMPDIR, else /tmp), with
    mode 0700, removed with what it holds when the object goes. Its name is made and taken
    in one step (mkdtemp): tests run in parallel processes, beside other runs of the suite,
    and a name that is merely free when looked at may be taken by another at the same moment.
*/
class OwnFolder
{
public:
    explicit OwnFolder (const std::string& prefix = "tonvane-test")
        : folder (make (prefix))
    {
    }
    ~OwnFolder() { folder.deleteRecursively(); }

    OwnFolder (const OwnFolder&) = delete;
    OwnFolder& operator= (const OwnFolder&) = delete;

    const juce::File& getFile() const noexcept { return folder; }
    std::string path() const { return folder.getFullPathName().toStdString(); }

private:
    static juce::File make (const std::string& prefix)
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile (prefix + "-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("no folder of its own could be made as " + pattern);
        return juce::File (pattern);
    }

    juce::File folder;
};
} // namespace sorvik::test
