// The firmware-update prompt's three buttons and what the update paths ask of the page.

#include "surface/kordan2/Kordan2Component.h"

#include "device/kordan2/Kordan2Device.h"
#include "surface/Guarded.h"

namespace sorvik::component::kordan2
{
void Kordan2Component::onDfuOkButtonClicked()
{
    // The update window opens only for something newer; nothing newer, or no answer, shows nothing.
    promptActions.checkForUpdates (false);
}

void Kordan2Component::onDfuCancelButtonClicked()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void Kordan2Component::onDfuManualButtonClicked()
{
    promptActions.chooseFirmwareFile();
}

SRK::SorvikDevice* Kordan2Component::getUpdateDevice() const noexcept
{
    return device;
}

juce::String Kordan2Component::getFirmwareVersion() const
{
    return firmwareVersion.isEmpty() ? juce::String ("0.0.0") : firmwareVersion;
}

void Kordan2Component::resumePolling()
{
    if (device == nullptr)
        return;

    // A download that failed closed the device; while the interface still runs its
    // application firmware, open it again and go on where the page left off.
    runGuarded ("Reopening the Kordan 2 after a failed update",
                [this]
                {
                    bool open = true;
                    try
                    {
                        open = device->deviceInfo().has_value();
                    }
                    catch (const std::exception&)
                    {
                        open = false;
                    }
                    if (! open)
                        device->open (false);
                    resumeProcessing();
                });
}
} // namespace sorvik::component::kordan2
