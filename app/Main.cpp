#include "app/MainWindow.h"
#include "ui/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik
{
class TonvaneApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "SORVIK TONVANE"; }
    const juce::String getApplicationVersion() override { return TONVANE_VERSION; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        // The one look and feel, installed before any window so that every window draws with it.
        lookAndFeel = std::make_unique<TNLookAndFeel>();
        juce::Desktop::getInstance().setDefaultLookAndFeel (lookAndFeel.get());
        mainWindow = std::make_unique<MainWindow> (getApplicationName());
    }

    void shutdown() override
    {
        mainWindow.reset();
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    }
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<TNLookAndFeel> lookAndFeel; // outlives the main window
    std::unique_ptr<MainWindow> mainWindow;
};
} // namespace sorvik

START_JUCE_APPLICATION (sorvik::TonvaneApplication)
