#include "app/TonvaneApplication.h"

#include "app/DisplayCheck.h"
#include "app/DisplayLoss.h"
#include "app/StandardError.h"
#include "device/ThreadShortage.h"
#include "device/usb/UsbBus.h"
#include "ui/DesktopWindows.h"
#include "update/BackgroundTask.h"
#include "update/emulated/EmulatedUpdates.h"
#include "userdata/UserSettings.h"

#include <spdlog/spdlog.h>

#include <cstdlib>
#include <system_error>

namespace sorvik
{
namespace
{
    /** The display went: the settings changed in the last seconds are written before Xlib ends the program. */
    void writeSettingsAsTheDisplayGoes()
    {
        spdlog::error ("The connection to the display broke; Tonvane writes its settings and ends.");
        settings::UserSettings::writePending();
    }
} // namespace

TonvaneApplication::~TonvaneApplication()
{
    endSignals.reset();
    folderWatch.reset();
    channel.reset();
    mainWindow.reset();
    updateServer.reset();
    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
}

void TonvaneApplication::initialise (const juce::String& commandLine)
{
    // The lock first: a second instance builds nothing at all. It asks the running one to
    // show its window, which may be hidden behind the status item, and ends; it waits for
    // the answer no longer than the channel's deadline, whatever the running one does.
    if (gate.enter (commandLine) == InstanceGate::Outcome::refused)
    {
        endAsLaterStart();
        return;
    }
    // Every thread the start makes, it needs: where the system makes no more (the user's
    // limit of processes is reached), the start ends instead of running without one.
    try
    {
        start();
    }
    catch (const std::system_error& e)
    {
        if (! SRK::isThreadShortage (e))
            throw;
        endStart (fmt::format ("Tonvane cannot start: it could not make a thread it needs ({}). The user's limit "
                               "of processes (ulimit -u) may be reached.",
                               e.what()));
    }
}

void TonvaneApplication::start()
{
    // Every window needs the display; the lock was asked first, so that a start without one
    // still shows the running instance's window. Taken, it goes again at once, also where
    // the display takes the connection and falls silent.
    const auto silentDisplay = [this]
    {
        gate.leave();
        const auto why = displayCheck::whyItEnds (displayCheck::Lack::silent, std::getenv ("DISPLAY")).toStdString();
        standardError::say (why);
        spdlog::error ("{}", why);
    };
    if (const auto lack = displayCheck::lackOfDisplay (displayCheck::answerDeadline, silentDisplay);
        lack != displayCheck::Lack::none)
    {
        endStart (displayCheck::whyItEnds (lack, std::getenv ("DISPLAY")).toStdString());
        return;
    }
    // A session that ends (a logout, a closed terminal, Ctrl+C) ends the program as "Quit"
    // does; one whose display goes keeps at least its settings.
    endSignals = std::make_unique<EndSignals> ([this] (int signalNumber) { endOfSession (signalNumber); });
    displayLoss::beforeTheEnd (&writeSettingsAsTheDisplayGoes);
    // Listening before the window is built: a later start meanwhile is answered as soon as
    // the message loop runs, with the window there to show.
    channel = std::make_unique<InstanceChannel> (
        gate.getFolder(),
        [this]
        {
            if (mainWindow != nullptr)
                mainWindow->bringToFront();
        },
        gate.presenceSocket());
    // A cleaner that empties the cache, a mode widened by hand: the lock's folder, file and
    // socket come back at once, for later starts that look for them there.
    if (gate.isHeld() && gate.getFolder() != juce::File())
        folderWatch = std::make_unique<FolderWatch> (gate.getFolder(),
                                                     [this]
                                                     {
                                                         gate.restore();
                                                         channel->restore();
                                                     });

    updateServer = update::emulated::startEmulatedUpdateServerIfAsked();

    desktopWindows::keepWindowsInPlace();
    lookAndFeel = std::make_unique<TNLookAndFeel>();
    juce::Desktop::getInstance().setDefaultLookAndFeel (lookAndFeel.get());

    // The title is taken before the window loads the translations: it stays the program's own name.
    mainWindow = std::make_unique<MainWindow> (getApplicationName(), SRK::systemBus());
}

void TonvaneApplication::endAsLaterStart()
{
    spdlog::info ("Tonvane is already running; this start asks it to show its window.");
    // Asked where the lock belongs: a running instance whose folder could not be made holds only the name made from it.
    std::string failed;
    switch (InstanceChannel::askToShow (gate.getPlace()))
    {
        case InstanceChannel::Answer::shown:
            spdlog::info ("Tonvane is already running and took the request to show its window; this start ends.");
            break;
        case InstanceChannel::Answer::noAnswer:
            failed = fmt::format ("Tonvane is already running but did not answer within {} seconds (it may be stopped "
                                  "or not responding); this start ends without showing its window.",
                                  std::chrono::duration<double> (InstanceChannel::answerDeadline).count());
            break;
        case InstanceChannel::Answer::unreachable:
            failed = "Tonvane is already running but cannot be asked to show its window; this start ends.";
            break;
    }
    // Nothing was shown: a launcher or script must not take this start for one that worked.
    if (! failed.empty())
    {
        standardError::say (failed);
        spdlog::warn ("{}", failed);
        setApplicationReturnValue (1);
    }
    quit();
}

void TonvaneApplication::endStart (const std::string& why)
{
    // Let go first: a later start must not find the lock held while this one waits for an output.
    gate.leave();
    standardError::say (why);
    spdlog::error ("{}", why);
    setApplicationReturnValue (1);
    quit();
}

void TonvaneApplication::shutdown()
{
    folderWatch.reset();
    channel.reset();
    mainWindow.reset();
    // The windows cancelled their update requests; their workers end on their own, and
    // must have ended before the libraries they use are torn down with the program.
    if (! update::BackgroundTask::waitForAll (std::chrono::milliseconds (InstanceGate::workersEndWithinMs)))
        spdlog::warn ("An update request was still ending when the program ended.");
    if (updateServer != nullptr)
    {
        update::overrideServerConfig (std::nullopt);
        updateServer.reset();
    }
    settings::UserSettings::deleteInstance(); // writes what is still pending
    // Let go of the lock only now: a relaunched instance waiting for it must not open an
    // interface while this one still drives it.
    gate.leave();
    // Signals that come meanwhile end nothing early: the end was in order until here.
    endSignals.reset();
}

void TonvaneApplication::endOfSession (int signalNumber)
{
    const auto* main = mainWindow != nullptr ? mainWindow->getMainComponent() : nullptr;
    if (main != nullptr && main->firmwareInstallRunning())
        spdlog::info ("Tonvane was asked to end ({}); it quits once the firmware going into the interface is in.",
                      EndSignals::nameOf (signalNumber));
    else
        spdlog::info ("Tonvane was asked to end ({}); it quits.", EndSignals::nameOf (signalNumber));
    if (mainWindow != nullptr)
        mainWindow->quitWithoutAsking();
    else
        quit();
}

void TonvaneApplication::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->requestQuit();
    else
        quit();
}
} // namespace sorvik
