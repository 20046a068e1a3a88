#pragma once

#include "surface/FirmwareFileChooser.h"
#include "surface/FirmwareInstallWindow.h"
#include "surface/UpdatePage.h"
#include "surface/UpdateWindows.h"

#include "update/FirmwareFile.h"
#include "update/SoftwareUpdate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace sorvik::component
{
/**
    A page's update-busy flag taken by one update path. take() sets the flag with one
    atomic exchange and gives nothing when it was set already; the claim clears it when
    it is released or destroyed, unless the page has gone by then.
*/
class UpdateClaim
{
public:
    static std::shared_ptr<UpdateClaim> take (UpdatePage& page);
    ~UpdateClaim();

    UpdateClaim (const UpdateClaim&) = delete;
    UpdateClaim& operator= (const UpdateClaim&) = delete;

    /** Clears the flag now (unless the page has gone); further calls do nothing. */
    void release();

    /** Leaves the flag set for whoever the path was handed to (an update window), which clears it. */
    void handOver() noexcept { held = false; }

private:
    explicit UpdateClaim (UpdatePage& page);

    UpdatePage* page;
    juce::Component::SafePointer<juce::Component> pageComponent;
    bool pageIsComponent;
    bool held = true;
};

/** Why a firmware file chosen by hand is refused, before anything stops. */
enum class FirmwareFileRefusal
{
    none,
    unreadable,
    empty,
    tooLarge,
    notFirmware,  // no DFU suffix, a wrong checksum, too small, a version that is not decimal
    notForDevice, // made for another product
};

/** Reads and checks a chosen firmware file for the device (no USB): the file as the interface would take it. */
FirmwareFileRefusal checkChosenFirmware (const juce::File& file, SRK::SorvikDevice& device);

/** The message that tells the user why a file was refused, translated; empty for none. */
juce::String describe (FirmwareFileRefusal refusal);

/**
    The update entry points of one firmware prompt or settings page, over the page they
    belong to: a version check that opens the update window, and the installation of a
    firmware file the user picks.

    Every path takes the page's update-busy flag first and gives it back when it ends or
    fails; the update object it asks is replaced only while it holds the flag, so no check
    in flight is ever cut off. Firmware goes in only after the page's device thread has
    ended; after an installation that wrote nothing the page polls again, and the host
    watches the bus again after every installation.
*/
class UpdateActions
{
public:
    /** The windows and dialogs the actions open. */
    struct Services
    {
        std::shared_ptr<FirmwareFileChooser> chooser;
        std::shared_ptr<UpdateWindows> windows;
        std::shared_ptr<FirmwareInstallWindow> installer;
        /** Tells the user why an update did not start (title, text). */
        std::function<void (const juce::String&, const juce::String&)> tell;
    };

    /** The system's file dialog, the program's update windows and a message box. */
    static Services systemServices();

    /**
        The services every new prompt and settings page gets; tests put fakes here. Reset
        it to systemServices when done.
    */
    static std::function<Services()> makeServices;

    /** page may be null (a page of another kind): then every action does nothing. */
    explicit UpdateActions (UpdatePage* page, Services services = makeServices());
    ~UpdateActions();

    UpdateActions (const UpdateActions&) = delete;
    UpdateActions& operator= (const UpdateActions&) = delete;

    /**
        The prompt's "Update firmware": asks for the newest releases as if the interface
        ran no firmware at all, and opens the update window only when the server offers
        something.
    */
    void updateFirmwareFromServer();

    /** The settings page's "Check for updates": asks with the page's own versions and always opens the window. */
    void checkForUpdates();

    /** "Manual update": the user picks a file, which is checked, and then installed. */
    void chooseFirmwareFile();

    /** The file the chooser gave (File() when cancelled); public for tests that skip the chooser. */
    void firmwareFileChosen (const juce::File& file);

    const update::SoftwareUpdate* getSoftwareUpdate() const noexcept { return softwareUpdate.get(); }

private:
    void check (const juce::String& firmwareVersion, bool showWhenNothingNewer);

    UpdatePage* const page;
    const Services services;
    std::unique_ptr<update::SoftwareUpdate> softwareUpdate;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace sorvik::component
