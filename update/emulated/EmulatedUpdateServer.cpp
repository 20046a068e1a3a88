#include "EmulatedUpdateServer.h"

#include "../Md5.h"
#include "Certificates.h"
#include "TlsFront.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace sorvik::update::emulated
{
/**
    The plain server's workers, made on the thread that starts the server: httplib would
    make its own on its listening thread, where one it cannot make ends the process. Throws
    std::system_error where a thread cannot be made, with none of them left running.
*/
class ServerWorkers : public httplib::TaskQueue
{
public:
    // Each emplace_back may throw std::system_error; the catch ends and joins the threads already
    // started, since destroying a joinable std::thread ends the process.
    explicit ServerWorkers (std::size_t count)
    {
        try
        {
            while (threads.size() < count)
                threads.emplace_back ([this] { work(); });
        }
        catch (...)
        {
            shutdown();
            throw;
        }
    }

    ~ServerWorkers() override { shutdown(); }

    // notify_one suffices because one job needs only one idle worker.
    void enqueue (std::function<void()> job) override
    {
        {
            const std::lock_guard held (lock);
            jobs.push_back (std::move (job));
        }
        wake.notify_one();
    }

    /** Lets the jobs queued run, then ends the workers. */
    void shutdown() override
    {
        {
            const std::lock_guard held (lock);
            ending = true;
        }
        wake.notify_all();
        // Joining waits for every queued job, as workers leave only once the queue is empty;
        // clearing the vector makes a later call, such as the destructor's, join nothing.
        for (auto& thread : threads)
            thread.join();
        threads.clear();
    }

private:
    void work()
    {
        for (;;)
        {
            std::function<void()> job;
            {
                std::unique_lock held (lock);
                wake.wait (held, [this] { return ending || ! jobs.empty(); });
                // An empty queue after waking means ending is set; while jobs remain, a worker
                // keeps taking them even after ending.
                if (jobs.empty())
                    return;
                job = std::move (jobs.front());
                jobs.pop_front();
            }
            // The job runs outside the lock so enqueue and the other workers are not held up by
            // it.
            job();
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::vector<std::thread> threads;
    bool ending = false;
};

namespace
{
    struct RequestHead
    {
        std::string target;
        std::string userAgent;
        EmulatedUpdateServer::Stage stage;
    };

    /** GET <target> HTTP/1.1 and the header fields: the target, its stage and the User-Agent. */
    std::optional<RequestHead> requestOf (const std::string& head)
    {
        using Stage = EmulatedUpdateServer::Stage;
        const auto lineEnd = head.find ("\r\n");
        const auto first = head.find (' ');
        const auto second = head.find (' ', first + 1);
        // The target lies between the first two spaces, both on the request line: "GET
        // /driver/query/?device=X HTTP/1.1" yields "/driver/query/?device=X".
        if (first == std::string::npos || second == std::string::npos || second > lineEnd)
            return std::nullopt;
        RequestHead r;
        r.target = head.substr (first + 1, second - first - 1);
        // Prefixes match the three routes; any other target gives no head, and the caller relays
        // it untouched.
        if (r.target.rfind ("/driver/query/", 0) == 0)
            r.stage = Stage::query;
        else if (r.target.rfind ("/driver/download/", 0) == 0)
            r.stage = Stage::page;
        else if (r.target.rfind ("/files/", 0) == 0)
            r.stage = Stage::file;
        else
            return std::nullopt;
        if (const auto at = head.find ("\r\nUser-Agent: "); at != std::string::npos)
        {
            // 14 is the length of "\r\nUser-Agent: "; the match is case-sensitive, so a field
            // written otherwise leaves userAgent empty, and without a following CRLF the value
            // runs to the end of head.
            const auto from = at + 14;
            r.userAgent = head.substr (from, head.find ("\r\n", from) - from);
        }
        return r;
    }

    TlsFront::Play playFor (EmulatedUpdateServer::Fault fault)
    {
        using Fault = EmulatedUpdateServer::Fault;
        switch (fault)
        {
            case Fault::endlessHeaderLine: return TlsFront::Play::endlessHeaderLine;
            case Fault::endlessHeaders: return TlsFront::Play::endlessHeaders;
            case Fault::drippingHeader: return TlsFront::Play::drippingHeader;
            case Fault::untilCloseWithoutNotify: return TlsFront::Play::untilCloseWithoutNotify;
            case Fault::lengthCutWithoutNotify: return TlsFront::Play::lengthCutWithoutNotify;
            case Fault::chunksCutWithoutNotify: return TlsFront::Play::chunksCutWithoutNotify;
            case Fault::headCutWithoutNotify: return TlsFront::Play::headCutWithoutNotify;
            // Faults the routes act out themselves (404, 500, slow, truncated and the rest) need
            // the connection relayed to the backend.
            default: return TlsFront::Play::relay;
        }
    }

    std::string answerJson (const juce::String& id, const juce::String& md5, const juce::String& version)
    {
        // Gives the flat object with "ID", "MD5" and "version" as strings that the client's answer
        // reader takes.
        return (juce::String ("{\"ID\":\"") + id + "\",\"MD5\":\"" + md5 + "\",\"version\":\"" + version + "\"}")
            .toStdString();
    }
} // namespace

EmulatedUpdateServer::EmulatedUpdateServer()
    : certificates (std::make_unique<Certificates>())
    , authorityFile (".pem")
{
    server = std::make_unique<httplib::Server>();
    // The client trusts the server only through this file, so a failed write ends construction.
    if (! authorityFile.getFile().replaceWithText (certificates->authorityPem()))
        throw std::runtime_error ("cannot write the emulated update server's authority");
    // Routes are installed before the server listens, so no request meets a server without
    // handlers.
    installRoutes();
    // Made here so a thread that cannot be made throws to the caller; new_task_queue hands them
    // over with release, and from then on the server owns them.
    workers = std::make_unique<ServerWorkers> (CPPHTTPLIB_THREAD_POOL_COUNT);
    server->new_task_queue = [this] { return workers.release(); };
    // The system picks a free port; only the front is told it, while clients use the front's own
    // port.
    const auto backendPort = server->bind_to_any_port ("127.0.0.1");
    if (backendPort <= 0)
        throw std::runtime_error ("the emulated update server cannot listen");
    listener = std::thread ([this] { server->listen_after_bind(); });
    // The server's stop() reaches only a server that listens already: one that ended before
    // its listener began would leave the listener waiting for a connection for good.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (! server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    if (! server->is_running())
    {
        server->stop();
        listener.join();
        throw std::runtime_error ("the emulated update server does not listen");
    }

    TlsFront::Behaviour behaviour;
    behaviour.play = [this] (const std::string& head)
    {
        const auto request = requestOf (head);
        if (! request)
            return TlsFront::Play::relay;
        const auto play = playFor (faultAt (request->stage));
        // Relayed requests are logged by the routes on arrival, so only those the front answers
        // itself are recorded here, and none twice.
        if (! TlsFront::relays (play))
            record (request->target, request->userAgent); // the routes log what they see
        return play;
    };
    // Read under the mutex each time the front calls them, so setSilent and setDripDelay act on
    // later connections while the front runs.
    behaviour.silent = [this]
    {
        std::lock_guard lock (mutex);
        return silent;
    };
    behaviour.dripDelay = [this]
    {
        std::lock_guard lock (mutex);
        return dripDelay;
    };
    try
    {
        front = std::make_unique<TlsFront> (certificates->serverCertificate(), certificates->serverKey(), backendPort,
                                            std::move (behaviour));
    }
    catch (...)
    {
        // The listener already runs, so it is stopped and joined before the exception leaves; a
        // joinable thread destroyed would end the process.
        server->stop();
        listener.join();
        throw;
    }
    // Clients connect to the front's port, never to backendPort.
    listeningPort = front->port();
}

// Setting stopping wakes any route paused for a slow answer or between file pieces, so stop() need
// not wait out those delays; the front goes before the backend so nothing more is relayed to a
// stopping server.
EmulatedUpdateServer::~EmulatedUpdateServer()
{
    {
        std::lock_guard lock (mutex);
        stopping = true;
    }
    wake.notify_all();
    front.reset();
    server->stop();
    if (listener.joinable())
        listener.join();
}

juce::String EmulatedUpdateServer::baseUrl() const
{
    return "https://127.0.0.1:" + juce::String (listeningPort) + "/";
}

ServerConfig EmulatedUpdateServer::clientConfig() const
{
    ServerConfig c;
    c.baseUrl = baseUrl();
    c.caFile = authorityFile.getFile();
    return c;
}

juce::String EmulatedUpdateServer::md5Of (const std::vector<std::uint8_t>& file)
{
    return Md5::of (file.data(), file.size());
}

void EmulatedUpdateServer::publish (const juce::String& device, Release release)
{
    std::lock_guard lock (mutex);
    // The digest is worked out once here, so each query reuses it instead of hashing the file
    // again.
    auto md5 = md5Of (release.file);
    releases[device] = {std::move (release), md5};
    // Removing a raw answer lets this release answer the device's queries again; a later
    // answerQuery overrides it once more.
    rawAnswers.erase (device);
}

void EmulatedUpdateServer::answerQuery (const juce::String& device, int status, std::string body)
{
    std::lock_guard lock (mutex);
    // A raw answer wins over the release and over any query fault, until publish for the same
    // device removes it.
    rawAnswers[device] = {status, std::move (body)};
}

void EmulatedUpdateServer::setFault (Stage stage, Fault fault)
{
    std::lock_guard lock (mutex);
    faults[stage] = fault;
}

void EmulatedUpdateServer::setSlowDelay (std::chrono::milliseconds delay)
{
    std::lock_guard lock (mutex);
    slowDelay = delay;
}

std::vector<EmulatedUpdateServer::Request> EmulatedUpdateServer::requests() const
{
    std::lock_guard lock (mutex);
    // A copy, so the caller can read it while requests keep being logged.
    return log;
}

int EmulatedUpdateServer::count (const std::string& path) const
{
    std::lock_guard lock (mutex);
    // A prefix match on targets that keep their query: count("/driver/query/") counts every query
    // whatever its device.
    return static_cast<int> (
        std::count_if (log.begin(), log.end(), [&] (const Request& r) { return r.path.rfind (path, 0) == 0; }));
}

void EmulatedUpdateServer::record (const std::string& path, const std::string& userAgent)
{
    std::lock_guard lock (mutex);
    log.push_back ({path, userAgent});
}

EmulatedUpdateServer::Fault EmulatedUpdateServer::faultAt (Stage stage) const
{
    std::lock_guard lock (mutex);
    const auto f = faults.find (stage);
    // A stage never set acts as Fault::none.
    return f == faults.end() ? Fault::none : f->second;
}

void EmulatedUpdateServer::setDripDelay (std::chrono::milliseconds delay)
{
    std::lock_guard lock (mutex);
    dripDelay = delay;
}

void EmulatedUpdateServer::setSilent (bool s)
{
    std::lock_guard lock (mutex);
    silent = s;
}

int EmulatedUpdateServer::openConnections() const noexcept
{
    // front exists from the end of construction until the destructor begins.
    return front->openConnections();
}

void EmulatedUpdateServer::reportQueries (QueryReport report)
{
    std::lock_guard lock (mutex);
    // Replaces any earlier report; the query route copies it under the lock and calls the copy
    // after releasing it.
    queryReport = std::move (report);
}

void EmulatedUpdateServer::setPieceDelay (std::chrono::milliseconds delay)
{
    std::lock_guard lock (mutex);
    pieceDelay = delay;
}

// delay names one of the delay members, so its current value is read under the lock; wait_for
// releases the mutex while waiting and returns early once stopping is set. Callers must not hold
// mutex already, as std::mutex cannot be locked twice by one thread.
void EmulatedUpdateServer::pause (std::chrono::milliseconds EmulatedUpdateServer::*delay)
{
    std::unique_lock lock (mutex);
    wake.wait_for (lock, this->*delay, [this] { return stopping; });
}

// A linear search over all devices; with two releases sharing an id, the device first in map order
// wins. The caller holds mutex, and the pointer is valid only while it does, since publish may
// replace the entry.
const EmulatedUpdateServer::Published* EmulatedUpdateServer::findById (const std::string& id) const
{
    for (const auto& [device, published] : releases)
        if (published.release.id.toStdString() == id)
            return &published;
    return nullptr;
}

void EmulatedUpdateServer::installRoutes()
{
    // Every request is logged, then meets the fault set for its stage; a slow answer waits first.
    const auto arrive = [this] (const httplib::Request& req, Stage stage)
    {
        // target keeps the query (?device=..., ?uid=...), so the log shows what was asked for;
        // path serves when target is empty.
        record (req.target.empty() ? req.path : req.target, req.get_header_value ("User-Agent"));
        const auto fault = faultAt (stage);
        // The wait comes before any answer is built, so every answer of this stage comes late.
        if (fault == Fault::slow)
            pause (&EmulatedUpdateServer::slowDelay);
        return fault;
    };

    server->Get ("/driver/query/",
                 [this, arrive] (const httplib::Request& req, httplib::Response& res)
                 {
                     const auto fault = arrive (req, Stage::query);
                     const auto device = juce::String (req.get_param_value ("device"));
                     juce::String version; // of the release answered with, if any

                     QueryReport report;
                     {
                         std::lock_guard lock (mutex);
                         // Copied under the lock and called after it is released, so the report
                         // may call back into the server, publish for one, without deadlock.
                         report = queryReport;
                         const auto r = releases.find (device);
                         if (const auto raw = rawAnswers.find (device); raw != rawAnswers.end())
                         {
                             res.status = raw->second.first;
                             res.set_content (raw->second.second, "application/json");
                         }
                         else if (fault == Fault::serverError || r == releases.end())
                         {
                             // An unknown device gives 404 even with serverError set; 500 comes
                             // only for a known device.
                             res.status = r == releases.end() ? 404 : 500;
                             res.set_content ("<html><body>No such device</body></html>", "text/html");
                         }
                         else
                         {
                             const auto& p = r->second;
                             // The digest of the five bytes "other" replaces the file's, so the
                             // client's check of the download fails for any file whose digest
                             // differs.
                             const auto md5 = fault == Fault::wrongChecksum ? Md5::of ("other", 5) : p.md5;
                             // With notFound the body still names the release, so the client must
                             // refuse it on status alone.
                             res.status = fault == Fault::notFound ? 404 : 200;
                             res.set_content (answerJson (p.release.id, md5, p.release.version), "application/json");
                             // Set only in this branch, so the report carries an empty version for
                             // raw answers and for the error page.
                             version = p.release.version;
                         }
                     }
                     if (report)
                         report (device, res.status, version);
                 });

    server->Get ("/driver/download/",
                 [this, arrive] (const httplib::Request& req, httplib::Response& res)
                 {
                     const auto fault = arrive (req, Stage::page);
                     const auto id = req.get_param_value ("uid");

                     // The lock is held to the end because p points into releases.
                     std::lock_guard lock (mutex);
                     const auto* p = findById (id);
                     // An unknown id and notFound share the 404 page; serverError gives 500 even
                     // for an unknown id.
                     if (p == nullptr || fault == Fault::notFound || fault == Fault::serverError)
                     {
                         res.status = fault == Fault::serverError ? 500 : 404;
                         res.set_content ("<html><body>Not here</body></html>", "text/html");
                         return;
                     }
                     // localhost with the same port still reaches the front, and the certificate
                     // names localhost too, so only the host text differs from baseUrl.
                     const auto host = fault == Fault::otherHost
                                           ? juce::String ("https://localhost:" + juce::String (listeningPort) + "/")
                                           : baseUrl();
                     const auto link = host + "files/" + juce::String (id) + "/" + p->release.fileName;
                     // What a web page quotes besides its file: a stylesheet, a link to another host.
                     const auto head = fault == Fault::addressesBefore
                                           ? juce::String ("<head><link rel='stylesheet' "
                                                           "href='https://cdn.example.net/site.css'></head>")
                                           : juce::String();
                     const auto help =
                         fault == Fault::addressesBefore
                             ? "<a href='https://localhost:" + juce::String (listeningPort) + "/help'>Help</a>"
                             : juce::String();
                     const auto body = fault == Fault::noAddress
                                           ? juce::String ("<html><body>The download is not available.</body></html>")
                                           : "<html>" + head + "<body>" + help +
                                                 "<p>Your download starts now.</p><a href='" + link + "'>Download " +
                                                 p->release.fileName + "</a></body></html>";
                     res.set_content (body.toStdString(), "text/html");
                 });

    server->Get (R"(/files/([^/]+)/[^/]+)",
                 [this, arrive] (const httplib::Request& req, httplib::Response& res)
                 {
                     const auto fault = arrive (req, Stage::file);

                     std::shared_ptr<const std::vector<std::uint8_t>> file;
                     {
                         std::lock_guard lock (mutex);
                         // matches[1] is the id captured by the route's pattern; the file name
                         // part is not checked.
                         if (const auto* p = findById (req.matches[1]))
                             file = std::make_shared<const std::vector<std::uint8_t>> (p->release.file);
                     }
                     if (file == nullptr || fault == Fault::notFound || fault == Fault::serverError)
                     {
                         res.status = fault == Fault::serverError ? 500 : 404;
                         res.set_content ("<html><body>Not here</body></html>", "text/html");
                         return;
                     }
                     if (fault == Fault::empty)
                     {
                         res.set_content ("", "application/octet-stream");
                         return;
                     }
                     // A 40000-byte file with truncated sends 20000: pieces of 16384 and 3616
                     // bytes, then the provider refuses while 40000 stay announced.
                     const auto sent = fault == Fault::truncated ? file->size() / 2 : file->size();
                     const auto chunk = [this, file, sent] (std::size_t offset, httplib::DataSink& sink)
                     {
                         // The pause falls between pieces, never before the first, so pieceDelay
                         // does not hold back the headers.
                         if (offset > 0)
                             pause (&EmulatedUpdateServer::pieceDelay);
                         if (offset >= sent)
                             return false; // the line drops before the announced end
                         const auto n = std::min<std::size_t> (16384, sent - offset);
                         return sink.write (reinterpret_cast<const char*> (file->data()) + offset, n);
                     };
                     // Only one fault is set per stage, so sent equals the whole file here and the
                     // chunked answer ends with sink.done() at its end.
                     if (fault == Fault::unknownLength)
                         res.set_chunked_content_provider ("application/octet-stream",
                                                           [file, chunk] (std::size_t offset, httplib::DataSink& sink)
                                                           {
                                                               if (offset >= file->size())
                                                               {
                                                                   sink.done();
                                                                   return true;
                                                               }
                                                               return chunk (offset, sink);
                                                           });
                     else
                         res.set_content_provider (file->size(), "application/octet-stream",
                                                   [chunk] (std::size_t offset, std::size_t, httplib::DataSink& sink)
                                                   { return chunk (offset, sink); });
                 });
}
} // namespace sorvik::update::emulated
