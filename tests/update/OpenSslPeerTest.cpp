// The HTTPS client against a TLS peer that is not ours: OpenSSL's own s_server, which ends
// the connection without TLS's closing message once the answer given to it has been sent.
#include "UpdateTestSupport.h"
#include "helpers/OwnFolder.h"
#include "helpers/Patience.h"
#include "update/HttpsClient.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <future>

extern char** environ;

namespace
{
using namespace sorvik::update;
using Clock = std::chrono::steady_clock;

juce::File opensslProgram()
{
    for (const auto* path : {"/usr/bin/openssl", "/usr/local/bin/openssl"})
        if (juce::File (path).existsAsFile())
            return juce::File (path);
    return {};
}

/** openssl s_server on 127.0.0.1 for one connection; what it reads comes out, what it is given goes to the client. */
class SServer
{
public:
    SServer (const juce::File& openssl, const juce::File& certificate, const juce::File& key)
    {
        int in[2] = {-1, -1}, out[2] = {-1, -1};
        if (::pipe2 (in, O_CLOEXEC) != 0 || ::pipe2 (out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, in[0], 0);
        posix_spawn_file_actions_adddup2 (&actions, out[1], 1);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string program = openssl.getFullPathName().toStdString();
        const std::string cert = certificate.getFullPathName().toStdString();
        const std::string keyFile = key.getFullPathName().toStdString();
        // Without -quiet it says where it listens, and the end of its input ends the connection.
        std::vector<std::string> args{program, "s_server", "-accept", "127.0.0.1:0", "-cert",
                                      cert,    "-key",     keyFile,   "-naccept",    "1"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);
        if (::posix_spawn (&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
        ::close (in[0]);
        ::close (out[1]);
        toServer = in[1];
        fromServer = out[0];
    }

    ~SServer()
    {
        finishInput();
        if (fromServer >= 0)
            ::close (fromServer);
        if (pid > 0)
        {
            ::kill (pid, SIGTERM);
            ::waitpid (pid, nullptr, 0);
        }
    }

    /** Reads what the server prints until found says it holds what is wanted; false at the deadline or its end. */
    bool readUntil (const std::function<bool (const std::string&)>& found, Clock::time_point deadline)
    {
        for (;;)
        {
            if (found (printed))
                return true;
            const auto left = std::chrono::ceil<std::chrono::milliseconds> (deadline - Clock::now()).count();
            pollfd fd{fromServer, POLLIN, 0};
            if (left <= 0 || ::poll (&fd, 1, static_cast<int> (left)) <= 0)
                return false;
            char buffer[4096];
            const auto n = ::read (fromServer, buffer, sizeof (buffer));
            if (n <= 0)
                return false;
            printed.append (buffer, static_cast<std::size_t> (n));
        }
    }

    /** The port it listens on, once it has said so; 0 before. */
    int port() const
    {
        const auto at = printed.find ("ACCEPT 127.0.0.1:");
        return at == std::string::npos ? 0 : std::atoi (printed.c_str() + at + 17);
    }

    /** Whether a whole request has come in (the server prints what it reads). */
    bool requestArrived() const
    {
        const auto at = printed.find ("GET /v HTTP/1.1\r\n");
        return at != std::string::npos && printed.find ("\r\n\r\n", at) != std::string::npos;
    }

    /** Gives the server what it sends on, then ends its input: it then ends the connection. */
    bool answer (const std::string& text)
    {
        const bool written = ::write (toServer, text.data(), text.size()) == static_cast<ssize_t> (text.size());
        finishInput();
        return written;
    }

    bool running() const noexcept { return pid > 0 && toServer >= 0 && fromServer >= 0; }

private:
    void finishInput()
    {
        if (toServer >= 0)
            ::close (toServer);
        toServer = -1;
    }

    pid_t pid = -1;
    int toServer = -1, fromServer = -1;
    std::string printed;
};

struct OpenSslPeer : ::testing::Test
{
    void SetUp() override
    {
        openssl = opensslProgram();
        if (openssl == juce::File())
            GTEST_SKIP() << "needs the openssl program";
        // A certificate of its own for 127.0.0.1, made by OpenSSL, which the client is told to trust.
        juce::ChildProcess make;
        ASSERT_TRUE (make.start (juce::StringArray{
            openssl.getFullPathName(), "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
            "-nodes", "-keyout", key().getFullPathName(), "-out", certificate().getFullPathName(), "-days", "2",
            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}));
        const auto said = make.readAllProcessOutput();
        ASSERT_TRUE (make.waitForProcessToFinish (static_cast<int> (sorvik::test::patience.count()))) << said;
        ASSERT_EQ (make.getExitCode(), 0u) << said;
    }

    juce::File certificate() const { return folder.getChildFile ("cert.pem"); }
    juce::File key() const { return folder.getChildFile ("key.pem"); }

    /** One request to s_server, which sends the answer once it has read the request, then ends the connection. */
    HttpsClient::Answer exchange (const std::string& answer)
    {
        SServer server (openssl, certificate(), key());
        EXPECT_TRUE (server.running());
        const auto deadline = Clock::now() + sorvik::test::patience;
        if (! server.readUntil ([&] (const std::string&) { return server.port() > 0; }, deadline))
        {
            ADD_FAILURE() << "s_server did not start";
            return {};
        }
        ServerConfig config;
        config.baseUrl = "https://127.0.0.1:" + juce::String (server.port()) + "/";
        config.caFile = certificate();
        config.timeouts.connect = config.timeouts.read = config.timeouts.answer = sorvik::test::patience;
        HttpsClient client (config);
        auto result = std::async (std::launch::async, [&]
                                  { return client.get (*HttpsAddress::parse (config.baseUrl + "v"), "test", 4096); });

        // The answer goes out once the whole request has arrived, so that the server's close is a clean one.
        EXPECT_TRUE (server.readUntil ([&] (const std::string&) { return server.requestArrived(); }, deadline))
            << "the request did not arrive";
        EXPECT_TRUE (server.answer (answer));
        if (result.wait_until (deadline) != std::future_status::ready)
        {
            client.cancel();
            ADD_FAILURE() << "the answer did not end";
        }
        return result.get();
    }

    juce::File openssl;
    const sorvik::test::OwnFolder own{"tonvane-s_server"};
    const juce::File folder = own.getFile();
};

TEST_F (OpenSslPeer, aCloseWithoutTlsClosingMessageEndsOnlyABodyThatRunsUntilTheClose)
{
    const std::string json = R"({"ID":"a","MD5":"00112233445566778899aabbccddeeff","version":"9.9.9"})";
    struct Case
    {
        const char* name;
        std::string answer;
        HttpsClient::Failure failure;
    };
    const Case cases[] = {
        {"a body that runs until the close", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n" + json,
         HttpsClient::Failure::none},
        {"a body shorter than its announced length",
         "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string (json.size() + 10) + "\r\n\r\n" + json,
         HttpsClient::Failure::read},
        {"a chunked body without its last chunk",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n" + json.substr (0, 16) + "\r\n",
         HttpsClient::Failure::read},
    };
    for (const auto& c : cases)
    {
        const auto answer = exchange (c.answer);
        EXPECT_EQ (answer.failure, c.failure) << c.name << ": " << describe (answer.failure);
        if (c.failure == HttpsClient::Failure::none)
        {
            EXPECT_EQ (answer.status, 200) << c.name;
            EXPECT_EQ (answer.body, json) << c.name;
        }
    }
}
} // namespace
