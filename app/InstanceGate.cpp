#include "app/InstanceGate.h"

#include "userdata/Platform.h"
#include "userdata/SharedConstants.h"

#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace sorvik
{
namespace
{
    constexpr const char* lockName = "instance.lock";

    bool isOwnRealFolder (const juce::File& folder, struct stat& info)
    {
        return ::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode) &&
               info.st_uid == ::geteuid();
    }

    /** The runtime folder, when it can be trusted: absolute, the user's own, writable by no one else. */
    juce::File runtimeFolder()
    {
        const char* path = std::getenv ("XDG_RUNTIME_DIR");
        if (path == nullptr || path[0] != '/')
            return {};
        const juce::File folder (juce::String::fromUTF8 (path));
        struct stat info
        {
        };
        if (! isOwnRealFolder (folder, info) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return {};
        return folder;
    }
} // namespace

juce::File InstanceGate::privateFolder()
{
    const auto runtime = runtimeFolder();
    if (runtime != juce::File())
    {
        const auto folder = runtime.getChildFile ("SORVIK-TONVANE");
        if (platform::makePrivateFolder (folder))
            return folder;
    }
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto folder = home.getChildFile (".cache").getChildFile (co::dataSubdir).getChildFile ("instance");
    if (home.isDirectory() && platform::makePrivateFolder (folder))
        return folder;
    return {};
}

InstanceGate::InstanceGate (const juce::File& f)
    : folder (platform::makePrivateFolder (f) ? f : juce::File())
{
}

InstanceGate::~InstanceGate()
{
    leave();
    if (lockFile >= 0)
        ::close (lockFile);
}

bool InstanceGate::tryLock()
{
    if (lockFile < 0)
        lockFile = ::open (folder.getChildFile (lockName).getFullPathName().toRawUTF8(),
                           O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    return lockFile >= 0 && ::flock (lockFile, LOCK_EX | LOCK_NB) == 0;
}

InstanceGate::Outcome InstanceGate::enter (const juce::String& commandLine, int relaunchWaitMs)
{
    if (held)
        return Outcome::runs;
    if (folder == juce::File())
    {
        spdlog::warn ("Tonvane has no private folder for its instance lock; it runs without one.");
        return Outcome::runs;
    }

    held = tryLock();
    if (! held && commandLine == co::k_relaunchMarker)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + relaunchWaitMs;
        while (! held && juce::Time::getMillisecondCounterHiRes() < end)
        {
            juce::Thread::sleep (10);
            held = tryLock();
        }
    }
    return held ? Outcome::runs : Outcome::refused;
}

void InstanceGate::leave()
{
    if (held)
    {
        ::flock (lockFile, LOCK_UN);
        held = false;
    }
}
} // namespace sorvik
