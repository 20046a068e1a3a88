#include "surface/FirmwareInstallWindow.h"

#include "update/FirmwareTransfer.h"

namespace sorvik::component
{
namespace
{
    /** The transfer's progress in a box, then its result and an OK button. */
    class InstallBox final : public juce::AlertWindow, private juce::Timer
    {
    public:
        InstallBox (SRK::SorvikDevice* device, const juce::File& file)
            : juce::AlertWindow (juce::translate ("Software update"),
                                 juce::translate ("Updating") + "\n" +
                                     juce::translate ("Please do not unplug your device or close the\n"
                                                      "application until the update is complete."),
                                 juce::MessageBoxIconType::NoIcon)
            , transfer (std::make_unique<update::FirmwareTransfer> (device, file, UpdateThread::Options{}))
        {
            setEscapeKeyCancels (false); // nothing may close it while the firmware goes in
            addProgressBarComponent (progress);
            startTimer (100);
        }

        ~InstallBox() override { stopTimer(); }

        FirmwareInstallWindow::InstallEnd end = FirmwareInstallWindow::InstallEnd::written;

    private:
        void timerCallback() override
        {
            if (transfer->isRunning())
            {
                progress = transfer->percent() / 100.0;
                return;
            }
            stopTimer();
            using Outcome = UpdateThread::Outcome;
            const auto outcome = transfer->result().getOutcome();
            const auto text = transfer->result().getResultText();
            transfer.reset();

            // Only a download touches the interface; the other outcomes stop before it.
            end = outcome == Outcome::ok || outcome == Outcome::downloadFailed
                      ? FirmwareInstallWindow::InstallEnd::written
                      : FirmwareInstallWindow::InstallEnd::nothingWritten;
            if (outcome == Outcome::ok)
                progress = 1.0;
            setMessage (outcome == Outcome::ok ? juce::translate ("The firmware was installed.") : text);
            addButton (juce::translate ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey));
        }

        double progress = 0.0;
        std::unique_ptr<update::FirmwareTransfer> transfer;
    };

    class ProgressBoxInstall final : public FirmwareInstallWindow
    {
    public:
        void install (SRK::SorvikDevice* device, const juce::File& file,
                      std::function<void (InstallEnd)> ended) override
        {
            auto* box = new InstallBox (device, file);
            box->enterModalState (
                true,
                juce::ModalCallbackFunction::create (
                    [safe = juce::Component::SafePointer<InstallBox> (box), ended = std::move (ended)] (int)
                    {
                        // The box is deleted only after its callbacks have run.
                        ended (safe != nullptr ? safe->end : InstallEnd::written);
                    }),
                true);
        }
    };
} // namespace

std::shared_ptr<FirmwareInstallWindow> FirmwareInstallWindow::make()
{
    return std::make_shared<ProgressBoxInstall>();
}
} // namespace sorvik::component
