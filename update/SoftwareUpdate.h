#pragma once

#include "BackgroundTask.h"
#include "HttpsAddress.h"
#include "HttpsClient.h"
#include "UpdateDialogController.h"
#include "UpdateTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sorvik::update
{
class LocalUpdateWindow;
class RemoteUpdateWindow;

/**
    The update service of one device page: asks the update server whether a newer
    application and a newer firmware for the page's model exist, and keeps what the
    server said about each release (download identifier, version, checksum).

    The server is asked at the base address in force (a setting, see ServerConfig.h):
    GET <base>driver/query/?device=<name>, with the User-Agent line below. An answer
    counts only with a 2xx status and a JSON object body that holds "ID", "MD5" and
    "version".

    The queries never run on the message thread: TriggerNewVersionCheck() runs them on
    a worker and calls back on the message thread. Everything else here is called on
    the message thread, except the static query functions, which the worker uses.
*/
class SoftwareUpdate
{
public:
    SoftwareUpdate (juce::String applicationVersion, juce::String firmwareVersion);
    ~SoftwareUpdate();

    SoftwareUpdate (const SoftwareUpdate&) = delete;
    SoftwareUpdate& operator= (const SoftwareUpdate&) = delete;

    using CheckFinished = std::function<void (eUpdateTarget)>;

    /**
        Asks for the newest application, then for the newest firmware of the model, on a
        worker, and calls finished on the message thread with what is newer: none when
        either query failed. The results are stored before finished runs. A check still
        running is cancelled first; a cancelled check never calls back, nor does one
        whose object is gone.
    */
    void TriggerNewVersionCheck (HardwareType hardware, CheckFinished finished);
    void cancelCheck();
    bool isChecking() const noexcept { return check.isRunning(); }
    /** The last check ended without an answer from the server (and reported none). */
    bool lastCheckFailed() const noexcept { return checkFailed; }

    /** Rebuilds the User-Agent line from the two versions and the system's details. */
    void generateUserAgentString();
    /** "User-Agent: " and the program's identification. */
    const juce::String& getUserAgentString() const noexcept { return userAgent; }

    /**
        What the update dialog offers after a check: target, model, both releases, a fresh
        User-Agent line, and whether the check failed (for the message about none).
    */
    UpdateDialogController::Offer makeOffer (eUpdateTarget target, HardwareType hardware);

    /**
        Opens the modal update dialog for target with what the last check found (the
        no-update message for none) and returns at once; the window lives by itself and
        deletes itself when it ends. host is the page that asked, device its interface
        (may be null: then firmware cannot be installed).
    */
    RemoteUpdateWindow* UpdateUsingRemoteSoftwareVersion (SRK::SorvikDevice* device, eUpdateTarget target,
                                                          UpdateHost& host, HardwareType hardware);

    /**
        Opens the modal window that installs the firmware file at path, which the user
        picked, into device, and returns at once; the window checks the file, stops the
        page through host, and starts the program again after the transfer (see
        LocalUpdateController).
    */
    LocalUpdateWindow* UpdateFirmware (SRK::SorvikDevice* device, const juce::String& path, UpdateHost& host);
    /** The same for a firmware the page has read from a file and checked already. */
    LocalUpdateWindow* UpdateFirmware (SRK::SorvikDevice* device, SRK::SorvikDeviceFWHolder firmware, UpdateHost& host);

    /** The windows opened last, while they are open; null otherwise. */
    RemoteUpdateWindow* getRemoteWindow() const noexcept;
    LocalUpdateWindow* getLocalWindow() const noexcept;

    const juce::String& getApplicationVersion() const noexcept { return applicationVersion; }
    const juce::String& getFirmwareVersion() const noexcept { return firmwareVersion; }
    const tSwData& getApplicationRelease() const noexcept { return application; }
    const tSwData& getFirmwareRelease() const noexcept { return firmware; }

    /** The base address in force (the setting, or an override). */
    static juce::String BaseUrl();

    // The query itself, for the worker (and tests). None of these touch object state.

    struct Releases
    {
        tSwData application, firmware;
    };

    /** The two queries one after the other, on the calling thread (never the message thread); nullopt when one failed.
     */
    static std::optional<eUpdateTarget> runVersionCheck (HttpsClient& client, const HttpsAddress& base,
                                                         HardwareType hardware, const juce::String& userAgentLine,
                                                         const juce::String& applicationVersion,
                                                         const juce::String& firmwareVersion, Releases& releases);

    /** One query; true when the answer was accepted and copied into result. */
    static bool checkVersion (HttpsClient& client, const HttpsAddress& address, const juce::String& userAgentLine,
                              tSwData& result);

    static bool isVersionNumberHigher (const juce::String& current, const juce::String& candidate);

    /** <base>driver/query/?device=<name> */
    static HttpsAddress queryAddress (const HttpsAddress& base, const juce::String& device);
    /** <base>driver/download/?uid=<ID> */
    static HttpsAddress downloadPageAddress (const HttpsAddress& base, const juce::String& releaseId);

    /** The query names: the application, and the firmware of each model. */
    static juce::String applicationQueryName();
    static juce::String firmwareQueryName (HardwareType hardware);

    /** The program's reverse-domain identifier, which begins the User-Agent line. */
    static juce::String programIdentifier();

private:
    const juce::String applicationVersion;
    const juce::String firmwareVersion;
    tSwData application;
    tSwData firmware;
    juce::String userAgent;
    bool checkFailed = false;
    juce::Component::SafePointer<juce::Component> remoteWindow, localWindow;
    BackgroundTask check;
};

/** The value of a "User-Agent: ..." line. */
std::string userAgentValue (const juce::String& line);
} // namespace sorvik::update
