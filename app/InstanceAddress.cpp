/*
 * Builds the Unix socket addresses at which a later start finds the running instance, and frees
 * the name the socket file needs. The abstract name hashes the folder's resolved path under the
 * effective user id. A socket-file path too long for sockaddr_un is reached through /proc/self/fd
 * and a folder descriptor that the address keeps open. Peers are accepted only when their
 * credentials show this user.
 */
#include "app/InstanceAddress.h"

#include "userdata/Platform.h"

#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sorvik::instance
{
namespace
{
    // Names the kind of entry for the log from lstat's result; a link is stat'ed through to tell
    // whether its target exists.
    const char* whatLiesAt (const std::string& path, const struct stat& info)
    {
        struct stat target
        {
        };
        if (S_ISLNK (info.st_mode))
            return ::stat (path.c_str(), &target) == 0 ? "a link" : "a dangling link";
        if (S_ISDIR (info.st_mode))
            return info.st_uid == ::geteuid() ? "a folder" : "another user's folder";
        if (S_ISREG (info.st_mode))
            return info.st_uid == ::geteuid() ? "a file it cannot use" : "another user's file";
        if (S_ISSOCK (info.st_mode))
            return "a socket";
        if (S_ISFIFO (info.st_mode))
            return "a pipe";
        return "a device";
    }
} // namespace

std::string presenceName (const juce::File& folder)
{
    const auto user = std::to_string (::geteuid());
    // With no folder the name is the user id alone, e.g. "SORVIK-TONVANE/1000".
    if (folder == juce::File())
        return "SORVIK-TONVANE/" + user;
    // The real path: a home reached through a link is the same home.
    std::string path = folder.getFullPathName().toStdString();
    // When realpath fails, for example because the path is gone, the unresolved path is hashed
    // instead.
    if (char* real = ::realpath (path.c_str(), nullptr))
    {
        path = real;
        std::free (real);
    }
    // FNV-1a over the path's bytes: a stable digest, the same in every build of the program.
    std::uint64_t digest = 14695981039346656037ull;
    for (const unsigned char c : path)
    {
        digest ^= c;
        digest *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf (hex, sizeof (hex), "%016llx", static_cast<unsigned long long> (digest));
    return "SORVIK-TONVANE/" + user + "/" + hex;
}

SocketAddress::SocketAddress (const juce::File& folder)
    : file (folder == juce::File() ? std::string()
                                   : folder.getChildFile (socketFileName).getFullPathName().toStdString())
{
    if (folder == juce::File())
        return;
    address.sun_family = AF_UNIX;
    // Copied with its terminating zero, so the path must be strictly shorter than sun_path.
    if (file.size() < sizeof (address.sun_path))
    {
        std::memcpy (address.sun_path, file.c_str(), file.size() + 1);
        valid = true;
        return;
    }
    // The address then stays usable only while this object keeps the descriptor open, and only if
    // the /proc path itself fits.
    folderDescriptor = ::open (folder.getFullPathName().toRawUTF8(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    valid = folderDescriptor >= 0 &&
            std::snprintf (address.sun_path, sizeof (address.sun_path), "/proc/self/fd/%d/%s", folderDescriptor,
                           socketFileName) < static_cast<int> (sizeof (address.sun_path));
}

SocketAddress::SocketAddress (const Abstract& abstract)
{
    // An abstract name starts with a zero byte and is exactly as long as the address says.
    if (abstract.name.empty() || abstract.name.size() + 1 > sizeof (address.sun_path))
        return;
    address.sun_family = AF_UNIX;
    std::memcpy (address.sun_path + 1, abstract.name.data(), abstract.name.size());
    // E.g. a 30-byte name gives the offset of sun_path plus 31, with no terminator counted.
    length = static_cast<socklen_t> (offsetof (sockaddr_un, sun_path) + 1 + abstract.name.size());
    valid = true;
}

SocketAddress::~SocketAddress()
{
    if (folderDescriptor >= 0)
        ::close (folderDescriptor);
}

std::string SocketAddress::describe() const
{
    if (! valid)
        return "(none)";
    if (address.sun_path[0] == 0)
        return "@" + std::string (address.sun_path + 1, length - offsetof (sockaddr_un, sun_path) - 1);
    return address.sun_path;
}

bool setAsideWhatLiesAt (const std::string& path, const char* purpose)
{
    struct stat info
    {
    };
    // Nothing there counts as free; any other lstat failure does not.
    if (::lstat (path.c_str(), &info) != 0)
        return errno == ENOENT;
    const char* kind = whatLiesAt (path, info);
    if (! S_ISDIR (info.st_mode) && ! S_ISREG (info.st_mode))
    {
        if (::unlink (path.c_str()) != 0)
        {
            spdlog::warn ("{} is taken by {}, which cannot be removed ({}).", path, kind, std::strerror (errno));
            return false;
        }
        spdlog::warn ("{} was taken by {}, which is removed; {} is made there anew.", path, kind, purpose);
        return true;
    }
    // Never over what already lies at a name for things set aside: the first free one.
    std::string aside = path + ".set-aside";
    // The first try uses the plain suffix, later ones .set-aside-2, -3 and onward up to
    // .set-aside-999; any error other than EEXIST stops at once.
    for (int n = 2; ! platform::renameToFreeName (path, aside); ++n)
    {
        if (errno != EEXIST || n == 1000)
        {
            spdlog::warn ("{} is taken by {}, which cannot be set aside ({}).", path, kind, std::strerror (errno));
            return false;
        }
        aside = path + ".set-aside-" + std::to_string (n);
    }
    spdlog::warn ("{} was taken by {}, which is set aside as {}; {} is made there anew.", path, kind, aside, purpose);
    return true;
}

bool peerIsThisUser (int socket)
{
    ucred peer{};
    socklen_t size = sizeof (peer);
    // A failed credential query counts as another user.
    return ::getsockopt (socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}
} // namespace sorvik::instance
