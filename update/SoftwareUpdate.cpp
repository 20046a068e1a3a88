/*
 * Runs the update checks and opens the update windows for a device page. TriggerNewVersionCheck
 * builds the User-Agent line and a client from the configuration in force, then gives a worker a
 * job that calls runVersionCheck. That job queries the application and then the firmware releases
 * into a local Releases copy, and the closure it returns copies them back into the object on the
 * message thread. The query and address helpers are static and take everything as arguments, so
 * the worker touches no member. The window methods create windows that the object does not own and
 * keep SafePointers to them, which read null once those windows are deleted.
 */
#include "SoftwareUpdate.h"

#include "ServerConfig.h"
#include "UpdateWindows.h"
#include "VersionAnswer.h"
#include "VersionNumber.h"
#include "userdata/Platform.h"

#include <sys/utsname.h>

namespace sorvik::update
{
namespace
{
    juce::String operatingSystem()
    {
        // Zero-initialised; the kernel release is appended after the OS name only when uname
        // succeeds, otherwise the OS name stands alone.
        struct utsname u
        {
        };
        return juce::SystemStats::getOperatingSystemName() +
               (::uname (&u) == 0 ? " " + juce::String (u.release) : juce::String());
    }
} // namespace

SoftwareUpdate::SoftwareUpdate (juce::String app, juce::String fw)
    : applicationVersion (std::move (app))
    , firmwareVersion (std::move (fw))
{
}

SoftwareUpdate::~SoftwareUpdate() = default;

juce::String SoftwareUpdate::BaseUrl()
{
    return serverConfig().baseUrl;
}

juce::String SoftwareUpdate::programIdentifier()
{
    return "com.sorvik.tonvane";
}

juce::String SoftwareUpdate::applicationQueryName()
{
    return "TN-Tonvane-App";
}

juce::String SoftwareUpdate::firmwareQueryName (HardwareType hardware)
{
    // Every model other than kordan6 falls to the "TN-Kordan-Home" name.
    return hardware == HardwareType::kordan6 ? "Kordan6" : "TN-Kordan-Home";
}

void SoftwareUpdate::generateUserAgentString()
{
    // Shape: "User-Agent: com.sorvik.tonvane/<app> (<os>; <cpu vendor>; <language>) FW/<fw>". It
    // is rebuilt at each use by makeOffer and TriggerNewVersionCheck, so the system details are
    // read afresh each time.
    userAgent = "User-Agent: " + programIdentifier() + "/" + applicationVersion + " (" + operatingSystem() + "; " +
                juce::SystemStats::getCpuVendor() + "; " + platform::systemLanguageCode() + ") FW/" + firmwareVersion;
}

UpdateDialogController::Offer SoftwareUpdate::makeOffer (eUpdateTarget target, HardwareType hardware)
{
    generateUserAgentString();
    // The failed flag is passed only with the none target, so the dialog can tell "no newer
    // version" apart from "the server gave no answer"; both releases come from the last finished
    // check.
    return {target, hardware, firmware, application, userAgent, target == eUpdateTarget::none && checkFailed};
}

RemoteUpdateWindow* SoftwareUpdate::UpdateUsingRemoteSoftwareVersion (SRK::SorvikDevice* device, eUpdateTarget target,
                                                                      UpdateHost& host, HardwareType hardware)
{
    // The window receives ownership of its controller; neither the returned raw pointer nor the
    // SafePointer owns the window.
    auto* window =
        new RemoteUpdateWindow (std::make_unique<UpdateDialogController> (device, host, makeOffer (target, hardware)));
    remoteWindow = window;
    return window;
}

LocalUpdateWindow* SoftwareUpdate::UpdateFirmware (SRK::SorvikDevice* device, const juce::String& path,
                                                   UpdateHost& host)
{
    auto* window = new LocalUpdateWindow (std::make_unique<LocalUpdateController> (device, host, juce::File (path)));
    localWindow = window;
    return window;
}

LocalUpdateWindow* SoftwareUpdate::UpdateFirmware (SRK::SorvikDevice* device, SRK::SorvikDeviceFWHolder firmware,
                                                   UpdateHost& host)
{
    auto* window = new LocalUpdateWindow (std::make_unique<LocalUpdateController> (device, host, std::move (firmware)));
    localWindow = window;
    return window;
}

RemoteUpdateWindow* SoftwareUpdate::getRemoteWindow() const noexcept
{
    // Null once the SafePointer has lost its component, or when it holds a component of another
    // type.
    return dynamic_cast<RemoteUpdateWindow*> (remoteWindow.getComponent());
}

LocalUpdateWindow* SoftwareUpdate::getLocalWindow() const noexcept
{
    return dynamic_cast<LocalUpdateWindow*> (localWindow.getComponent());
}

std::string userAgentValue (const juce::String& line)
{
    // Drops the header name; a line without the prefix gives an empty value, since
    // fromFirstOccurrenceOf returns nothing when the text is absent.
    return line.fromFirstOccurrenceOf ("User-Agent: ", false, false).toStdString();
}

void SoftwareUpdate::TriggerNewVersionCheck (HardwareType hardware, CheckFinished finished)
{
    generateUserAgentString();
    auto config = serverConfig();
    auto client = std::make_shared<HttpsClient> (config);
    // The worker receives copies of the line, both versions and the releases, plus a shared
    // client, so it never reads members that the message thread may change while it runs.
    check.start (
        client,
        [this, client, hardware, finished, base = config.baseUrl, line = userAgent, app = applicationVersion,
         fw = firmwareVersion, releases = Releases{application, firmware}]() mutable
        {
            // Stays nullopt when the base address does not parse as https, which the callback
            // treats like a refused query: a failed check.
            std::optional<eUpdateTarget> target;
            if (const auto address = HttpsAddress::parse (base))
                target = runVersionCheck (*client, *address, hardware, line, app, fw, releases);
            // Runs on the message thread, and only while this object and its check live.
            return [this, answered = target.has_value(), target = target.value_or (eUpdateTarget::none), releases,
                    finished]
            {
                // Stored whether or not the check answered: when only the firmware query failed,
                // the application release already holds the new answer.
                application = releases.application;
                firmware = releases.firmware;
                checkFailed = ! answered;
                if (finished)
                    finished (target);
            };
        },
        // No worker could be made: the check failed, as without an answer.
        [this, finished]
        {
            // The stored releases are left as they were; only the failure is recorded.
            checkFailed = true;
            if (finished)
                finished (eUpdateTarget::none);
        });
}

void SoftwareUpdate::cancelCheck()
{
    check.cancel();
}

std::optional<eUpdateTarget> SoftwareUpdate::runVersionCheck (HttpsClient& client, const HttpsAddress& base,
                                                              HardwareType hardware, const juce::String& userAgentLine,
                                                              const juce::String& app, const juce::String& fw,
                                                              Releases& releases)
{
    // Application first; a failure stops before the firmware query is sent.
    if (! checkVersion (client, queryAddress (base, applicationQueryName()), userAgentLine, releases.application))
        return std::nullopt;
    if (! checkVersion (client, queryAddress (base, firmwareQueryName (hardware)), userAgentLine, releases.firmware))
        return std::nullopt;
    // Each flag is true when the server's version is higher than the running one; makeTarget turns
    // the pair into the target.
    return makeTarget (isVersionNumberHigher (fw, releases.firmware.version),
                       isVersionNumberHigher (app, releases.application.version));
}

bool SoftwareUpdate::checkVersion (HttpsClient& client, const HttpsAddress& address, const juce::String& userAgentLine,
                                   tSwData& result)
{
    // The body is capped at versionAnswerLimits.maximumBytes; a transport failure or an answer
    // that readVersionAnswer rejects gives false.
    const auto answer = client.get (address, userAgentValue (userAgentLine), versionAnswerLimits.maximumBytes);
    return answer.failure == HttpsClient::Failure::none && readVersionAnswer (answer.status, answer.body, result);
}

bool SoftwareUpdate::isVersionNumberHigher (const juce::String& current, const juce::String& candidate)
{
    return update::isVersionNumberHigher (current, candidate);
}

namespace
{
    /** A path below the site root that the base address names. */
    HttpsAddress below (const HttpsAddress& base, const std::string& sub)
    {
        // A slash is appended when missing so sub joins the root, e.g. path "/" gives
        // "/driver/query/" and path "/api" gives "/api/driver/query/".
        auto root = base.path();
        if (root.empty() || root.back() != '/')
            root += '/';
        return base.withPath (root + sub);
    }
} // namespace

HttpsAddress SoftwareUpdate::queryAddress (const HttpsAddress& base, const juce::String& device)
{
    // The device name goes in as a query parameter, not into the path.
    return below (base, "driver/query/").withParameter ("device", device);
}

HttpsAddress SoftwareUpdate::downloadPageAddress (const HttpsAddress& base, const juce::String& releaseId)
{
    return below (base, "driver/download/").withParameter ("uid", releaseId);
}
} // namespace sorvik::update
