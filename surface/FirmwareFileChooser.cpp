#include "surface/FirmwareFileChooser.h"

#include "userdata/Platform.h"

namespace sorvik::component
{
namespace
{
    class SystemChooser final : public FirmwareFileChooser
    {
    public:
        void choose (std::function<void (const juce::File&)> chosen) override
        {
            // Replacing the chooser closes a dialog still open; its answer is dropped with it.
            chooser = std::make_unique<juce::FileChooser> (juce::translate ("Select firmware file..."),
                                                           platform::userDocumentsDirectory(), "*.dfu");
            chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                  [chosen = std::move (chosen)] (const juce::FileChooser& c)
                                  {
                                      // The dialog may have moved the working folder: only absolute answers count.
                                      const auto file = c.getResult();
                                      chosen (juce::File::isAbsolutePath (file.getFullPathName()) ? file
                                                                                                  : juce::File());
                                  });
        }

    private:
        // Kept until the next choice or until the page goes: the dialog calls back from inside it.
        std::unique_ptr<juce::FileChooser> chooser;
    };
} // namespace

std::unique_ptr<FirmwareFileChooser> FirmwareFileChooser::makeSystemChooser()
{
    return std::make_unique<SystemChooser>();
}
} // namespace sorvik::component
