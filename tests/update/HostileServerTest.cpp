// The update service against a server that does not play fair: a header without end,
// a header that drips in, a server that accepts and never speaks.
#include "UpdateTestSupport.h"
#include "helpers/ThreadsRefused.h"
#include "update/BackgroundTask.h"
#include "update/HttpsClient.h"
#include "update/SoftwareUpdate.h"
#include "update/VersionAnswer.h"

#include <future>

namespace
{
using namespace sorvik::update;
using namespace std::chrono_literals;
using sorvik::test::EmulatedServerTest;
using Fault = emulated::EmulatedUpdateServer::Fault;
using Stage = emulated::EmulatedUpdateServer::Stage;

struct Case
{
    const char* name;
    Fault fault;
    HttpsClient::Failure failure;
};

struct HostileServer : EmulatedServerTest
{
    HttpsAddress query() const
    {
        return SoftwareUpdate::queryAddress (*HttpsAddress::parse (server.baseUrl()), "Kordan6");
    }

    /** The query once with the case's fault, which must end as the case says, within the suite's patience. */
    HttpsClient::Answer ask (const Case& c)
    {
        setFault (Stage::query, c.fault);
        HttpsClient client (config());
        auto answer = std::async (std::launch::async, [&] { return client.get (query(), "test", 64 * 1024); });
        if (answer.wait_for (sorvik::test::patience) != std::future_status::ready)
        {
            client.cancel();
            ADD_FAILURE() << c.name << ": the answer did not end";
        }
        auto a = answer.get();
        EXPECT_EQ (a.failure, c.failure) << c.name << ": " << describe (a.failure);
        return a;
    }

    /** A version check of a Kordan 6 at 2.3.0 by the program at 5.0.0, to its end. */
    eUpdateTarget check (SoftwareUpdate& update)
    {
        std::optional<eUpdateTarget> result;
        update.TriggerNewVersionCheck (HardwareType::kordan6, [&] (eUpdateTarget t) { result = t; });
        EXPECT_TRUE (sorvik::test::pumpUntil ([&] { return result.has_value(); }));
        return result.value_or (eUpdateTarget::none);
    }
};

TEST_F (HostileServer, aHeaderWithoutEndEndsTheAnswerWithinItsSizeAndTime)
{
    // Well within the read time-out: only the bound on the whole answer ends the drip.
    server.setDripDelay (50ms);
    const Case cases[] = {
        {"a header line that never ends", Fault::endlessHeaderLine, HttpsClient::Failure::tooLarge},
        {"header lines without end", Fault::endlessHeaders, HttpsClient::Failure::tooLarge},
        {"a header dripping in a byte at a time", Fault::drippingHeader, HttpsClient::Failure::timeout},
    };
    for (const auto& c : cases)
    {
        ask (c);
        EXPECT_EQ (server.requests().back().userAgent, "test") << c.name;
    }
}

TEST_F (HostileServer, aCloseWithoutTlsClosingMessageEndsOnlyABodyThatRunsUntilTheClose)
{
    const Case cases[] = {
        {"a body without length, then the close", Fault::untilCloseWithoutNotify, HttpsClient::Failure::none},
        {"half the announced length", Fault::lengthCutWithoutNotify, HttpsClient::Failure::read},
        {"half a chunked body", Fault::chunksCutWithoutNotify, HttpsClient::Failure::read},
        {"half the header", Fault::headCutWithoutNotify, HttpsClient::Failure::read},
    };
    for (const auto& c : cases)
        if (const auto answer = ask (c); c.failure == HttpsClient::Failure::none)
        {
            tSwData release;
            EXPECT_TRUE (readVersionAnswer (answer.status, answer.body, release)) << c.name << ": " << answer.body;
        }

    // The version check reads such an answer whole, as a JSON document it can check.
    setFault (Stage::query, Fault::untilCloseWithoutNotify);
    SoftwareUpdate update ("5.0.0", "2.3.0");
    EXPECT_EQ (check (update), eUpdateTarget::both);
}

TEST_F (HostileServer, aCheckWhoseAnswerNeverEndsFreesThePageForTheNextUpdate)
{
    server.setDripDelay (50ms);
    setFault (Stage::query, Fault::drippingHeader);
    SoftwareUpdate update ("5.0.0", "2.3.0");
    EXPECT_EQ (check (update), eUpdateTarget::none);
    EXPECT_TRUE (update.lastCheckFailed());

    setFault (Stage::query, Fault::none);
    EXPECT_EQ (check (update), eUpdateTarget::both);
}

TEST_F (HostileServer, cancellingACheckReturnsAtOnceWhileTheServerSaysNothingAndTheWorkerEndsOnItsOwn)
{
    server.setSilent (true); // accepts the connection and never answers the handshake
    auto patient = config();
    patient.timeouts.connect = 600s;
    patient.timeouts.answer = 600s;
    overrideServerConfig (patient);

    int calls = 0;
    auto update = std::make_unique<SoftwareUpdate> ("5.0.0", "2.3.0");
    update->TriggerNewVersionCheck (HardwareType::kordan6, [&] (eUpdateTarget) { ++calls; });
    ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return server.openConnections() == 1; }));
    auto started = std::chrono::steady_clock::now();
    update->cancelCheck();
    const auto cancelling = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE (update->isChecking());
    ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return server.openConnections() == 0; }))
        << "the cancelled worker closed its connection";

    update->TriggerNewVersionCheck (HardwareType::kordan6, [&] (eUpdateTarget) { ++calls; });
    ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return server.openConnections() == 1; }));
    started = std::chrono::steady_clock::now();
    update.reset(); // the page goes while its check waits
    const auto destroying = std::chrono::steady_clock::now() - started;

    // The handshake alone could have held the message thread for ten minutes.
    EXPECT_LT (cancelling, sorvik::test::patience);
    EXPECT_LT (destroying, sorvik::test::patience);
    EXPECT_TRUE (sorvik::test::pumpUntil (
        [&] { return server.openConnections() == 0 && BackgroundTask::workersRunning() == 0; }))
        << "the cancelled workers closed their connections and ended";
    EXPECT_EQ (calls, 0);
}

TEST_F (HostileServer, aConnectionItHasNoThreadForIsClosedUnansweredAndItServesTheNextOne)
{
    if (! sorvik::test::ThreadsRefused::available())
        GTEST_SKIP() << "threads cannot be refused in this build";
    HttpsClient client (config());
    {
        sorvik::test::ThreadsRefused refused; // the emulated server lives in the program's process
        const auto answer = client.get (query(), "test", 64 * 1024);
        EXPECT_NE (answer.failure, HttpsClient::Failure::none);
        EXPECT_GT (refused.refusals(), 0);
    }
    EXPECT_TRUE (sorvik::test::pumpUntil ([&] { return server.openConnections() == 0; }));
    const auto answer = client.get (query(), "test", 64 * 1024);
    EXPECT_EQ (answer.failure, HttpsClient::Failure::none);
    EXPECT_EQ (answer.status, 200);
}
} // namespace
