#pragma once

#include "BackgroundTask.h"
#include "HttpsAddress.h"
#include "ServerConfig.h"
#include "UpdateTypes.h"
#include "UpdatesFolder.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace sorvik::update
{
/** Why a release could not be downloaded. */
enum class DownloadError
{
    none,
    cancelled,
    noWorker,  // the system made no thread for the download (the user's limit of processes)
    noRelease, // the query gave no download identifier or no valid checksum
    badBase,   // the base address is not a valid https address
    pageUnreachable,
    pageStatus,    // the download page answered with an error status
    noFileAddress, // the page holds no valid address on the update server
    folder,        // the private updates folder could not be made or written
    fileUnreachable,
    fileStatus, // the file answered with an error status
    emptyFile,
    tooLarge,
    lengthMismatch, // fewer or more bytes than announced: a truncated file
    checksumMismatch,
};

/** A short English description, for the log and for tests. */
const char* describe (DownloadError e) noexcept;

struct DownloadRequest
{
    HttpsAddress base;
    juce::String userAgentLine;
    tSwData release; // its ID and MD5
    juce::File folder;
    juce::String fileName; // the file's name in the folder
    std::uint64_t sizeLimit = 0;
};

struct DownloadProgress
{
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::int64_t> total{-1}; // -1 while the length is unknown
    std::atomic<bool> answered{false};   // the file's answer has begun
};

struct DownloadResult
{
    DownloadError error = DownloadError::none;
    int httpStatus = 0; // of the answer that failed, when it had one
    /** The verified file, under its name in the folder; none after a failure. */
    juce::File file;
};

/**
    Downloads one release on the calling thread (a worker): fetches the download page
    (<base>driver/download/?uid=<ID>), takes the file address from it (same origin as
    the base only), and writes the file into the private folder under the request's file
    name, replacing the file of that name. The file counts only when the answer was 2xx,
    the body was not empty and no larger than the limit, its length matched the
    announced length and its MD5 matches the release's; until then it is written beside
    the name (see PartialFile). Any failure removes what was written, and leaves a file
    already under the name as it was.
*/
DownloadResult downloadRelease (HttpsClient& client, const DownloadRequest& request, DownloadProgress& progress);

/** downloadRelease on a worker, with its progress readable from the message thread. */
class ReleaseDownload
{
public:
    using Finished = std::function<void (DownloadResult)>;

    ReleaseDownload() = default;
    ~ReleaseDownload() = default;

    /** Starts a download (cancelling one still running); finished runs on the message thread. */
    void start (const ServerConfig& config, DownloadRequest request, Finished finished);
    /** Stops the download at once; its worker removes the partial file as it ends, and finished is never called. */
    void cancel() { task.cancel(); }
    bool isRunning() const noexcept { return task.isRunning(); }

    /** The share received, 0 to 1 (0 until the file answers), or nullopt when its answer gave no length. */
    std::optional<double> fraction() const noexcept;
    std::uint64_t received() const noexcept { return progress->received.load(); }

private:
    // Shared with the worker, which may outlive this object by the moment it takes to end.
    std::shared_ptr<DownloadProgress> progress = std::make_shared<DownloadProgress>();
    BackgroundTask task;
};
} // namespace sorvik::update
