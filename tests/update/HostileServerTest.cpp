// The update service against a server that does not play fair: a header without end,
// a header that drips in.
#include "UpdateTestSupport.h"
#include "update/HttpsClient.h"
#include "update/SoftwareUpdate.h"

#include <future>

namespace
{
using namespace sorvik::update;
using namespace std::chrono_literals;
using sorvik::test::EmulatedServerTest;
using Fault = emulated::EmulatedUpdateServer::Fault;
using Stage = emulated::EmulatedUpdateServer::Stage;

struct HostileServer : EmulatedServerTest
{
    HttpsAddress query() const
    {
        return SoftwareUpdate::queryAddress (*HttpsAddress::parse (server.baseUrl()), "Kordan6");
    }
};

TEST_F (HostileServer, aHeaderWithoutEndEndsTheAnswerWithinItsSizeAndTime)
{
    // Well within the read time-out: only the bound on the whole answer ends the drip.
    server.setDripDelay (50ms);
    struct Case
    {
        const char* name;
        Fault fault;
        HttpsClient::Failure failure;
    };
    const Case cases[] = {
        {"a header line that never ends", Fault::endlessHeaderLine, HttpsClient::Failure::tooLarge},
        {"header lines without end", Fault::endlessHeaders, HttpsClient::Failure::tooLarge},
        {"a header dripping in a byte at a time", Fault::drippingHeader, HttpsClient::Failure::timeout},
    };
    for (const auto& c : cases)
    {
        server.setFault (Stage::query, c.fault);
        HttpsClient client (config());
        auto answer = std::async (std::launch::async, [&] { return client.get (query(), "test", 64 * 1024); });
        if (answer.wait_for (30s) != std::future_status::ready)
        {
            client.cancel();
            ADD_FAILURE() << c.name << ": the answer did not end";
        }
        EXPECT_EQ (answer.get().failure, c.failure) << c.name << ": " << describe (answer.get().failure);
        EXPECT_EQ (server.requests().back().userAgent, "test") << c.name;
    }
}

TEST_F (HostileServer, aCheckWhoseAnswerNeverEndsFreesThePageForTheNextUpdate)
{
    server.setDripDelay (50ms);
    server.setFault (Stage::query, Fault::drippingHeader);
    SoftwareUpdate update ("5.0.0", "2.3.0");
    std::optional<eUpdateTarget> result;
    update.TriggerNewVersionCheck (HardwareType::kordan6, [&] (eUpdateTarget t) { result = t; });
    ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return result.has_value(); }, 30s));
    EXPECT_EQ (*result, eUpdateTarget::none);
    EXPECT_TRUE (update.lastCheckFailed());

    server.setFault (Stage::query, Fault::none);
    result.reset();
    update.TriggerNewVersionCheck (HardwareType::kordan6, [&] (eUpdateTarget t) { result = t; });
    ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return result.has_value(); }, 30s));
    EXPECT_EQ (*result, eUpdateTarget::both);
}
} // namespace
