/*
 * Runs one device page's update actions: the automatic check, the prompt's check, the settings'
 * check and the manual installation of a firmware file. Every action first claims the atomic busy
 * flag. A check passes the server's answer to a callback, which either opens an update window or
 * frees the flag. An opened window becomes this object's window, and as its host it calls
 * stopForInstall and resumeAfterInstall around an installation. The chooser callbacks hold a weak
 * pointer to alive and do nothing once it has expired.
 */
#include "surface/PageUpdates.h"

#include "update/UpdateWindows.h"

namespace sorvik::component
{
using update::eUpdateTarget;

PageUpdates::PageUpdates (Page p)
    : page (std::move (p))
    , update (std::make_unique<update::SoftwareUpdate> (page.applicationVersion, page.firmwareVersion))
{
}

PageUpdates::~PageUpdates()
{
    *alive = false;
    window.reset(); // cancels a download; a transfer in progress is waited for
    chooser.reset();
    update.reset(); // a check still running never calls back
}

bool PageUpdates::claim()
{
    // exchange returns the old value, so of two callers only the one that finds the flag false
    // goes on; the flag then stays set until clearUpdateBusy.
    return ! busy.exchange (true, std::memory_order_acq_rel);
}

void PageUpdates::clearUpdateBusy()
{
    busy.store (false, std::memory_order_release);
}

void PageUpdates::automaticCheck()
{
    if (claim())
        check (Answer::onlyNewer);
}

void PageUpdates::promptCheck()
{
    if (! claim())
        return;
    // The prompt's interface cannot say what it runs: any released firmware is newer.
    update = std::make_unique<update::SoftwareUpdate> (page.applicationVersion, "0.0.0");
    check (Answer::onlyNewer);
}

void PageUpdates::checkForUpdates()
{
    // The && puts the device test first, so without a device the flag is not claimed and stays
    // free.
    if (page.device != nullptr && claim())
        check (Answer::always);
}

void PageUpdates::check (Answer answer)
{
    update->TriggerNewVersionCheck (
        page.hardware,
        [this, answer] (eUpdateTarget target)
        {
            // With onlyNewer, an answer of none, or a device gone by then, frees the flag and
            // shows nothing; with always, a window opens even for none, so it can tell that
            // nothing is newer.
            if (answer == Answer::always || (target != eUpdateTarget::none && page.device != nullptr))
                open (update->UpdateUsingRemoteSoftwareVersion (page.device, target, *this, page.hardware));
            else
                clearUpdateBusy();
        });
}

void PageUpdates::chooseFirmwareFile()
{
    // The flag is only tested here, not claimed: installFirmware claims it once a file is picked.
    if (chooser != nullptr || isBusy())
        return;
    chooser = std::make_unique<juce::FileChooser> (juce::translate ("Select firmware file..."), juce::File(), "*.dfu");
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this, stillHere = std::weak_ptr<bool> (alive)] (const juce::FileChooser& chosen)
                          {
                              if (stillHere.expired())
                                  return;
                              const auto file = chosen.getResult();
                              // The chooser goes after its callback, from the message loop.
                              juce::MessageManager::callAsync (
                                  [this, stillHere]
                                  {
                                      if (! stillHere.expired())
                                          chooser.reset();
                                  });
                              // A cancelled chooser yields a default File, so nothing is installed
                              // and the flag stays untouched.
                              if (file != juce::File())
                                  installFirmware (file);
                          });
}

void PageUpdates::installFirmware (const juce::File& file)
{
    // claim comes last, so a missing or empty file, or no device, returns without leaving the flag
    // set.
    if (! file.existsAsFile() || file.getSize() <= 0 || page.device == nullptr || ! claim())
        return;
    open (update->UpdateFirmware (page.device, file.getFullPathName(), *this));
}

void PageUpdates::open (update::UpdateWindow* opened)
{
    // The lambda calls the relaunch member when it runs, so whatever is assigned to relaunch by
    // then is what runs.
    opened->relaunch = [this] { relaunch(); };
    window = opened;
}

void PageUpdates::stopForInstall()
{
    // A second call while installing neither stops processing again nor makes a second
    // ScopedFirmwareInstall.
    if (install != nullptr)
        return;
    if (page.stopProcessing)
        page.stopProcessing();
    install = std::make_unique<ScopedFirmwareInstall> (page.component);
}

void PageUpdates::resumeAfterInstall()
{
    // Without a prior stopForInstall nothing was stopped, so nothing is started.
    if (install == nullptr)
        return;
    install.reset(); // the main component watches the bus again
    if (page.startProcessing)
        page.startProcessing();
}
} // namespace sorvik::component
