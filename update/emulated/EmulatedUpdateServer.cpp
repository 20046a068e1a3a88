#include "EmulatedUpdateServer.h"

#include "../Md5.h"
#include "Certificates.h"

#include <httplib.h>

#include <stdexcept>

namespace sorvik::update::emulated
{
namespace
{
    std::string answerJson (const juce::String& id, const juce::String& md5, const juce::String& version)
    {
        return (juce::String ("{\"ID\":\"") + id + "\",\"MD5\":\"" + md5 + "\",\"version\":\"" + version + "\"}")
            .toStdString();
    }
} // namespace

EmulatedUpdateServer::EmulatedUpdateServer()
    : certificates (std::make_unique<Certificates>())
    , authorityFile (".pem")
{
    server = std::make_unique<httplib::SSLServer> (certificates->serverCertificate(), certificates->serverKey());
    if (! server->is_valid())
        throw std::runtime_error ("the emulated update server cannot start");
    if (! authorityFile.getFile().replaceWithText (certificates->authorityPem()))
        throw std::runtime_error ("cannot write the emulated update server's authority");
    installRoutes();
    listeningPort = server->bind_to_any_port ("127.0.0.1");
    if (listeningPort <= 0)
        throw std::runtime_error ("the emulated update server cannot listen");
    listener = std::thread ([this] { server->listen_after_bind(); });
}

EmulatedUpdateServer::~EmulatedUpdateServer()
{
    {
        std::lock_guard lock (mutex);
        stopping = true;
    }
    wake.notify_all();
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
    auto md5 = md5Of (release.file);
    releases[device] = {std::move (release), md5};
    rawAnswers.erase (device);
}

void EmulatedUpdateServer::answerQuery (const juce::String& device, int status, std::string body)
{
    std::lock_guard lock (mutex);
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
    return log;
}

int EmulatedUpdateServer::count (const std::string& path) const
{
    std::lock_guard lock (mutex);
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
    return f == faults.end() ? Fault::none : f->second;
}

void EmulatedUpdateServer::setPieceDelay (std::chrono::milliseconds delay)
{
    std::lock_guard lock (mutex);
    pieceDelay = delay;
}

void EmulatedUpdateServer::pause (std::chrono::milliseconds EmulatedUpdateServer::*delay)
{
    std::unique_lock lock (mutex);
    wake.wait_for (lock, this->*delay, [this] { return stopping; });
}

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
        record (req.target.empty() ? req.path : req.target, req.get_header_value ("User-Agent"));
        const auto fault = faultAt (stage);
        if (fault == Fault::slow)
            pause (&EmulatedUpdateServer::slowDelay);
        return fault;
    };

    server->Get ("/driver/query/",
                 [this, arrive] (const httplib::Request& req, httplib::Response& res)
                 {
                     const auto fault = arrive (req, Stage::query);
                     const auto device = juce::String (req.get_param_value ("device"));

                     std::lock_guard lock (mutex);
                     if (const auto raw = rawAnswers.find (device); raw != rawAnswers.end())
                     {
                         res.status = raw->second.first;
                         res.set_content (raw->second.second, "application/json");
                         return;
                     }
                     const auto r = releases.find (device);
                     if (fault == Fault::serverError || r == releases.end())
                     {
                         res.status = r == releases.end() ? 404 : 500;
                         res.set_content ("<html><body>No such device</body></html>", "text/html");
                         return;
                     }
                     const auto& p = r->second;
                     const auto md5 = fault == Fault::wrongChecksum ? Md5::of ("other", 5) : p.md5;
                     res.status = fault == Fault::notFound ? 404 : 200;
                     res.set_content (answerJson (p.release.id, md5, p.release.version), "application/json");
                 });

    server->Get ("/driver/download/",
                 [this, arrive] (const httplib::Request& req, httplib::Response& res)
                 {
                     const auto fault = arrive (req, Stage::page);
                     const auto id = req.get_param_value ("uid");

                     std::lock_guard lock (mutex);
                     const auto* p = findById (id);
                     if (p == nullptr || fault == Fault::notFound || fault == Fault::serverError)
                     {
                         res.status = fault == Fault::serverError ? 500 : 404;
                         res.set_content ("<html><body>Not here</body></html>", "text/html");
                         return;
                     }
                     const auto host = fault == Fault::otherHost
                                           ? juce::String ("https://localhost:" + juce::String (listeningPort) + "/")
                                           : baseUrl();
                     const auto link = host + "files/" + juce::String (id) + "/" + p->release.fileName;
                     const auto body = fault == Fault::noAddress
                                           ? juce::String ("<html><body>The download is not available.</body></html>")
                                           : "<html><body><p>Your download starts now.</p><a href='" + link +
                                                 "'>Download " + p->release.fileName + "</a></body></html>";
                     res.set_content (body.toStdString(), "text/html");
                 });

    server->Get (R"(/files/([^/]+)/[^/]+)",
                 [this, arrive] (const httplib::Request& req, httplib::Response& res)
                 {
                     const auto fault = arrive (req, Stage::file);

                     std::shared_ptr<const std::vector<std::uint8_t>> file;
                     {
                         std::lock_guard lock (mutex);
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
                     const auto sent = fault == Fault::truncated ? file->size() / 2 : file->size();
                     const auto chunk = [this, file, sent] (std::size_t offset, httplib::DataSink& sink)
                     {
                         if (offset > 0)
                             pause (&EmulatedUpdateServer::pieceDelay);
                         if (offset >= sent)
                             return false; // the line drops before the announced end
                         const auto n = std::min<std::size_t> (16384, sent - offset);
                         return sink.write (reinterpret_cast<const char*> (file->data()) + offset, n);
                     };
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
