/*
 * Exercises firmware downloads against an emulated update server. The fixture first runs a version
 * check to learn the release and its MD5; each fetch then reads the download page, takes the file
 * address from it and saves the file into a private downloads folder. Faults set per stage, page
 * or file, make the server answer badly. The tests check the error, the HTTP status, the progress
 * counters and the file modes, and that no failure leaves a partial file or replaces an earlier
 * download. Partial files, the cancellable ReleaseDownload and the cleanup of leftovers are also
 * checked directly.
 */
#include "UpdateTestSupport.h"
#include "update/Md5.h"
#include "update/ReleaseDownload.h"
#include "update/SoftwareUpdate.h"
#include "userdata/Platform.h"

#include <sys/stat.h>

namespace
{
using namespace sorvik::update;
using Fault = emulated::EmulatedUpdateServer::Fault;
using Stage = emulated::EmulatedUpdateServer::Stage;

struct Downloads : sorvik::test::EmulatedServerTest
{
    // The release comes from a real check against the same server, pumped on the message loop
    // until it ends, so every test downloads what the server itself describes.
    Downloads()
    {
        SoftwareUpdate update ("5.2.2", "2.3.0");
        update.TriggerNewVersionCheck (HardwareType::kordan6, [] (eUpdateTarget) {});
        sorvik::test::pumpUntil ([&] { return ! update.isChecking(); });
        release = update.getFirmwareRelease();
    }

    // The default limit, 1 << 20, is 1048576 bytes. The progress member is shared by all fetches
    // in one test.
    DownloadResult fetch (std::uint64_t limit = 1 << 20)
    {
        HttpsClient client (config());
        DownloadRequest r;
        r.base = *HttpsAddress::parse (server.baseUrl());
        r.userAgentLine = "User-Agent: test";
        r.release = release;
        r.folder = downloads();
        r.fileName = name;
        r.sizeLimit = limit;
        return downloadRelease (client, r, progress);
    }

    static juce::MemoryBlock bytesOf (const juce::File& f)
    {
        juce::MemoryBlock bytes;
        f.loadFileAsData (bytes);
        return bytes;
    }

    static int modeOf (const juce::File& f)
    {
        // st starts zeroed, so a failed stat gives mode 0; the mask keeps only the permission
        // bits, so a directory's 040700 reads as 0700.
        struct stat st
        {
        };
        ::stat (f.getFullPathName().toRawUTF8(), &st);
        return static_cast<int> (st.st_mode & 0777);
    }

    static constexpr const char* name = "tn6FirmwareUpdate.dfu";
    tSwData release;
    DownloadProgress progress;
};

TEST_F (Downloads, aVerifiedFileLandsInThePrivateFolderUnderItsName)
{
    auto result = fetch();
    ASSERT_EQ (result.error, DownloadError::none) << describe (result.error);
    const auto file = result.file;
    EXPECT_EQ (file, downloads().getChildFile (name));
    // Only the final name remains: no partial file is left beside it.
    EXPECT_EQ (sorvik::test::fileNames (downloads()), juce::StringArray (name)) << "nothing else is left";
    EXPECT_EQ (modeOf (downloads()), 0700);
    EXPECT_EQ (modeOf (file), 0600);
    const auto bytes = bytesOf (file);
    EXPECT_TRUE (sameMd5 (Md5::of (bytes.getData(), bytes.getSize()), release.MD5));
    // received counts the bytes taken in; total is the announced length, signed because it is -1
    // when no length is announced.
    EXPECT_EQ (progress.received.load(), bytes.getSize());
    EXPECT_EQ (progress.total.load(), static_cast<std::int64_t> (bytes.getSize()));

    EXPECT_EQ (server.count ("/driver/download/"), 1);
    const auto requests = server.requests();
    EXPECT_FALSE (juce::String (requests.back().userAgent).contains ("tonvane"))
        << "the file itself is fetched without the program's identification";
    // The file request is the last one, so the one before it is the page request, which carries
    // the value of the given user-agent line.
    EXPECT_EQ (requests[requests.size() - 2].userAgent, "test");

    // Writing other text into the file shows that a second successful download overwrites an
    // existing file of that name.
    file.replaceWithText ("an older download");
    const auto second = fetch();
    EXPECT_EQ (second.file, file) << "the next download of the name replaces the file";
    EXPECT_EQ (bytesOf (file), bytes);
    EXPECT_EQ (sorvik::test::fileNames (downloads()), juce::StringArray (name));
}

TEST_F (Downloads, aPageThatQuotesOtherAddressesBeforeItsFileStillGivesTheFile)
{
    // The page lists addresses on other hosts before the file's own link.
    setFault (Stage::page, Fault::addressesBefore);
    const auto result = fetch();
    ASSERT_EQ (result.error, DownloadError::none) << describe (result.error);
    EXPECT_EQ (server.count ("/files/"), 1);
    EXPECT_EQ (server.count ("/help"), 0) << "the link to another host is passed over";
}

TEST_F (Downloads, everyBadAnswerFailsAndLeavesNothingBehind)
{
    struct Case
    {
        const char* name;
        Stage stage;
        Fault fault;
        DownloadError error;
        int status;
    };
    // status is the HTTP code the result reports; it is 0 where the failure is not an error
    // status, such as a bad body, a cut connection or a time-out.
    const Case cases[] = {
        {"page 404", Stage::page, Fault::notFound, DownloadError::pageStatus, 404},
        {"page 500", Stage::page, Fault::serverError, DownloadError::pageStatus, 500},
        {"page without address", Stage::page, Fault::noAddress, DownloadError::noFileAddress, 0},
        {"page pointing to another host", Stage::page, Fault::otherHost, DownloadError::noFileAddress, 0},
        {"slow page", Stage::page, Fault::slow, DownloadError::pageUnreachable, 0},
        {"file 404", Stage::file, Fault::notFound, DownloadError::fileStatus, 404},
        {"file 500", Stage::file, Fault::serverError, DownloadError::fileStatus, 500},
        {"truncated file", Stage::file, Fault::truncated, DownloadError::lengthMismatch, 0},
        {"empty file", Stage::file, Fault::empty, DownloadError::emptyFile, 0},
        {"slow file", Stage::file, Fault::slow, DownloadError::fileUnreachable, 0},
        {"page header without end", Stage::page, Fault::endlessHeaders, DownloadError::pageUnreachable, 0},
        {"file header line without end", Stage::file, Fault::endlessHeaderLine, DownloadError::fileUnreachable, 0},
        {"file header dripping in", Stage::file, Fault::drippingHeader, DownloadError::fileUnreachable, 0},
        // A connection that ends without TLS's closing message within what was announced:
        {"file cut within its length", Stage::file, Fault::lengthCutWithoutNotify, DownloadError::lengthMismatch, 0},
        {"file cut within its chunks", Stage::file, Fault::chunksCutWithoutNotify, DownloadError::lengthMismatch, 0},
        {"page header cut", Stage::page, Fault::headCutWithoutNotify, DownloadError::pageUnreachable, 0},
    };
    // An earlier download under the name: no failure replaces it, or leaves anything beside it.
    const auto earlier = fetch().file;
    // Every failing case below is checked against this earlier file, which must stay byte for
    // byte.
    ASSERT_TRUE (earlier.existsAsFile());
    const auto earlierBytes = bytesOf (earlier);
    server.setDripDelay (std::chrono::milliseconds (50)); // within the read time-out: the answer's bound ends it
    for (const auto& c : cases)
    {
        setFault (c.stage, c.fault);
        // Counted before the fetch, so a page fault can be shown to request no file.
        const auto filesAsked = server.count ("/files/");
        const auto result = fetch();
        EXPECT_EQ (result.error, c.error) << c.name << ": " << describe (result.error);
        EXPECT_EQ (result.httpStatus, c.status) << c.name;
        EXPECT_EQ (result.file, juce::File()) << c.name;
        EXPECT_EQ (sorvik::test::fileNames (downloads()), juce::StringArray (name)) << c.name;
        EXPECT_EQ (bytesOf (earlier), earlierBytes) << c.name;
        if (c.stage == Stage::page)
        {
            EXPECT_EQ (server.count ("/files/"), filesAsked) << c.name << ": no file is fetched after a bad page";
        }
        // Only the faulted stage is reset, which is enough because each case sets just one.
        setFault (c.stage, Fault::none);
    }
}

TEST_F (Downloads, theFileMustBeTheOneTheServerDescribedAndNoLargerThanTheLimit)
{
    // The copy holds the release before its MD5 is replaced, and restoring it brings the right
    // digest back for the size checks.
    auto wrong = release;
    release.MD5 = Md5::of ("other", 5);
    EXPECT_EQ (fetch().error, DownloadError::checksumMismatch);
    release = wrong;
    // 1000 bytes is below the file's size, so the download is refused. With unknownLength there is
    // no announced length, so the count of received bytes must trip the limit.
    EXPECT_EQ (fetch (1000).error, DownloadError::tooLarge);
    setFault (Stage::file, Fault::unknownLength);
    EXPECT_EQ (fetch (1000).error, DownloadError::tooLarge) << "also when the length is not announced";
    // A digest field that is not a digest makes the release itself unusable.
    release.MD5 = "not a digest";
    EXPECT_EQ (fetch().error, DownloadError::noRelease);
    // None of these failed fetches leaves anything in the folder.
    EXPECT_TRUE (sorvik::test::fileNames (downloads()).isEmpty());
}

TEST_F (Downloads, aFileOfUnknownLengthIsVerifiedByItsChecksumAlone)
{
    setFault (Stage::file, Fault::unknownLength);
    const auto result = fetch();
    EXPECT_EQ (result.error, DownloadError::none) << describe (result.error);
    // total stays -1 because no length was announced, yet the MD5 still lets the file through.
    EXPECT_EQ (progress.total.load(), -1);
}

TEST_F (Downloads, aPageAndAFileThatRunUntilACloseWithoutTlsClosingMessageAreCheckedAndTaken)
{
    setFault (Stage::page, Fault::untilCloseWithoutNotify);
    setFault (Stage::file, Fault::untilCloseWithoutNotify);
    const auto result = fetch();
    EXPECT_EQ (result.error, DownloadError::none) << describe (result.error);
    EXPECT_EQ (progress.total.load(), -1) << "no length was announced";

    release.MD5 = Md5::of ("other", 5);
    // With neither a length nor a TLS closing message, only the MD5 can tell a whole file from a
    // cut one.
    EXPECT_EQ (fetch().error, DownloadError::checksumMismatch) << "the checksum is what tells a whole file";
}

TEST_F (Downloads, cancellingStopsAtOnceAndRemovesThePartialFile)
{
    setFault (Stage::file, Fault::slow);
    auto cfg = config();
    cfg.timeouts.read = sorvik::test::patience; // only the cancel ends this download
    ReleaseDownload download;
    DownloadRequest r;
    r.base = *HttpsAddress::parse (server.baseUrl());
    r.release = release;
    r.folder = downloads();
    r.fileName = name;
    r.sizeLimit = 1 << 20;
    bool finished = false;
    download.start (cfg, r, [&] (DownloadResult) { finished = true; });
    // Waits until the file request has reached the slow server, so the cancel lands while the body
    // is being received.
    ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return server.count ("/files/") == 1; }));
    // While receiving, the bytes go to the name with .part added, never to the final name.
    EXPECT_EQ (sorvik::test::fileNames (downloads()), juce::StringArray ("tn6FirmwareUpdate.dfu.part"))
        << "the partial file, beside the name";

    const auto started = std::chrono::steady_clock::now();
    download.cancel();
    sorvik::test::pumpUntil ([&] { return sorvik::test::fileNames (downloads()).isEmpty(); });
    // A third of the read time-out is the bound, so a cancel that only took effect at the time-out
    // fails here.
    EXPECT_LT (std::chrono::steady_clock::now() - started, sorvik::test::patience / 3) << "the cancel ended it";
    EXPECT_TRUE (sorvik::test::fileNames (downloads()).isEmpty());
    // The short pump gives a late completion callback the chance to run; after a cancel it must
    // not.
    sorvik::test::pumpFor (std::chrono::milliseconds (100));
    EXPECT_FALSE (finished);
    EXPECT_FALSE (download.isRunning());
}

TEST_F (Downloads, theFolderIsMadePrivateAgainAndRefusedWhenItIsALink)
{
    ASSERT_TRUE (sorvik::platform::makePrivateFolder (downloads()));
    ::chmod (downloads().getFullPathName().toRawUTF8(), 0755);
    // The folder already exists with the looser mode 0755, and the second call must tighten it
    // back to 0700.
    ASSERT_TRUE (sorvik::platform::makePrivateFolder (downloads()));
    EXPECT_EQ (modeOf (downloads()), 0700);

    const auto elsewhere = folder.getFile().getChildFile ("elsewhere");
    elsewhere.createDirectory();
    const auto link = folder.getFile().getChildFile ("link");
    ASSERT_TRUE (elsewhere.createSymbolicLink (link, true));
    // A symbolic link to a folder is refused rather than followed.
    EXPECT_FALSE (sorvik::platform::makePrivateFolder (link));
    EXPECT_FALSE (PartialFile::create (juce::File ("/nonexistent-folder"), name).has_value());
    // Empty names, "." and "..", and names that climb out of the folder are refused; the later
    // check on elsewhere shows that nothing was written through them.
    for (const char* notAName : {"", ".", "..", "../elsewhere/tn6FirmwareUpdate.dfu"})
        EXPECT_FALSE (PartialFile::create (downloads(), notAName).has_value()) << notAName;
    EXPECT_TRUE (sorvik::test::fileNames (elsewhere).isEmpty());

    const auto old = downloads().getChildFile ("download-1234.part");
    old.replaceWithText ("left over");
    old.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2));
    const auto mine = downloads().getChildFile ("notes.txt");
    mine.replaceWithText ("kept");
    // With a 60-minute age limit, the two-hour-old .part file goes, while the new file of another
    // name stays.
    updates_folder::removeLeftovers (downloads(), std::chrono::minutes (60));
    EXPECT_EQ (sorvik::test::fileNames (downloads()), juce::StringArray ("notes.txt"));
}

TEST_F (Downloads, aLaterDownloadOfANameOwnsItAndAnEarlierOneStillEndingLeavesItsFileAlone)
{
    // A cancelled download's worker may still be ending when the next download of the name begins.
    ASSERT_TRUE (sorvik::platform::makePrivateFolder (downloads()));
    auto earlier = PartialFile::create (downloads(), name);
    ASSERT_TRUE (earlier.has_value());
    ASSERT_TRUE (earlier->write ("old", 3));
    auto later = PartialFile::create (downloads(), name);
    ASSERT_TRUE (later.has_value());
    ASSERT_TRUE (later->write ("new", 3));

    // The later create took the name over, so the earlier one can no longer keep its bytes under
    // it.
    EXPECT_FALSE (earlier->keep().has_value());
    // Dropping the earlier one must not delete the later one's partial file, so exactly one .part
    // remains.
    earlier.reset();
    EXPECT_EQ (sorvik::test::fileNames (downloads()), juce::StringArray ("tn6FirmwareUpdate.dfu.part"));
    // keep gives the final file, holding the later one's bytes, and leaves no .part behind.
    const auto kept = later->keep();
    ASSERT_TRUE (kept.has_value());
    EXPECT_EQ (kept->loadFileAsString(), "new");
    EXPECT_EQ (sorvik::test::fileNames (downloads()), juce::StringArray (name));

    // The name is free again once its owner is done.
    auto next = PartialFile::create (downloads(), name);
    ASSERT_TRUE (next.has_value());
    // Dropped without keep, its partial file is removed, while the kept file of the same name
    // stays.
    next.reset();
    EXPECT_EQ (sorvik::test::fileNames (downloads()), juce::StringArray (name)) << "what was not kept goes";
}
} // namespace
