#pragma once

#include "app/EndSignals.h"
#include "app/FolderWatch.h"
#include "app/InstanceChannel.h"
#include "app/InstanceGate.h"
#include "app/MainWindow.h"
#include "ui/LookAndFeel.h"
#include "update/emulated/EmulatedUpdateServer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace sorvik
{
/**
    The program: one instance at a time (InstanceGate; a later start asks it to show its
    window through the InstanceChannel and ends), the look and feel installed
    before any window, the main window, and an orderly end in which the window goes
    first (page, device thread, detector), then the settings are written, and the lock
    is let go last. A start that cannot run (no display, a thread it needs that cannot be
    made) lets go of the lock at once, says why and ends with status 1. The session's end
    (SIGTERM, SIGHUP, SIGINT) ends it so too; a display that goes leaves time only to write
    the settings before Xlib ends the program. With emulated interfaces (TONVANE_EMULATE)
    an emulated update server runs beside them, offering newer firmware for them.
*/
class TonvaneApplication : public juce::JUCEApplication
{
public:
    TonvaneApplication() = default;
    ~TonvaneApplication() override;

    const juce::String getApplicationName() override { return TRANS ("SORVIK TONVANE"); }
    const juce::String getApplicationVersion() override { return TONVANE_VERSION; }
    bool moreThanOneInstanceAllowed() override { return true; } // the gate does it, before anything is built

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

    /** The platform's quit, the status item's "Quit": ends at once, unless firmware is being installed. */
    void systemRequestedQuit() override;

private:
    /**
        As a start while another instance runs: asks it to show its window, says in the log
        how that went, and ends; with an error, saying so on the standard error too, where
        the window could not be shown.
    */
    void endAsLaterStart();
    /** As the instance: everything from the display check to the main window. */
    void start();
    /**
        As the instance, which cannot run (no display it can show windows on, a thread it
        needs that cannot be made): lets go of the lock, then says why on the standard
        error and in the log, which wait a moment at most for their outputs, and ends with
        an error.
    */
    void endStart (const std::string& why);
    /** The session ends (a signal came): quits without asking, once firmware going into an interface is in. */
    void endOfSession (int signalNumber);

    std::unique_ptr<TNLookAndFeel> lookAndFeel;                           // outlives every window
    std::unique_ptr<update::emulated::EmulatedUpdateServer> updateServer; // outlives the pages that ask it
    std::unique_ptr<MainWindow> mainWindow;
    InstanceGate gate;
    std::unique_ptr<InstanceChannel> channel; // listens from taking the lock until the main window has gone
    std::unique_ptr<FolderWatch> folderWatch; // puts back the lock's folder, file and socket when they go
    std::unique_ptr<EndSignals> endSignals;   // from the display check to the lock let go
};
} // namespace sorvik
