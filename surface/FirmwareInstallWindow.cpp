/*
 * Builds and drives the firmware install dialog. The constructor creates every widget hidden, and
 * showStage decides from stage which ones appear and what the message says. onInstallClicked moves
 * from asking to installing and starts the device's asynchronous download. A 200 ms timer then
 * copies its progress into the bar and, once the future is ready, sets installed or failed. finish
 * hands the outcome to finished at most once, so the destructor, Cancel and the timer may all call
 * it.
 */
#include "surface/FirmwareInstallWindow.h"

#include "device/SorvikDevice.h"
#include "ui/ColourIds.h"
#include "ui/Fonts.h"
#include "ui/widgets/PopupWindow.h"

#include <spdlog/spdlog.h>

namespace sorvik::component
{
namespace
{
    juce::String versionOf (const SRK::SorvikDeviceFWHolder& f)
    {
        // Joins the three numbers with dots: major 2, minor 10 and patch 3 give "2.10.3".
        return juce::String (f.major) + "." + juce::String (f.minor) + "." + juce::String (f.patch);
    }

    juce::Font boldFont (float height)
    {
        return {fonts::getFontName(), height, juce::Font::bold};
    }
} // namespace

FirmwareInstallContent::FirmwareInstallContent (SRK::SorvikDevice& d, SRK::SorvikDeviceFWHolder f,
                                                juce::String deviceName, Finished done)
    : device (d)
    , firmware (std::move (f))
    , finished (std::move (done))
    , installButton (SorvikTextButton::Accent, TRANS ("Install"), boldFont (15.0f))
    , cancelButton (SorvikTextButton::OutlineWhite, TRANS ("Cancel"), boldFont (15.0f))
    , closeButton (SorvikTextButton::Accent, TRANS ("Close"), boldFont (15.0f))
{
    // The version and the device name go into the translated text, so a translation can place %1
    // and %2 where its language needs them.
    title.setText (
        TRANS ("Install firmware %1 into the %2?").replace ("%1", versionOf (firmware)).replace ("%2", deviceName),
        juce::dontSendNotification);
    title.setFont (boldFont (20.0f));
    title.setJustificationType (juce::Justification::centred);
    message.setFont (fonts::Default (15.0f));
    message.setJustificationType (juce::Justification::centred);
    bar.setPercentageDisplay (true);

    // addChildComponent adds them hidden; showStage, below, shows those of the current stage.
    for (auto* c :
         std::initializer_list<juce::Component*>{&title, &message, &bar, &installButton, &cancelButton, &closeButton})
        addChildComponent (c);
    installButton.onClick = [this] { onInstallClicked(); };
    cancelButton.onClick = [this] { onCancelClicked(); };
    closeButton.onClick = [this] { onCloseClicked(); };

    showStage();
    setSize (520, 230);
}

FirmwareInstallContent::~FirmwareInstallContent()
{
    // The timer is stopped first so that timerCallback cannot run during teardown. The wait then
    // keeps this object alive while a download started with its progress counter still runs.
    stopTimer();
    if (download.valid())
        download.wait(); // never cut a download short
    // An outcome that was never reported, for example when the window goes before any button was
    // pressed, is reported as not installed.
    if (finished)
        finish (false);
}

void FirmwareInstallContent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colorid::kColorWindowBackground));
}

void FirmwareInstallContent::resized()
{
    title.setBounds (20, 20, getWidth() - 40, 36);
    message.setBounds (20, 64, getWidth() - 40, 60);
    bar.setBounds (40, 132, getWidth() - 80, 22);
    const int y = getHeight() - 56;
    installButton.setBounds (getWidth() / 2 - 190, y, 180, 36);
    cancelButton.setBounds (getWidth() / 2 + 10, y, 180, 36);
    // Close takes the centre, which is free because it never shows together with Install and
    // Cancel.
    closeButton.setBounds (getWidth() / 2 - 90, y, 180, 36);
}

void FirmwareInstallContent::showStage()
{
    // Close appears only once the stage is installed or failed, so nothing can close the window
    // during the download.
    const bool asking = stage == Stage::asking, running = stage == Stage::installing;
    title.setVisible (true);
    message.setVisible (true);
    bar.setVisible (! asking);
    installButton.setVisible (asking);
    cancelButton.setVisible (asking);
    closeButton.setVisible (! asking && ! running);

    switch (stage)
    {
        case Stage::asking:
            message.setText (TRANS ("Please disconnect or turn off any speakers and headphones,\nand do not unplug the "
                                    "interface until the update is complete."),
                             juce::dontSendNotification);
            break;
        case Stage::installing:
            message.setText (TRANS ("Updating. Please do not unplug your device or close the\napplication until the "
                                    "update is complete."),
                             juce::dontSendNotification);
            break;
        case Stage::installed:
            message.setText (TRANS ("The firmware was installed.\nThe interface restarts and comes back by itself."),
                             juce::dontSendNotification);
            break;
        case Stage::failed:
            message.setText (TRANS ("Firmware download failed.\nThe interface keeps the firmware it had."),
                             juce::dontSendNotification);
            break;
    }
}

void FirmwareInstallContent::onInstallClicked()
{
    // Repeated clicks are ignored, so the download starts once.
    if (stage != Stage::asking)
        return;
    stage = Stage::installing;
    showStage();
    try
    {
        download = device.doAsyncFWDownload (firmware, progress);
    }
    catch (const std::exception& e)
    {
        spdlog::error ("Firmware download could not start: {}", e.what());
        stage = Stage::failed;
        showStage();
        finish (false);
        return;
    }
    startTimer (200);
}

void FirmwareInstallContent::onCancelClicked()
{
    if (stage != Stage::asking)
        return;
    finish (false);
    closeWindow();
}

void FirmwareInstallContent::onCloseClicked()
{
    if (stage == Stage::installed || stage == Stage::failed)
        closeWindow();
}

void FirmwareInstallContent::timerCallback()
{
    // progress is clamped to 0–100 and turned into the bar's fraction: 150 shows as 1.0, and -5
    // shows as 0.
    shownProgress = juce::jlimit (0, 100, progress.load()) / 100.0;
    // A zero wait_for only asks whether the future is ready and never blocks the message thread.
    if (! download.valid() || download.wait_for (std::chrono::seconds (0)) != std::future_status::ready)
        return;

    stopTimer();
    bool ok = false;
    try
    {
        // Any non-zero result counts as installed. get() rethrows an exception from the download,
        // which leaves ok false.
        ok = download.get() != 0;
    }
    catch (const std::exception& e)
    {
        spdlog::error ("Firmware download failed: {}", e.what());
    }
    stage = ok ? Stage::installed : Stage::failed;
    if (ok)
        shownProgress = 1.0;
    showStage();
    finish (ok);
}

void FirmwareInstallContent::finish (bool installed)
{
    // finished is cleared before the call, so any later call finds it empty and does nothing.
    if (auto done = std::exchange (finished, nullptr))
        done (installed);
}

void FirmwareInstallContent::closeWindow()
{
    // Outside a PopupWindow, as when the content is shown on its own, nothing closes.
    if (auto* window = findParentComponentOfClass<PopupWindow>())
        window->dismiss();
}

void FirmwareInstallContent::open (SRK::SorvikDevice& device, SRK::SorvikDeviceFWHolder firmware,
                                   juce::String deviceName, Finished finished)
{
    // The window owns itself and goes when it is closed.
    new PopupWindow (TRANS ("Software update"),
                     std::make_unique<FirmwareInstallContent> (device, std::move (firmware), std::move (deviceName),
                                                               std::move (finished)),
                     false);
}
} // namespace sorvik::component
