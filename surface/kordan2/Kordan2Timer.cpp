// The page's device thread, its interface timer and the pauses around device work on
// the message thread.

#include "surface/kordan2/Kordan2Component.h"

#include "device/Exceptions.h"
#include "device/kordan2/Kordan2Device.h"
#include "surface/Guarded.h"

namespace sorvik::component::kordan2
{
namespace
{
    namespace K2 = SRK::Kordan2::APIv1;

    constexpr std::size_t interfaceMeasurementByte = 37;
    constexpr std::size_t customButtonEventByte = 38;
    constexpr auto customShortField = SRK::findField (K2::SettingsMessage::fields(), "touch/custom_short");
} // namespace

Kordan2Component::Kordan2DeviceThread::Kordan2DeviceThread (SRK::Kordan2::Kordan2Device* d)
    : DeviceThread ("DeviceThread: K2")
    , device (d)
{
}

Kordan2Component::Kordan2DeviceThread::~Kordan2DeviceThread()
{
    stopAndWait();
}

void Kordan2Component::Kordan2DeviceThread::doDeviceWork()
{
    poll();
}

void Kordan2Component::Kordan2DeviceThread::poll()
{
    if (device == nullptr)
        return;

    // The button's event byte differs from its previous reading for one exchange only:
    // latch it here, also when a later transfer of the same exchange failed.
    const auto latchPress = [this]
    {
        if (device->status.changed (customButtonEventByte, 1))
            buttonPressed.store (true);
    };
    try
    {
        device->tick (true);
    }
    catch (...)
    {
        latchPress();
        throw;
    }
    latchPress();
}

void Kordan2Component::timerCallback()
{
    runGuarded ("The Kordan 2 page's timer", [this] { tickTimer(); });
}

void Kordan2Component::tickTimer()
{
    deviceThread.startOwed();
    // Armed only when the setting was on as the page was built; a switch since counts for the next page.
    if (decisions.updateCheckDue())
        automaticUpdateCheck.checkForUpdates (false, UpdateActions::Asker::automatic);

    if (! treeData.chunkWriter->empty())
    {
        tree::ScopedBulkWrite bulk (treeData);
        treeData.chunkWriter->write (serialize::ChunkWriter::writesPerTick);
    }

    if (device == nullptr)
        return;

    TickReadings readings;
    readings.sampleRate = device->sampleRate.get (SRK::Image::current);
    readings.interfaceMeasurement = device->status.get<std::uint8_t> (SRK::Image::current, interfaceMeasurementByte);
    readings.customButtonPressed = deviceThread.takeButtonPress();
    readings.customShortAction = device->settings.get<std::uint8_t> (SRK::Image::current, customShortField);

    measurementWindows.pageTicked();
    const auto actions = decisions.tick (readings);
    if (actions.bringWindowToFront)
        if (auto* host = PageHost::of (*this))
            host->bringWindowToFront();
    if (actions.measurementOverlay)
        showTimerOverlay (*actions.measurementOverlay);
    if (actions.highRateLock)
        applyHighRateLock (*actions.highRateLock);

    try
    {
        const auto gathering = repaintGatherings.gather();
        if (treeData.root != nullptr)
            treeData.root->pullValues();
        distributor.tickListeners();
    }
    catch (const SRK::Exceptions::USBBackendException&)
    {
        // The next tick tries again.
    }
}

void Kordan2Component::showTimerOverlay (bool show)
{
    // What the interface reports reads as the setup's measurement, whatever text a strip's launch put there.
    if (show)
        measurementOverlay.SetLabelText (TRANS ("Autosetup measurement active"));
    measurementOverlay.setVisible (show);
    inputsCaption.autoSetupButton.setEnabled (! show);
}

void Kordan2Component::applyHighRateLock (bool entering)
{
    microphonePanel.DisableNonHighSrFeatures (entering);
    instrumentPanel.DisableNonHighSrFeatures (entering);
}

void Kordan2Component::StopProcessing()
{
    stoppedForGood = true;
    stopTimer();
    deviceThread.stopAndWait();
}

void Kordan2Component::pauseProcessing()
{
    stopTimer();
    deviceThread.stopAndWait();
}

void Kordan2Component::resumeProcessing()
{
    if (! isDrivingDevice())
        return;
    deviceThread.resume(); // where no thread can be made now, the timer's ticks make it later
    startTimer (20);
}

void Kordan2Component::postCommand (std::uint16_t command)
{
    if (device != nullptr)
        device->postCommand (command);
}

bool Kordan2Component::sendCommandNow (std::uint16_t command, IfNotTaken ifNotTaken)
{
    if (device == nullptr)
        return false;

    const bool wasRunning = deviceThread.isThreadRunning() || deviceThread.isStartOwed();
    pauseProcessing();
    // A command still waiting for the thread's next cycle (a measurement window that has
    // just gone left measurement mode) goes first: posting this one would replace it. The
    // same command still waiting (the wizard's enter, sent again) goes once, with this send.
    if (device->triggers.copy() != K2::TriggersMessage{} && ! device->isCommandPending (command))
        runGuarded ("A pending Kordan 2 command", [this] { deviceThread.poll(); });
    auto receipt = device->postCommand (command);
    const bool sent = runGuarded ("A Kordan 2 command", [this] { deviceThread.poll(); }) && receipt.delivered();
    if (! sent && ifNotTaken == IfNotTaken::withdraw)
        device->withdrawCommand (command);
    commandReceipts[command] = std::move (receipt);
    if (wasRunning)
        resumeProcessing();
    return sent;
}

bool Kordan2Component::pendingCommandWentOut (std::uint16_t command)
{
    const auto found = commandReceipts.find (command);
    return found != commandReceipts.end() && found->second.delivered();
}
} // namespace sorvik::component::kordan2
