/*
 * Tests the update check from its parts to the whole: the comparison of version numbers, the
 * reading of one server answer into a release record, and full checks that `SoftwareUpdate` runs
 * against the emulated server through the message loop. A check is started with
 * `TriggerNewVersionCheck` and reports one `eUpdateTarget` through its callback, which the tests
 * wait for by pumping messages. The server fixture's faults and config overrides stand in for
 * slow, failing or foreign servers, and each test reads back the server's request log or the
 * service's release records. The last tests cover which base address and authority the service
 * uses, and when the emulated server starts on its own.
 */
#include "UpdateTestSupport.h"
#include "helpers/ThreadsRefused.h"
#include "update/BackgroundTask.h"
#include "update/SoftwareUpdate.h"
#include "update/VersionAnswer.h"
#include "userdata/Platform.h"
#include "userdata/UserSettings.h"

namespace
{
using namespace sorvik::update;
using sorvik::test::EmulatedServerTest;
using Fault = emulated::EmulatedUpdateServer::Fault;
using Stage = emulated::EmulatedUpdateServer::Stage;

TEST (VersionNumbers, compareAsThreeNumbersAndAnythingElseIsNotHigher)
{
    struct Case
    {
        const char* current;
        const char* candidate;
        bool higher;
    };
    const Case cases[] = {
        {"5.2.2", "5.10.0", true}, {"5.2.2", "5.2.2", false},
        {"5.2.2", "5.2.3", true},  {"5.2.2", "6.0.0", true},
        {"5.2.2", "5.2.1", false}, {"5.2.2", "4.99.99", false},
        {"5.2.2", "5.3", false},   {"1.2.3", "1.2.3.4", false},
        {"", "1.0.0", false},      {"1.0.0", "", false},
        {"0.0.0", "0.0.1", true},  {"1.2.3", "1.2.6beta", true},
        {"1..2", "1.0.3", true},   {"1.2.3", " +1.2.4", true},
        {"1.2.3", "x.y.z", false}, {"1.2.3", "99999999999999999999.0.0", true},
    };
    // Each failure prints both strings, so a failing row can be found in the table.
    for (const auto& c : cases)
        EXPECT_EQ (SoftwareUpdate::isVersionNumberHigher (c.current, c.candidate), c.higher)
            << c.current << " against " << c.candidate;
}

// Each case gives an HTTP status and a body, whether `readVersionAnswer` accepts them, and what
// the record holds afterwards. Any status but 200 is refused and leaves the record as it was,
// however good the body is. Some accepted cases change some or none of the fields: the words
// inside longer names change nothing, and a `true` version leaves "0.0.1".
TEST (VersionAnswers, areAcceptedOnlyAsSuccessfulJsonObjectsHoldingTheThreeWords)
{
    struct Case
    {
        const char* name;
        int status;
        const char* body;
        bool accepted;
        const char* id;
        const char* version;
        const char* md5;
    };
    // The record starts as {"old", "0.0.1", "oldsum"}.
    const Case cases[] = {
        {"a full answer", 200, R"({"ID":"abc","MD5":"0123","version":"5.3.0"})", true, "abc", "5.3.0", "0123"},
        {"an error page with a valid body", 404, R"({"ID":"abc","MD5":"0123","version":"5.3.0"})", false, "old",
         "0.0.1", "oldsum"},
        {"a server error", 500, R"({"ID":"abc","MD5":"0123","version":"5.3.0"})", false, "old", "0.0.1", "oldsum"},
        {"a missing word", 200, R"({"ID":"abc","version":"5.3.0"})", false, "old", "0.0.1", "oldsum"},
        {"the words only inside other names", 200, R"({"IDENT":"x","MD5sum":"y","versions":"z"})", true, "old", "0.0.1",
         "oldsum"},
        {"a number as ID", 200, R"({"ID":42,"MD5":"s","version":"1.0.0"})", true, "42", "1.0.0", "s"},
        {"a negative number as ID", 200, R"({"ID":-7,"MD5":"s","version":"1.0.0"})", true, "-7", "1.0.0", "s"},
        {"true as ID and version", 200, R"({"ID":true,"MD5":"s","version":true})", true, "", "0.0.1", "s"},
        {"a number past 32 bits as ID", 200, R"({"ID":4294967296,"MD5":"s","version":"1.0.0"})", true, "", "1.0.0",
         "s"},
        {"a number as version", 200, R"({"ID":"a","MD5":"s","version":7})", true, "a", "7", "s"},
        {"an array", 200, R"(["ID","MD5","version"])", false, "old", "0.0.1", "oldsum"},
        {"not JSON", 200, "ID MD5 version", false, "old", "0.0.1", "oldsum"},
        {"an empty body", 200, "", false, "old", "0.0.1", "oldsum"},
        {"single quotes around a value, as the framework's parser reads them", 200,
         R"({"ID":'abc',"MD5":"s","version":"1.0.0"})", true, "abc", "1.0.0", "s"},
    };
    // A fresh record per case, filled with known old values, so a field the reader leaves alone
    // shows up as "old", "0.0.1" or "oldsum".
    for (const auto& c : cases)
    {
        tSwData r;
        r.ID = "old";
        r.version = "0.0.1";
        r.MD5 = "oldsum";
        EXPECT_EQ (readVersionAnswer (c.status, c.body, r), c.accepted) << c.name;
        EXPECT_EQ (r.ID, c.id) << c.name;
        EXPECT_EQ (r.version, c.version) << c.name;
        EXPECT_EQ (r.MD5, c.md5) << c.name;
    }
}

// Fixture whose helper runs one full check to its end through the message loop.
struct VersionCheck : EmulatedServerTest
{
    /** Runs a check of a page's object to its end, through the message loop. */
    std::optional<eUpdateTarget> check (SoftwareUpdate& update, HardwareType hardware)
    {
        // `result` stays empty if `pumpUntil` gives up, so a check that never calls back shows as
        // `nullopt` rather than as some target.
        std::optional<eUpdateTarget> result;
        update.TriggerNewVersionCheck (hardware, [&] (eUpdateTarget t) { result = t; });
        sorvik::test::pumpUntil ([&] { return result.has_value(); });
        return result;
    }
};

TEST_F (VersionCheck, asksForTheApplicationThenTheModelsFirmwareAndSaysWhatIsNewer)
{
    SoftwareUpdate k6 ("5.2.2", "2.3.0");
    // With the application current at "5.2.2" and the firmware at "2.3.0", only the firmware is
    // newer, so the target is `firmware`.
    EXPECT_EQ (check (k6, HardwareType::kordan6), eUpdateTarget::firmware);
    EXPECT_EQ (k6.getFirmwareRelease().version, emulated::releases::kordan6Firmware);
    EXPECT_EQ (k6.getFirmwareRelease().MD5.length(), 32);
    EXPECT_EQ (k6.getApplicationRelease().version, "5.2.2");

    SoftwareUpdate k2 ("5.1.0", "1.12.0");
    // The Kordan 2 record has both an older application ("5.1.0" against the published one) and
    // older firmware, so the target is `both`.
    EXPECT_EQ (check (k2, static_cast<HardwareType> (7)), eUpdateTarget::both) << "any other type is the Kordan 2";
    EXPECT_EQ (k2.getFirmwareRelease().version, emulated::releases::kordan2Firmware);

    SoftwareUpdate current ("5.2.2", "2.4.0");
    EXPECT_EQ (check (current, HardwareType::kordan6), eUpdateTarget::none);

    // Three checks of two queries each give six requests: the application is asked for first, then
    // the model's firmware. Index 3 is therefore the second check's firmware query, sent for type
    // 7 under the Kordan 2's device name.
    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 6u);
    EXPECT_EQ (requests[0].path, "/driver/query/?device=TN-Tonvane-App");
    EXPECT_EQ (requests[1].path, "/driver/query/?device=Kordan6");
    EXPECT_EQ (requests[3].path, "/driver/query/?device=TN-Kordan-Home");
    // The user agent starts with the application id and version and ends with the running
    // firmware. The service's header string is that same agent, with the header name in front.
    EXPECT_TRUE (juce::String (requests[0].userAgent).startsWith ("com.sorvik.tonvane/5.2.2 ("))
        << requests[0].userAgent;
    EXPECT_TRUE (juce::String (requests[0].userAgent).endsWith (") FW/2.3.0")) << requests[0].userAgent;
    EXPECT_EQ (k6.getUserAgentString(), "User-Agent: " + juce::String (requests[0].userAgent));
}

namespace
{
    /** Answers that hold the three words and are no JSON the reader takes safely. */
    std::vector<std::pair<const char*, std::string>> hostileAnswers()
    {
        // A prefix holding all three words, left open at "x", so each body below passes any search
        // for the words and only the full parse can refuse it.
        const std::string words = R"({"ID":"a","MD5":"s","version":"9.0.0","x":)";
        return {
            // The framework's parser recursed once per bracket and ran out of stack.
            {"brackets 65,400 deep", words + std::string (65400, '[')},
            {"objects nested deeper than any answer", words +
                                                          []
                                                          {
                                                              // Twenty nested objects, each closed again, plus the
                                                              // brace that closes the outer object: well formed,
                                                              // but nested deeper than any version answer.
                                                              std::string deep;
                                                              for (int i = 0; i < 20; ++i)
                                                                  deep += R"({"a":)";
                                                              return deep + "1" + std::string (20, '}') + "}";
                                                          }()},
            // The framework's parser gathered the digits in a 64-bit integer, which overflowed.
            {"a number of thirty digits", words + "123456789012345678901234567890}"},
            {"a minus at the end", words + "-"},
        };
    }
} // namespace

// Each malformed body, sent with status 200, must be refused without touching the record's
// version.
TEST (VersionAnswers, thatNestTooDeepOrHoldOverlongNumbersAreRefusedAndChangeNothing)
{
    for (const auto& [name, body] : hostileAnswers())
    {
        tSwData r;
        r.version = "0.0.1";
        EXPECT_FALSE (readVersionAnswer (200, body, r)) << name;
        EXPECT_EQ (r.version, "0.0.1") << name;
    }
}

// The same bodies as the server's application answer: the check must end with `none`, be marked
// failed, and keep no application release from them.
TEST_F (VersionCheck, aHostileAnswerEndsTheCheckAsFailedOnItsWorker)
{
    SoftwareUpdate update ("5.0.0", "2.3.0");
    for (const auto& [name, body] : hostileAnswers())
    {
        // Changes only the application query's answer; the fixture's published releases stay as
        // they are otherwise.
        server.answerQuery ("TN-Tonvane-App", 200, body);
        EXPECT_EQ (check (update, HardwareType::kordan6), eUpdateTarget::none) << name;
        EXPECT_TRUE (update.lastCheckFailed()) << name;
        EXPECT_EQ (update.getApplicationRelease().version, "") << name;
    }
}

TEST_F (VersionCheck, anInterfaceInUpdateModeIsOfferedAnyReleasedFirmware)
{
    // Firmware "0.0.0", as an interface in its update mode reports it, is older than any released
    // version, so firmware is offered.
    SoftwareUpdate prompt ("5.2.2", "0.0.0");
    EXPECT_EQ (check (prompt, HardwareType::kordan2), eUpdateTarget::firmware);
}

TEST_F (VersionCheck, aFailedApplicationQuerySendsNoFirmwareQuery)
{
    server.answerQuery ("TN-Tonvane-App", 500, "oops");
    SoftwareUpdate update ("5.2.2", "2.3.0");
    EXPECT_EQ (check (update, HardwareType::kordan6), eUpdateTarget::none);
    // One query in the server's log means the firmware query was never sent after the application
    // query failed.
    EXPECT_EQ (server.count ("/driver/query/"), 1);
}

TEST_F (VersionCheck, aFailedFirmwareQueryHidesANewerApplicationButKeepsItsAnswer)
{
    // A 404 for the firmware query, with a body that would otherwise be accepted.
    server.answerQuery ("Kordan6", 404, R"({"ID":"x","MD5":"y","version":"9.9.9"})");
    SoftwareUpdate update ("5.0.0", "2.3.0");
    // The application "5.2.2" is newer than "5.0.0", yet the target is `none` because half of the
    // check failed. The application answer is still stored.
    EXPECT_EQ (check (update, HardwareType::kordan6), eUpdateTarget::none);
    EXPECT_EQ (update.getApplicationRelease().version, "5.2.2");
    EXPECT_EQ (update.getFirmwareRelease().version, "") << "the error page was not taken";
}

TEST_F (VersionCheck, aSlowServerCountsAsNoAnswerWithinTheTimeOut)
{
    // While a stage is set to stall, `config()` gives the quick time-outs, so the check ends by
    // time-out well before `patience`.
    setFault (Stage::query, Fault::slow);
    SoftwareUpdate update ("5.0.0", "2.3.0");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ (check (update, HardwareType::kordan6), eUpdateTarget::none);
    EXPECT_LT (std::chrono::steady_clock::now() - started, sorvik::test::patience) << "ended by the time-out";
}

TEST_F (VersionCheck, theMessageThreadRunsOnWhileTheQueriesWait)
{
    // Time-outs long enough that a busy machine handles a message well before they end.
    setFault (Stage::query, Fault::slow);
    // Both time-outs raised to 3000 ms, so the query still waits while the message below is
    // handled, even on a slow machine.
    auto patient = config();
    patient.timeouts.read = patient.timeouts.answer = std::chrono::milliseconds (3000);
    overrideServerConfig (patient);
    SoftwareUpdate update ("5.0.0", "2.3.0");
    bool called = false;
    const auto started = std::chrono::steady_clock::now();
    update.TriggerNewVersionCheck (HardwareType::kordan6, [&] (eUpdateTarget) { called = true; });
    // The trigger must return long before the 3000 ms time-out, which shows the query runs off the
    // message thread.
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (1500)) << "returns at once";
    EXPECT_TRUE (update.isChecking());

    int ticks = 0;
    // A message posted while the query waits must be handled before the check's callback runs.
    juce::MessageManager::callAsync ([&] { ++ticks; });
    sorvik::test::pumpUntil ([&] { return ticks > 0; });
    EXPECT_EQ (ticks, 1) << "messages are handled while the query waits";
    EXPECT_FALSE (called);
    sorvik::test::pumpUntil ([&] { return called; });
    EXPECT_FALSE (update.isChecking());
}

// Covers both ways a check ends without its callback: `cancelCheck`, and the service being
// destroyed while a second check waits on the stalled server.
TEST_F (VersionCheck, aCancelledCheckNeverCallsBackNorDoesOneWhoseObjectIsGone)
{
    setFault (Stage::query, Fault::slow);
    int calls = 0;
    {
        SoftwareUpdate update ("5.0.0", "2.3.0");
        update.TriggerNewVersionCheck (HardwareType::kordan6, [&] (eUpdateTarget) { ++calls; });
        update.cancelCheck();
        EXPECT_FALSE (update.isChecking());
        update.TriggerNewVersionCheck (HardwareType::kordan6, [&] (eUpdateTarget) { ++calls; });
    } // destroyed while waiting for the slow server: cancelled at once
    // Long enough for the callback to arrive if it were still going to; `calls` must stay 0.
    sorvik::test::pumpFor (std::chrono::milliseconds (300));
    EXPECT_EQ (calls, 0);
}

// Skips where the build cannot refuse thread creation.
TEST_F (VersionCheck, withoutAThreadForItTheCheckFailsLaterAndLeavesNoWorkerToWaitFor)
{
    if (! sorvik::test::ThreadsRefused::available())
        GTEST_SKIP() << "threads cannot be refused in this build";
    SoftwareUpdate update ("5.2.2", "2.3.0");
    std::optional<eUpdateTarget> result;
    {
        // While this object lives, making a thread is refused, so the check cannot start its
        // worker.
        sorvik::test::ThreadsRefused refused;
        update.TriggerNewVersionCheck (HardwareType::kordan6, [&] (eUpdateTarget t) { result = t; });
        EXPECT_GT (refused.refusals(), 0);
        EXPECT_FALSE (result.has_value()) << "the caller hears of it later, from the message loop";
        EXPECT_EQ (BackgroundTask::workersRunning(), 0);
        // With no worker made, waiting for all workers with a zero time-out succeeds at once, so
        // shutting down is not held up.
        EXPECT_TRUE (BackgroundTask::waitForAll (std::chrono::milliseconds (0)))
            << "the program's end would wait for a worker that was never made";
        // The failure is posted to the message loop, so it arrives only once messages are pumped.
        ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return result.has_value(); }));
    }
    EXPECT_EQ (*result, eUpdateTarget::none);
    EXPECT_TRUE (update.lastCheckFailed()) << "no answer, not nothing newer";
    EXPECT_FALSE (update.isChecking());

    // The same service works normally once threads can be made again, and the earlier failure mark
    // is cleared.
    EXPECT_EQ (check (update, HardwareType::kordan6), eUpdateTarget::firmware) << "once threads can be made";
    EXPECT_FALSE (update.lastCheckFailed());
}

TEST_F (VersionCheck, onlyTheTrustedAuthorityAndHttpsAreAccepted)
{
    SoftwareUpdate update ("5.0.0", "2.3.0");

    // A second emulated server with the same releases, but under another authority than the one
    // `config()` names.
    emulated::EmulatedUpdateServer stranger; // the same server software under another, untrusted authority
    emulated::publishEmulatedReleases (stranger);
    auto untrusted = config();
    untrusted.baseUrl = stranger.baseUrl();
    overrideServerConfig (untrusted);
    EXPECT_EQ (check (update, HardwareType::kordan6), eUpdateTarget::none);
    // The TLS handshake fails before any request, so the stranger's log holds no query.
    EXPECT_EQ (stranger.count ("/driver/query/"), 0) << "the handshake fails before any request";

    auto plain = config();
    // The fixture's own server over plain HTTP: refused before anything reaches its HTTPS port, so
    // its log stays empty.
    plain.baseUrl = plain.baseUrl.replace ("https://", "http://");
    overrideServerConfig (plain);
    EXPECT_EQ (check (update, HardwareType::kordan6), eUpdateTarget::none);
    EXPECT_EQ (server.count ("/driver/query/"), 0);

    // Back to the fixture's config, the same service gets a full answer, which shows the earlier
    // failures left nothing stuck.
    overrideServerConfig (config());
    EXPECT_EQ (check (update, HardwareType::kordan6), eUpdateTarget::both);
}

TEST_F (VersionCheck, theBaseAddressIsTheProgramsOwnAndNoSettingChangesIt)
{
    // A private documents folder, so the settings written below do not touch the user's own.
    sorvik::platform::overrideUserDocumentsDirectory (folder.getFile());
    // No override: the program's built-in address and the system's authorities apply.
    overrideServerConfig (std::nullopt);
    EXPECT_EQ (SoftwareUpdate::BaseUrl(), "https://update.sorvik.com/");
    EXPECT_EQ (serverConfig().caFile, juce::File()) << "the system's authorities";
    // The key where earlier versions took another address from the settings file.
    sorvik::settings::UserKey{"update"}.setValue ("baseUrl", "https://updates.example.org/");
    EXPECT_EQ (SoftwareUpdate::BaseUrl(), "https://update.sorvik.com/");

    // An override replaces the address; afterwards the settings instance and the documents folder
    // are reset for the tests that follow.
    overrideServerConfig (config());
    EXPECT_EQ (SoftwareUpdate::BaseUrl(), server.baseUrl());
    sorvik::settings::UserSettings::deleteInstance();
    sorvik::platform::overrideUserDocumentsDirectory ({});
}
} // namespace

namespace
{
TEST (EmulatedUpdates, startOnlyWhenEmulationIsAskedForAndOfferNewerFirmwareForTheEmulatedInterfaces)
{
    using namespace sorvik::update;
    ::unsetenv ("TONVANE_EMULATE");
    // Without the environment variable nothing starts and `nullptr` comes back.
    EXPECT_EQ (emulated::startEmulatedUpdateServerIfAsked(), nullptr);

    ::setenv ("TONVANE_EMULATE", "kordan2,kordan6", 1);
    // With emulation asked for, the server starts and points the update service's base address at
    // itself.
    const auto server = emulated::startEmulatedUpdateServerIfAsked();
    ASSERT_NE (server, nullptr);
    EXPECT_EQ (SoftwareUpdate::BaseUrl(), server->baseUrl());
    // Each emulated interface model, with firmware older than the published releases, must be
    // offered firmware only.
    for (const auto& [hardware, running] :
         {std::pair{HardwareType::kordan6, "2.3.0"}, std::pair{HardwareType::kordan2, "1.12.0"}})
    {
        SoftwareUpdate update ("5.2.2", running);
        std::optional<eUpdateTarget> target;
        update.TriggerNewVersionCheck (hardware, [&] (eUpdateTarget t) { target = t; });
        ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return target.has_value(); }));
        EXPECT_EQ (*target, eUpdateTarget::firmware);
    }
    // Clears the override and the variable, so later tests get the default address and no
    // emulation.
    overrideServerConfig (std::nullopt);
    ::unsetenv ("TONVANE_EMULATE");
}
} // namespace
