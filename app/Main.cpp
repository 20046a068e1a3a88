#include "app/MainWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik
{
class TonvaneApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "SORVIK TONVANE"; }
    const juce::String getApplicationVersion() override { return TONVANE_VERSION; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override { mainWindow = std::make_unique<MainWindow> (getApplicationName()); }
    void shutdown() override { mainWindow.reset(); }
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<MainWindow> mainWindow;
};
} // namespace sorvik

START_JUCE_APPLICATION (sorvik::TonvaneApplication)
