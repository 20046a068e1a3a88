#include "surface/UpdateWindows.h"

namespace sorvik::component
{
void MissingUpdateWindows::showUpdateDialog (SRK::SorvikDevice*, update::UpdateHost& host,
                                             update::UpdateDialogController::Offer)
{
    tellUser (host);
}

void MissingUpdateWindows::installFirmwareFile (SRK::SorvikDevice*, update::UpdateHost& host, const juce::File&)
{
    tellUser (host);
}

void MissingUpdateWindows::tellUser (update::UpdateHost& host)
{
    ++notices;
    // Cleared before the box shows, so a later check or chosen file can claim the flag again at
    // once.
    host.clearUpdateBusy();
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::InfoIcon)
                                      .withTitle (juce::translate ("Software update"))
                                      .withMessage (juce::translate ("No update service is present in this program."))
                                      .withButton (juce::translate ("OK")),
                                  nullptr);
}
} // namespace sorvik::component
