#include "UpdatesFolder.h"

#include "userdata/SharedConstants.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace sorvik::update
{
namespace updates_folder
{
    juce::File defaultLocation()
    {
        const char* cache = std::getenv ("XDG_CACHE_HOME");
        const auto base = cache != nullptr && *cache == '/'
                              ? juce::File (juce::String::fromUTF8 (cache))
                              : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache");
        return base.getChildFile (co::dataSubdir).getChildFile ("Updates");
    }

    void removeLeftovers (const juce::File& folder, std::chrono::minutes age)
    {
        const auto limit =
            juce::Time::getCurrentTime() - juce::RelativeTime::minutes (static_cast<double> (age.count()));
        for (const auto& f :
             folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + TemporaryFile::suffix))
            if (f.getLastModificationTime() < limit)
                f.deleteFile();
    }
} // namespace updates_folder

TemporaryFile::~TemporaryFile()
{
    remove();
}

TemporaryFile::TemporaryFile (TemporaryFile&& other) noexcept
    : path (std::exchange (other.path, {}))
    , fd (std::exchange (other.fd, -1))
{
}

TemporaryFile& TemporaryFile::operator= (TemporaryFile&& other) noexcept
{
    if (this != &other)
    {
        remove();
        path = std::exchange (other.path, {});
        fd = std::exchange (other.fd, -1);
    }
    return *this;
}

std::optional<TemporaryFile> TemporaryFile::create (const juce::File& folder)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto name =
            "download-" + juce::String::toHexString (static_cast<juce::int64> (random()) << 32 | random()) + suffix;
        const auto candidate = folder.getChildFile (name);
        const int f = ::open (candidate.getFullPathName().toRawUTF8(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (f >= 0)
        {
            TemporaryFile t;
            t.path = candidate;
            t.fd = f;
            return t;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

bool TemporaryFile::write (const void* data, std::size_t size)
{
    auto* p = static_cast<const char*> (data);
    while (size > 0 && fd >= 0)
    {
        const auto n = ::write (fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t> (n);
    }
    return fd >= 0;
}

bool TemporaryFile::close()
{
    if (fd < 0)
        return true;
    const bool synced = ::fsync (fd) == 0;
    const bool closed = ::close (std::exchange (fd, -1)) == 0;
    return synced && closed;
}

std::optional<juce::File> TemporaryFile::keepAs (const juce::String& name)
{
    if (! close() || path == juce::File())
        return std::nullopt;
    const auto target = path.getSiblingFile (name);
    if (std::rename (path.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return std::nullopt;
    path = juce::File();
    return target;
}

void TemporaryFile::remove()
{
    if (fd >= 0)
        ::close (std::exchange (fd, -1));
    if (path != juce::File())
        std::exchange (path, {}).deleteFile();
}
} // namespace sorvik::update
