#pragma once

#include "surface/OwnerSafePointer.h"
#include "surface/PageHost.h"

#include "device/SorvikDevice.h"
#include "update/SoftwareUpdate.h"
#include "update/UpdateHost.h"
#include "update/UpdateWindows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace sorvik::component
{
/**
    The update service of one device page, the same for both models: the page's update
    object, its update-busy flag and its entry points (the automatic check, the firmware
    prompt's buttons, the settings' "Check for updates" and the manual installation of a
    firmware file). It is the host of the update windows it opens, and closes a window
    still open when the page goes.

    The busy flag keeps update actions from overlapping: every entry point claims it with
    one atomic exchange and does nothing when it was set; it is cleared again on every
    end that leaves the program running (no newer release, a window closed, a failed or
    declined installation). The checks ask the server on a worker: every entry point
    returns at once.

    Before firmware goes in, the page's interface timer and device thread are stopped and
    the main component's hot-plug detector (through ScopedFirmwareInstall); after an
    installation that did not write to the interface they all run again. After one that
    did, the window relaunches the program.

    Message thread only.
*/
class PageUpdates : public update::UpdateHost
{
public:
    struct Page
    {
        /** The page; its PageHost (if any) is told of installations. */
        juce::Component& component;
        /** The page's interface; null when it has none. It outlives the page. */
        SRK::SorvikDevice* device = nullptr;
        update::HardwareType hardware = update::HardwareType::kordan6;
        juce::String applicationVersion;
        /** The interface's firmware, as the server's versions are written; empty when unknown. */
        juce::String firmwareVersion;
        /** Stops the interface timer, then the device thread (waiting for a cycle in progress). */
        std::function<void()> stopProcessing;
        /** Starts the device thread, then the interface timer. */
        std::function<void()> startProcessing;
    };

    explicit PageUpdates (Page page);
    ~PageUpdates() override;

    PageUpdates (const PageUpdates&) = delete;
    PageUpdates& operator= (const PageUpdates&) = delete;

    /** The countdown's end: checks, and offers only what is newer, with a device; otherwise frees the flag. */
    void automaticCheck();

    /** The firmware prompt's OK: a fresh update object that takes the interface's firmware as 0.0.0, then as above. */
    void promptCheck();

    /** The settings' "Check for updates": with a device, checks and shows the answer whatever it is. */
    void checkForUpdates();

    /** Asks for a firmware file ("Select firmware file...", *.dfu), then installs it. */
    void chooseFirmwareFile();

    /** Installs a firmware file the user picked: only an existing, non-empty file, with a device. */
    void installFirmware (const juce::File& file);

    bool isBusy() const noexcept { return busy.load (std::memory_order_acquire); }
    bool isChecking() const noexcept { return update != nullptr && update->isChecking(); }
    bool isInstalling() const noexcept { return install != nullptr; }
    /** The window open now (dialog or local), or null. */
    update::UpdateWindow* getWindow() const noexcept { return window.get(); }
    update::SoftwareUpdate& getUpdate() const noexcept { return *update; }

    /** What the windows do after firmware went in; the real one relaunches the program and quits. */
    std::function<void()> relaunch = update::relaunchAndQuit;

    // update::UpdateHost
    void clearUpdateBusy() override;
    void stopForInstall() override;
    void resumeAfterInstall() override;

private:
    enum class Answer
    {
        onlyNewer, // open the dialog only for something newer, with a device
        always,    // open it whatever the answer, the message about none included
    };

    bool claim();
    void check (Answer answer);
    void open (update::UpdateWindow* opened);

    Page page;
    std::atomic<bool> busy{false};
    std::unique_ptr<update::SoftwareUpdate> update;
    std::unique_ptr<ScopedFirmwareInstall> install;
    std::unique_ptr<juce::FileChooser> chooser;
    OwnerSafePointer<update::UpdateWindow> window; // last: it goes first, while everything it uses is there
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace sorvik::component
