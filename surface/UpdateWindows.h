#pragma once

#include "update/UpdateDialogController.h"
#include "update/UpdateHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace SRK
{
class SorvikDevice;
}

namespace sorvik::component
{
/**
    The update service's windows as a page opens them. The windows are their own issue;
    until they exist, MissingUpdateWindows stands in and says so.
*/
class UpdateWindows
{
public:
    virtual ~UpdateWindows() = default;

    /**
        Opens the "Software update" dialog with what a version check found (its no-update
        notice when nothing is newer). The caller holds the host's update-busy flag; the
        dialog releases it when it is dismissed without installing.
    */
    virtual void showUpdateDialog (SRK::SorvikDevice* device, update::UpdateHost& host,
                                   update::UpdateDialogController::Offer offer) = 0;

    /**
        Installs a firmware file the user picked (its size already checked) into the
        interface: stops the host for the install and opens the window that checks the
        file, installs it and relaunches. The caller holds the host's update-busy flag.
    */
    virtual void installFirmwareFile (SRK::SorvikDevice* device, update::UpdateHost& host, const juce::File& file) = 0;
};

/**
    Stands in while the program has no update windows: each call tells the user that no
    update service is present, releases the update-busy flag at once and leaves the page
    running.
*/
class MissingUpdateWindows : public UpdateWindows
{
public:
    void showUpdateDialog (SRK::SorvikDevice* device, update::UpdateHost& host,
                           update::UpdateDialogController::Offer offer) override;
    void installFirmwareFile (SRK::SorvikDevice* device, update::UpdateHost& host, const juce::File& file) override;

    /** How often it said so (for tests). */
    int notices = 0;

private:
    void tellUser (update::UpdateHost& host);
};
} // namespace sorvik::component
