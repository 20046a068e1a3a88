#include "surface/FirmwareFileChooser.h"

#include "ui/OwnerSafePointer.h"
#include "ui/widgets/FileChooserWindow.h"
#include "userdata/Platform.h"

namespace sorvik::component
{
namespace
{
    // Neither is translated.
    const char* const title = "Select firmware file...";
    const char* const pattern = "*.dfu";

    class SystemChooser final : public FirmwareFileChooser
    {
    public:
        explicit SystemChooser (bool ownWindowOnly)
            : alwaysOwnWindow (ownWindowOnly)
        {
        }

        void choose (std::function<void (const platform::NativePath&)> chosen) override
        {
            // Replacing the chooser closes a dialog still open; its answer is dropped with it.
            chooser.reset();
            window.reset();
            // Asked only when the user chooses: on Linux the framework answers (once a run) by
            // running `which` for zenity and kdialog, which has no place in building a page.
            if (alwaysOwnWindow || ! juce::FileChooser::isPlatformDialogAvailable())
            {
                window = new FileChooserWindow (title, platform::userDocumentsDirectory(), pattern, std::move (chosen));
                return;
            }
            chooser = std::make_unique<juce::FileChooser> (title, platform::userDocumentsDirectory(), pattern);
            chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                  [chosen = std::move (chosen)] (const juce::FileChooser& c)
                                  {
                                      // The dialog may have moved the working folder: only absolute answers count.
                                      const auto file = c.getResult();
                                      chosen (juce::File::isAbsolutePath (file.getFullPathName())
                                                  ? platform::NativePath (file)
                                                  : platform::NativePath());
                                  });
        }

    private:
        const bool alwaysOwnWindow;
        // Kept until the next choice or until the page goes: the dialog calls back from inside it.
        std::unique_ptr<juce::FileChooser> chooser;
        OwnerSafePointer<FileChooserWindow> window;
    };
} // namespace

std::unique_ptr<FirmwareFileChooser> FirmwareFileChooser::makeSystemChooser()
{
    return std::make_unique<SystemChooser> (false);
}

std::unique_ptr<FirmwareFileChooser> FirmwareFileChooser::makeWindowChooser()
{
    return std::make_unique<SystemChooser> (true);
}
} // namespace sorvik::component
