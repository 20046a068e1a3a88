/*
 * Downloads one release file and checks it against the server's MD5. downloadRelease fetches the
 * release's download page, takes the file address from its text, prepares the updates folder, and
 * streams the file into a partial file, feeding each written piece to the digest. It accepts the
 * file only once status, size, length and checksum all pass. ReleaseDownload runs that work on a
 * task, sharing a DownloadProgress whose atomic fields fraction() reads while the worker writes
 * them.
 */
#include "ReleaseDownload.h"

#include "DownloadPage.h"
#include "Md5.h"
#include "SoftwareUpdate.h"
#include "userdata/OutsideText.h"
#include "userdata/Platform.h"

namespace sorvik::update
{
namespace
{
    constexpr std::size_t pageLimit = 64 * 1024;
    constexpr auto leftoverAge = std::chrono::minutes (60);

    bool isSuccess (int status)
    {
        return status >= 200 && status <= 299;
    }

    DownloadResult failed (DownloadError e, int status = 0)
    {
        DownloadResult r;
        r.error = e;
        r.httpStatus = status;
        return r;
    }
} // namespace

DownloadResult downloadRelease (HttpsClient& client, const DownloadRequest& request, DownloadProgress& progress)
{
    // Reset before any early return, so a caller polling fraction() sees 0 rather than figures
    // from an earlier download, even when the request is refused below.
    progress.received = 0;
    progress.total = -1;
    progress.answered = false;
    // A release MD5 that is not 32 hexadecimal digits could never match the digest, so nothing is
    // fetched for it.
    if (request.release.ID.isEmpty() || ! isMd5Text (request.release.MD5))
        return failed (DownloadError::noRelease);

    const auto userAgent = userAgentValue (request.userAgentLine);
    const auto page =
        client.get (SoftwareUpdate::downloadPageAddress (request.base, request.release.ID), userAgent, pageLimit);
    if (page.failure == HttpsClient::Failure::cancelled)
        return failed (DownloadError::cancelled);
    if (page.failure != HttpsClient::Failure::none)
        return failed (DownloadError::pageUnreachable);
    if (! isSuccess (page.status))
        return failed (DownloadError::pageStatus, page.status);
    // No usable address on the page means there is nothing to stream, so it fails before any
    // folder or file is touched.
    const auto address = fileAddressFromDownloadPage (outside::textFromBytes (page.body), request.base);
    if (! address)
        return failed (DownloadError::noFileAddress);

    if (! platform::makePrivateFolder (request.folder))
        return failed (DownloadError::folder);
    // Called with leftoverAge, 60 minutes, before the new partial file is created.
    updates_folder::removeLeftovers (request.folder, leftoverAge);
    auto file = PartialFile::create (request.folder, request.fileName);
    if (! file)
        return failed (DownloadError::folder);

    Md5 digest;
    int status = 0;
    std::optional<std::uint64_t> announced;
    DownloadError refusal = DownloadError::none;
    const auto failure = client.stream (
        *address, {},
        [&] (int s, std::optional<std::uint64_t> length)
        {
            status = s;
            announced = length;
            if (! isSuccess (s))
                refusal = DownloadError::fileStatus;
            else if (length && *length > request.sizeLimit)
                refusal = DownloadError::tooLarge;
            progress.total = length ? static_cast<std::int64_t> (*length) : -1;
            progress.answered = true;
            return refusal == DownloadError::none;
        },
        [&] (const char* data, std::size_t size)
        {
            // The limit is checked on the running sum, so a server that announced no length, or a
            // wrong one, is still stopped: with a limit of 100, 80 received and a 30-byte piece
            // gives 110, which is refused.
            const auto received = progress.received.load() + size;
            if (received > request.sizeLimit)
                refusal = DownloadError::tooLarge;
            else if (! file->write (data, size))
                refusal = DownloadError::folder;
            if (refusal != DownloadError::none)
                return false;
            // Only bytes that reached the file enter the digest, so the checksum describes exactly
            // what is kept.
            digest.add (data, size);
            progress.received = received;
            return true;
        });

    // Checked before the client's failure, so the reason set in a callback is the one reported;
    // only fileStatus carries the HTTP status.
    if (refusal != DownloadError::none)
        return failed (refusal, refusal == DownloadError::fileStatus ? status : 0);
    if (failure == HttpsClient::Failure::cancelled)
        return failed (DownloadError::cancelled);
    if (failure == HttpsClient::Failure::read)
        return failed (DownloadError::lengthMismatch); // the server broke off within the announced length
    if (failure != HttpsClient::Failure::none)
        return failed (DownloadError::fileUnreachable);

    const auto received = progress.received.load();
    // A file that announced a length of 0 still fails here.
    if (received == 0)
        return failed (DownloadError::emptyFile);
    // A stream that ended cleanly short of its announced size also fails, for example 900 bytes
    // received against 1000 announced.
    if (announced && *announced != received)
        return failed (DownloadError::lengthMismatch);
    // Closed before the digest is compared, so that a failing close is reported as a folder error.
    if (! file->close())
        return failed (DownloadError::folder);
    if (! sameMd5 (digest.finish(), request.release.MD5))
        return failed (DownloadError::checksumMismatch);
    // Only a file that passed every check is kept; an empty result from keep counts as a folder
    // error.
    const auto kept = file->keep();
    if (! kept)
        return failed (DownloadError::folder);

    DownloadResult ok;
    ok.file = *kept;
    return ok;
}

// Each call makes its own client and progress; the worker captures both shared pointers, so they
// stay alive for as long as the worker holds them.
void ReleaseDownload::start (const ServerConfig& config, DownloadRequest request, Finished finished)
{
    auto client = std::make_shared<HttpsClient> (config);
    progress = std::make_shared<DownloadProgress>(); // a worker cancelled before may still be ending
    task.start (
        client,
        [progress = progress, client, request = std::move (request), finished]
        {
            auto result = downloadRelease (*client, request, *progress);
            return [result, finished] { finished (result); };
        },
        [finished] {
            // When the task has no worker for the download, finished still gets a result:
            // noWorker, status 0, no file.
            finished ({DownloadError::noWorker, 0, {}});
        });
}

std::optional<double> ReleaseDownload::fraction() const noexcept
{
    if (! progress->answered.load())
        return 0.0; // still asking: nothing known to be unknown yet
    const auto total = progress->total.load();
    // With no announced length, total stays -1 and the fraction is unknown rather than 0. For
    // example, 300 of 1200 bytes gives 0.25, and the result is capped at 1.
    if (total <= 0)
        return std::nullopt;
    return std::min (1.0, static_cast<double> (progress->received.load()) / static_cast<double> (total));
}

// A short English phrase for each error; a value outside the enum falls through to "unknown".
const char* describe (DownloadError e) noexcept
{
    switch (e)
    {
        case DownloadError::none: return "downloaded";
        case DownloadError::cancelled: return "cancelled";
        case DownloadError::noWorker: return "no thread could be made for the download";
        case DownloadError::noRelease: return "no release to download";
        case DownloadError::badBase: return "base address is not https";
        case DownloadError::pageUnreachable: return "download page unreachable";
        case DownloadError::pageStatus: return "download page answered with an error";
        case DownloadError::noFileAddress: return "no valid file address on the download page";
        case DownloadError::folder: return "updates folder not writable";
        case DownloadError::fileUnreachable: return "file unreachable";
        case DownloadError::fileStatus: return "file answered with an error";
        case DownloadError::emptyFile: return "empty file";
        case DownloadError::tooLarge: return "file too large";
        case DownloadError::lengthMismatch: return "file length differs from the announced length";
        case DownloadError::checksumMismatch: return "file checksum differs from the server's";
    }
    return "unknown";
}
} // namespace sorvik::update
