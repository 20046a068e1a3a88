/*
 * Works on POSIX paths kept as raw bytes in a std::string. fileName, parent and child do text
 * arithmetic after trimming trailing slashes, and shownName turns such bytes into display text.
 * statusOf and listFolder read the file system through stat and a directory stream. Nothing is
 * resolved or normalised beyond trailing slashes.
 */
#include "userdata/NativePath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sorvik::platform
{
namespace
{
    FileStatus fromStat (const struct stat& st)
    {
        FileStatus s;
        s.exists = true;
        s.isFolder = S_ISDIR (st.st_mode);
        s.size = static_cast<std::int64_t> (st.st_size);
        // Seconds and nanoseconds become milliseconds, so 12 s and 345678901 ns give 12345.
        s.modifiedMs = static_cast<std::int64_t> (st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        return s;
    }

    /** The length of the path without the slashes it ends with; the root keeps its one. */
    std::size_t trimmedLength (const std::string& path)
    {
        auto n = path.size();
        // "/a/b//" trims to 4 ("/a/b"), while "/" and "//" both keep a length of 1.
        while (n > 1 && path[n - 1] == '/')
            --n;
        return n;
    }
} // namespace

NativePath::NativePath (const juce::File& file)
    : path (file.getFullPathName().toStdString())
{
}

std::string NativePath::fileName() const
{
    const auto n = trimmedLength (path);
    // "/a/b/" gives n 4, a slash at 2 and so "b"; a path without any slash is its own name.
    const auto slash = path.rfind ('/', n - 1);
    return slash == std::string::npos ? path.substr (0, n) : path.substr (slash + 1, n - slash - 1);
}

NativePath NativePath::parent() const
{
    const auto n = trimmedLength (path);
    // An empty path skips rfind. "a", "" and "/x" all have "/" as parent, and "/a/b" has "/a".
    const auto slash = n == 0 ? std::string::npos : path.rfind ('/', n - 1);
    if (slash == std::string::npos)
        return NativePath ("/");
    return NativePath (slash == 0 ? std::string ("/") : path.substr (0, slash));
}

NativePath NativePath::child (std::string_view name) const
{
    // "/a/" plus "x" gives "/a/x", and "/" plus "x" gives "/x" without a doubled slash.
    auto p = path.substr (0, trimmedLength (path));
    if (p != "/")
        p += '/';
    p.append (name);
    return NativePath (std::move (p));
}

juce::String NativePath::shownName (std::string_view bytes)
{
    static constexpr char replacement[] = "\xef\xbf\xbd";
    std::string text;
    text.reserve (bytes.size());
    std::size_t i = 0;
    while (i < bytes.size())
    {
        const auto lead = static_cast<unsigned char> (bytes[i]);
        if (lead < 0x80)
        {
            text += static_cast<char> (lead);
            ++i;
            continue;
        }
        // How many bytes follow the lead, and the range of the first of them (which rules out
        // overlong forms, surrogates and code points beyond U+10FFFF); the others are 80..BF.
        int following = 0;
        unsigned char low = 0x80, high = 0xbf;
        // A lead byte of 80..C1 or F5..FF sets no following bytes, so it always becomes the
        // replacement, one byte at a time.
        if (lead >= 0xc2 && lead <= 0xdf)
            following = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            following = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            following = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        auto end = i + 1;
        int got = 0;
        for (; got < following && end < bytes.size(); ++got, ++end)
        {
            const auto b = static_cast<unsigned char> (bytes[end]);
            if (b < low || b > high)
                break;
            // Only the first continuation byte has the narrowed range; the range resets to 80..BF
            // for the rest.
            low = 0x80;
            high = 0xbf;
        }
        // A broken sequence becomes a single replacement covering its lead and the bytes that
        // matched, and scanning resumes at the byte that failed, so E2 82 41 gives one replacement
        // followed by "A".
        if (following > 0 && got == following)
            text.append (bytes.substr (i, end - i));
        else
            text += replacement;
        i = end;
    }
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

FileStatus statusOf (const NativePath& path)
{
    struct stat st
    {
    };
    // An empty path and a failed stat both give a default FileStatus. stat follows symbolic links.
    if (path.isEmpty() || ::stat (path.c_str(), &st) != 0)
        return {};
    return fromStat (st);
}

std::optional<std::vector<FolderEntry>> listFolder (const NativePath& folder, const std::atomic<bool>& stop)
{
    // O_DIRECTORY makes a path that is not a folder fail here. Once fdopendir succeeds, the stream
    // owns fd and closedir closes it.
    const int fd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    DIR* dir = ::fdopendir (fd);
    if (dir == nullptr)
    {
        ::close (fd);
        return std::nullopt;
    }
    std::vector<FolderEntry> entries;
    while (! stop.load (std::memory_order_relaxed))
    {
        // errno is cleared before readdir so that a null result can tell the end of the folder
        // from an error.
        errno = 0;
        const auto* e = ::readdir (dir);
        if (e == nullptr)
            break;
        const std::string_view name (e->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st
        {
        };
        // Entries are statted relative to the folder's descriptor, following links, and an entry
        // whose stat fails is left out.
        if (::fstatat (fd, e->d_name, &st, 0) == 0)
            entries.push_back ({std::string (name), fromStat (st)});
    }
    // A set errno fails the listing only when nothing was gathered. Otherwise the entries found so
    // far are returned, just as they are when stop ends the loop.
    const bool failed = errno != 0 && entries.empty();
    ::closedir (dir);
    if (failed)
        return std::nullopt;
    return entries;
}
} // namespace sorvik::platform
