#include "UpdateView.h"

#include "FirmwareTransfer.h"

namespace sorvik::update
{
void showPercent (UpdateDialogView& view, int percent)
{
    view.progress = static_cast<float> (percent) / 100.0f;
    view.percent = juce::String (percent) + "%";
}

void askBeforeOlderFirmware (UpdateDialogView& view, SRK::usb::FirmwareVersion installed,
                             SRK::usb::FirmwareVersion offered)
{
    view.progressVisible = false;
    view.heading = juce::translate ("This firmware is not newer");
    view.info = juce::translate ("The interface runs firmware %1,").replace ("%1", versionText (installed)) + "\n" +
                juce::translate ("and this update holds %1.").replace ("%1", versionText (offered)) + "\n" +
                juce::translate ("Install it anyway?");
    view.standardButton = juce::translate ("Install anyway");
    view.standardButtonVisible = true;
    view.cancelButtonVisible = true;
}
} // namespace sorvik::update
