#pragma once

#include <juce_core/juce_core.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

/**
    Where the running instance can be found by a later start of the same user: the
    instance gate binds these addresses, the instance channel listens and connects there.
*/
namespace sorvik::instance
{
/** The name of the channel's socket file in the instance folder. */
inline constexpr const char* socketFileName = "instance.socket";

/**
    The name in the abstract socket namespace (without its leading zero byte) that marks
    the running instance whose folder this is: the user's id and a digest of the folder's
    real path, so that every start of the user with this home finds the same name,
    whatever else its environment says. Without a folder (no home to put it in: HOME
    empty or naming no folder) the user's id alone, so that such starts of a user find
    one another too.
*/
std::string presenceName (const juce::File& folder);

/**
    A Unix socket address: the channel's socket file in a folder, or a name in the
    abstract namespace. Where the file's path is too long for a socket's address, the
    file is reached through a descriptor of its folder that this object holds open while
    the address is used (/proc/self/fd/N/...).
*/
class SocketAddress
{
public:
    /** The channel's socket file in folder; invalid without a folder. */
    explicit SocketAddress (const juce::File& folder);

    struct Abstract
    {
        std::string name;
    };
    /** A name in the abstract namespace; invalid when it is empty or too long. */
    explicit SocketAddress (const Abstract&);

    ~SocketAddress();
    SocketAddress (const SocketAddress&) = delete;
    SocketAddress& operator= (const SocketAddress&) = delete;

    bool isValid() const noexcept { return valid; }
    bool isThroughFolderDescriptor() const noexcept { return folderDescriptor >= 0; }
    const sockaddr* get() const noexcept { return reinterpret_cast<const sockaddr*> (&address); }
    socklen_t size() const noexcept { return length; }
    /** How the address reads in the log (an abstract name with a leading '@'). */
    std::string describe() const;
    /** The socket file's own path, whatever its length; empty for an abstract name. */
    const std::string& filePath() const noexcept { return file; }

private:
    std::string file;
    sockaddr_un address{};
    socklen_t length = sizeof (sockaddr_un);
    int folderDescriptor = -1;
    bool valid = false;
};

/**
    Frees a name in the instance folder for what the program makes there: a link, socket,
    pipe or device is removed (it holds nothing), a folder or a file is set aside beside it
    under a name of its own, with what it holds. One line in the log. Whether the name is
    free now.
*/
bool setAsideWhatLiesAt (const std::string& path, const char* purpose);

/** Whether the process at the other end of a connected socket runs as this process's user. */
bool peerIsThisUser (int socket);
} // namespace sorvik::instance
