#pragma once

#include "surface/FirmwareFileChooser.h"
#include "surface/UpdatePage.h"
#include "surface/UpdateService.h"
#include "ui/DeviceRoot.h"
#include "update/BackgroundTask.h"
#include "update/FirmwareFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace sorvik::component
{
/** What a version check the user asked for says when the program has no update service. */
struct NoServiceNotice
{
    const char* title = "Software update"; // translated when told
    bool pointToManualUpdate = true;       // a second line names "Manual update"
};

/**
    The update entry points of one firmware prompt or settings page, over the page they
    belong to: a version check that offers what the update server has, and the
    installation of a firmware file the user picks.

    Every path takes the page's update-busy flag first and holds it until it ends,
    whichever way it ends; the update service it asks is replaced only while it holds
    the flag, so no check or offer in flight is ever cut off. A chosen file that is empty
    (or cannot be examined), or one chosen while another update holds the flag, is
    ignored without a word. Any other file is checked before anything stops, and one
    that cannot go in is refused in the installation window, with the page running on
    until its "Close" starts the program again. A file that cannot be read because the
    system makes no thread for the read just now (the user's limit of processes) is not
    looked at: the user is told so in a message box. Firmware goes in only after the page's
    device thread has ended; the host stops watching the bus meanwhile. Once the
    transfer ran, the update window starts the program again and the page stays
    stopped until then; a window that closes without that (taken away before any
    transfer) leaves the interface as it was, and the page polls again.
*/
class UpdateActions
{
public:
    /** The dialogs the actions open besides the update service's windows. */
    struct Services
    {
        std::shared_ptr<FirmwareFileChooser> chooser;
        /** Tells the user why an update did not start (title, text). */
        std::function<void (const juce::String&, const juce::String&)> tell;
    };

    /** The system's file dialog and a message box. */
    static Services systemServices();

    /** The services every new prompt and settings page gets; tests put fakes here and set it back after. */
    static std::function<Services()> makeServices;

    /**
        root: the page; on a page that is no UpdatePage every action does nothing.
        asIfNoFirmware: ask the update server as if the interface ran no firmware at all,
        so that any firmware it has counts as newer (the firmware prompt).
        noService: what a check the user asked for says without an update service.
    */
    UpdateActions (DeviceRoot& root, bool asIfNoFirmware, Services services = makeServices(),
                   NoServiceNotice noService = {});
    ~UpdateActions();

    UpdateActions (const UpdateActions&) = delete;
    UpdateActions& operator= (const UpdateActions&) = delete;

    /** Who asks for a version check. */
    enum class Asker
    {
        user,      // a click: without an update service, the user is told so
        automatic, // the page's own check after start-up: quiet unless something is newer
    };

    /**
        Asks which releases are newer and offers them in the update window. With
        offerWhenNothingNewer the window opens also when nothing is (its no-update form).
    */
    void checkForUpdates (bool offerWhenNothingNewer, Asker asker = Asker::user);

    /** "Manual update": the user picks a file, which is checked, and then installed or refused. */
    void chooseFirmwareFile();

    /**
        The file the chooser gave (empty when cancelled). It is read on a worker, so that
        no file (a slow disk, a pipe) ever holds the window, then checked and installed.
    */
    void firmwareFileChosen (const platform::NativePath& file);

    /** A chosen file is being read. */
    bool isReadingFile() const noexcept { return fileRead.isRunning(); }

    /** The update service of the last action, or null. */
    const update::UpdateService* getUpdateService() const noexcept { return service.get(); }

private:
    /** A fresh update service for the page's versions; call only while holding the flag. */
    void replaceUpdateService();
    void firmwareFileRead (update::firmware_file::Check file);

    DeviceRoot& root;
    UpdatePage* const page;
    const bool asIfNoFirmware;
    const Services services;
    const NoServiceNotice noService;
    std::unique_ptr<update::UpdateService> service;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    update::BackgroundTask fileRead; // its answer comes only while this lives
};
} // namespace sorvik::component
