#pragma once

#include "../ServerConfig.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib
{
class Server;
}

namespace sorvik::update::emulated
{
class Certificates;
class TlsFront;
class ServerWorkers;

/**
    The maker's update server, emulated on 127.0.0.1 over HTTPS with a certificate
    authority made when it starts. It answers the version queries
    (/driver/query/?device=NAME) with the releases published to it, serves the download
    pages (/driver/download/?uid=ID) and the files they point to, and fails on purpose
    when told to: per stage (query, page, file) a 404, a 500, a slow answer, a truncated
    file, a wrong checksum, a page pointing to another host, a header without end, a
    connection that ends without TLS's closing message, and more; and it can accept
    connections and never speak.

    Requests are served on the server's own threads; every member may be called from any
    thread. The destructor stops the server and waits for its threads.
*/
class EmulatedUpdateServer
{
public:
    struct Release
    {
        juce::String version;
        juce::String id;
        std::vector<std::uint8_t> file;
        juce::String fileName = "update.bin";
    };

    enum class Stage
    {
        query,
        page,
        file,
    };

    enum class Fault
    {
        none,
        notFound,          // 404 (a query's 404 still carries the release's answer in its body)
        serverError,       // 500
        slow,              // answers only after the slow delay
        wrongChecksum,     // query: an MD5 that is not the file's
        otherHost,         // page: the file address names localhost instead of the server's 127.0.0.1
        noAddress,         // page: no address at all
        addressesBefore,   // page: a stylesheet and a link on other hosts come before the file's address
        truncated,         // file: the full length is announced, half of it is sent, then the line drops
        empty,             // file: 200 with nothing in it
        unknownLength,     // file: sent in chunks without announcing its length (not a failure)
        endlessHeaderLine, // "HTTP/1.1 200 OK", then a header line that never ends
        endlessHeaders,    // "HTTP/1.1 200 OK", then header lines without end
        drippingHeader,    // the header one byte per drip delay, without end
        // The connection ends without TLS's closing message (only the TCP connection closes):
        untilCloseWithoutNotify, // after the whole answer, whose length is left out: its body runs until the close
        lengthCutWithoutNotify,  // after the announced length and half the body
        chunksCutWithoutNotify,  // after half the body sent as one chunk of a chunked answer
        headCutWithoutNotify,    // after half the header
    };

    EmulatedUpdateServer();
    ~EmulatedUpdateServer();

    EmulatedUpdateServer (const EmulatedUpdateServer&) = delete;
    EmulatedUpdateServer& operator= (const EmulatedUpdateServer&) = delete;

    /** "https://127.0.0.1:PORT/" */
    juce::String baseUrl() const;
    /** The base address and the authority to trust, for the update service. */
    ServerConfig clientConfig() const;
    int port() const noexcept { return listeningPort; }

    /** Publishes the release the query for device answers with (device: "TN-Tonvane-App", "Kordan6", ...). */
    void publish (const juce::String& device, Release release);
    /** The query for device answers with exactly this status and body instead. */
    void answerQuery (const juce::String& device, int status, std::string body);

    void setFault (Stage stage, Fault fault);
    Fault faultAt (Stage stage) const;
    void setSlowDelay (std::chrono::milliseconds delay);
    /** The pause between the bytes of a dripping header (a second at first). */
    void setDripDelay (std::chrono::milliseconds delay);
    /** While set, every connection is accepted and then left silent: no handshake, no answer. */
    void setSilent (bool silent);
    /** Connections accepted and not yet ended (by either side). */
    int openConnections() const noexcept;
    /** Files are sent in pieces of 16 KiB with this pause between them (none at first). */
    void setPieceDelay (std::chrono::milliseconds delay);

    /**
        Called on the server's thread after each version query it answered: the device asked
        for, the answer's status and the version of the release it named (empty with none).
    */
    using QueryReport = std::function<void (const juce::String& device, int status, const juce::String& version)>;
    void reportQueries (QueryReport report);

    /** The MD5 of a published release's file, as the query states it. */
    static juce::String md5Of (const std::vector<std::uint8_t>& file);

    struct Request
    {
        std::string path; // with its query
        std::string userAgent;
    };
    std::vector<Request> requests() const;
    /** The number of requests whose path begins with path. */
    int count (const std::string& path) const;

private:
    struct Published
    {
        Release release;
        juce::String md5;
    };

    void installRoutes();
    void record (const std::string& path, const std::string& userAgent);
    /** Waits out a delay, or less when the server stops. */
    void pause (std::chrono::milliseconds EmulatedUpdateServer::*delay);
    const Published* findById (const std::string& id) const;

    std::unique_ptr<Certificates> certificates;
    std::unique_ptr<httplib::Server> server; // plain HTTP, behind the TLS front
    std::unique_ptr<ServerWorkers> workers;  // the server's, until it takes them as it starts listening
    juce::TemporaryFile authorityFile;
    int listeningPort = 0;

    mutable std::mutex mutex;
    std::map<juce::String, Published> releases;
    std::map<juce::String, std::pair<int, std::string>> rawAnswers;
    std::map<Stage, Fault> faults;
    std::chrono::milliseconds slowDelay{3000};
    std::chrono::milliseconds pieceDelay{0};
    std::chrono::milliseconds dripDelay{1000};
    bool silent = false;
    QueryReport queryReport;
    std::vector<Request> log;
    bool stopping = false;
    std::condition_variable wake;
    std::thread listener;
    std::unique_ptr<TlsFront> front; // last: it goes first
};
} // namespace sorvik::update::emulated
