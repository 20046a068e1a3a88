/*
 * Places downloads in a per-user cache folder and writes each one through a partial file that
 * takes its real name only when kept. A process-wide Owners table, guarded by its mutex, maps each
 * partial path to the ticket of the latest PartialFile created for it. create() claims the path,
 * and keep(), remove() and release() touch the file only while their ticket still matches, so an
 * older download cannot delete or rename a newer one's file.
 */
#include "UpdatesFolder.h"

#include "userdata/SharedConstants.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>

namespace sorvik::update
{
namespace updates_folder
{
    juce::File defaultLocation()
    {
        // The variable is used only when it holds an absolute path; an unset, empty or relative
        // value falls back to ~/.cache.
        const char* cache = std::getenv ("XDG_CACHE_HOME");
        const auto base = cache != nullptr && *cache == '/'
                              ? juce::File (juce::String::fromUTF8 (cache))
                              : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache");
        return base.getChildFile (co::dataSubdir).getChildFile ("Updates");
    }

    void removeLeftovers (const juce::File& folder, std::chrono::minutes age)
    {
        // A file is old enough when last modified before now minus age: with 60 minutes, a .part
        // last written 90 minutes ago goes and one written 30 minutes ago stays.
        const auto limit =
            juce::Time::getCurrentTime() - juce::RelativeTime::minutes (static_cast<double> (age.count()));
        for (const auto& f :
             folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + PartialFile::suffix))
            if (f.getLastModificationTime() < limit)
                f.deleteFile();
    }
} // namespace updates_folder

namespace
{
    /**
        The latest download of each name, by its partial file's path: a number that grows
        with every download the program starts.
    */
    struct Owners
    {
        std::mutex mutex;
        std::map<juce::String, std::uint64_t> latest;
        std::uint64_t next = 0;

        bool owns (const juce::File& partial, std::uint64_t ticket)
        {
            const auto found = latest.find (partial.getFullPathName());
            return found != latest.end() && found->second == ticket;
        }
    };

    Owners& owners()
    {
        static Owners o;
        return o;
    }
} // namespace

PartialFile::~PartialFile()
{
    remove();
}

// The moved-from object is left with no path and no descriptor, so its destructor's remove()
// touches neither the file nor the table.
PartialFile::PartialFile (PartialFile&& other) noexcept
    : path (std::exchange (other.path, {}))
    , name (std::exchange (other.name, {}))
    , ticket (std::exchange (other.ticket, 0))
    , fd (std::exchange (other.fd, -1))
{
}

PartialFile& PartialFile::operator= (PartialFile&& other) noexcept
{
    if (this != &other)
    {
        remove();
        path = std::exchange (other.path, {});
        name = std::exchange (other.name, {});
        ticket = std::exchange (other.ticket, 0);
        fd = std::exchange (other.fd, -1);
    }
    return *this;
}

std::optional<PartialFile> PartialFile::create (const juce::File& folder, const juce::String& name)
{
    if (name.isEmpty() || name.containsChar ('/') || name == "." || name == "..")
        return std::nullopt; // a name of the folder's own files only
    const auto partial = folder.getChildFile (name + suffix);
    const auto raw = partial.getFullPathName().toStdString();
    auto& all = owners();
    std::lock_guard lock (all.mutex);
    // What an earlier download left there goes (a link is removed, not followed).
    ::unlink (raw.c_str());
    const int f = ::open (raw.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (f < 0)
        return std::nullopt;
    PartialFile p;
    p.path = partial;
    p.name = name;
    p.fd = f;
    // Tickets start at 1 and only grow, so a default ticket of 0 never matches, and a newer
    // create() for the same path overwrites the older entry.
    p.ticket = ++all.next;
    all.latest[partial.getFullPathName()] = p.ticket;
    return p;
}

bool PartialFile::write (const void* data, std::size_t size)
{
    auto* p = static_cast<const char*> (data);
    // Short writes resume where they stopped and EINTR is retried; a zero or failed write returns
    // false, as does writing to a closed file.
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

bool PartialFile::close()
{
    if (fd < 0)
        return true;
    // The descriptor is set to -1 even when fsync fails, so a second close() returns true without
    // touching it.
    const bool synced = ::fsync (fd) == 0;
    const bool closed = ::close (std::exchange (fd, -1)) == 0;
    return synced && closed;
}

std::optional<juce::File> PartialFile::keep()
{
    if (! close() || path == juce::File())
        return std::nullopt;
    auto& all = owners();
    std::lock_guard lock (all.mutex);
    if (! all.owns (path, ticket))
        return std::nullopt; // a later download of the name has taken it over
    const auto target = path.getSiblingFile (name);
    // rename() replaces any existing file of that name in one step.
    if (std::rename (path.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return std::nullopt;
    release();
    return target;
}

void PartialFile::remove()
{
    if (fd >= 0)
        ::close (std::exchange (fd, -1));
    if (path == juce::File())
        return;
    auto& all = owners();
    std::lock_guard lock (all.mutex);
    if (all.owns (path, ticket))
        ::unlink (path.getFullPathName().toRawUTF8());
    release();
}

void PartialFile::release()
{
    // Called with the owners' lock held.
    if (auto& all = owners(); all.owns (path, ticket))
        all.latest.erase (path.getFullPathName());
    path = juce::File();
}
} // namespace sorvik::update
