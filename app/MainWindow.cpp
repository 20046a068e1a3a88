#include "app/MainWindow.h"

#include "app/EmulationWindow.h"
#include "app/FrameRate.h"
#include "app/SorvikTray.h"
#include "userdata/Platform.h"
#include "userdata/SharedConstants.h"

#include <spdlog/spdlog.h>

namespace sorvik
{
bool loadTranslations (const juce::String& languageCode)
{
    const auto file = platform::userDocumentsDirectory()
                          .getChildFile (co::dataSubdir)
                          .getChildFile ("translations")
                          .getChildFile (languageCode + ".txt");
    if (languageCode.isEmpty() || ! file.existsAsFile())
        return false;
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (file, false));
    return true;
}

MainWindow::MainWindow (const juce::String& name, std::shared_ptr<SRK::UsbBus> bus, MainComponent::Options options)
    : juce::DocumentWindow (
          name,
          juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
          juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
{
    // Before anything translates a text: every text built from here on follows the user's language.
    loadTranslations (platform::systemLanguageCode());
    // Before the next windows open: each window takes its frame rate when it is created.
    frameRate::applyWindowFrameRates();

    if (auto emulated = std::dynamic_pointer_cast<SRK::Emulated::EmulatedBus> (bus))
        emulation = std::make_unique<EmulationWindow> (std::move (emulated));
    mainComponent = new MainComponent (this, std::move (bus), options);
    setUsingNativeTitleBar (true);
    setContentOwned (mainComponent, true);

    determineUILimits();
    centreWithSize (limits.width, limits.height);
    setResizable (true, true);

    juce::BorderSize<int> frame;
    if (auto* peer = getPeer())
        if (const auto size = peer->getFrameSizeIfPresent())
            frame = *size;
    constrainer = std::make_unique<SorvikCustomConstrainer> (frame);
    constrainer->setFixedAspectRatio (static_cast<double> (limits.width) / static_cast<double> (limits.height));
    constrainer->applyLimits (limits);
    setConstrainer (constrainer.get());

    setVisible (true);
    juce::Process::makeForegroundProcess();

    if (emulation != nullptr)
        emulation->toFront (false);

    createTrayIfPossible();
    if (tray == nullptr)
    {
        spdlog::info ("This desktop has no system tray: closing the window quits Tonvane.");
        startTimer (5000); // a tray that appears later is taken within five seconds
    }
}

MainWindow::~MainWindow()
{
    tray.reset();
    emulation.reset();
    stopTimer();
    setConstrainer (nullptr);
    constrainer.reset();
    clearContentComponent(); // the main component, with its page and detector
}

void MainWindow::createTrayIfPossible()
{
    if (tray == nullptr && trayHostAvailable())
        tray = std::make_unique<SorvikTray> (*this);
}

void MainWindow::closeButtonPressed()
{
    if (tray != nullptr)
        setVisible (false); // the status item brings it back
    else
        requestQuit();
}

juce::Rectangle<int> MainWindow::monitorArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (getScreenBounds());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}

void MainWindow::determineUILimits()
{
    const auto area = monitorArea();
    monitorWatch.noted (area.getWidth(), area.getHeight());
    limits = computeWindowLimits (area.getWidth(), area.getHeight(), mainComponent->getWidth(),
                                  mainComponent->getHeight(), true);
}

void MainWindow::UpdateConstrainer (int width, int height)
{
    const auto area = monitorArea();
    monitorWatch.noted (area.getWidth(), area.getHeight());
    limits = computeWindowLimits (area.getWidth(), area.getHeight(), width, height, false);
    if (constrainer != nullptr)
    {
        constrainer->setFixedAspectRatio (
            height > 0 ? juce::jmax (0.0, static_cast<double> (width) / static_cast<double> (height)) : 0.0);
        constrainer->applyLimits (limits);
    }
}

void MainWindow::timerCallback()
{
    createTrayIfPossible();
    if (tray != nullptr)
        stopTimer();
}

void MainWindow::parentSizeChanged()
{
    // The framework read its displays afresh: the windows take their frame rate again.
    frameRate::applyWindowFrameRates();
    watchMonitor();
}

void MainWindow::broughtToFront()
{
    watchMonitor(); // a change seen while minimised is applied now
}

void MainWindow::watchMonitor()
{
    const auto area = monitorArea();
    const bool minimised = isOnDesktop() && isMinimised();
    switch (monitorWatch.tick (minimised, area.getWidth(), area.getHeight()))
    {
        case MonitorWatch::Step::nothing: break;
        case MonitorWatch::Step::applySoon:
            juce::Timer::callAfterDelay (1000,
                                         [safe = juce::Component::SafePointer<MainWindow> (this)]
                                         {
                                             if (auto* window = safe.getComponent())
                                                 window->watchMonitor();
                                         });
            break;
        case MonitorWatch::Step::apply:
            determineUILimits();
            if (constrainer != nullptr)
                constrainer->applyLimits (limits);
            setSize (limits.width, limits.height);
            break;
    }
}

void MainWindow::bringToFront()
{
    setMinimised (false);
    setVisible (true);
    toFront (true);
    juce::Process::makeForegroundProcess();
}

void MainWindow::requestQuit()
{
    if (mainComponent == nullptr || ! mainComponent->firmwareInstallRunning())
    {
        quitProgram();
        return;
    }
    if (askingToQuit || quitAfterInstall)
        return;

    // A download cut short can leave the interface without working firmware: never quit in the middle of one.
    askingToQuit = true;
    juce::AlertWindow::showAsync (
        juce::MessageBoxOptions()
            .withIconType (juce::MessageBoxIconType::WarningIcon)
            .withTitle (TRANS ("Firmware update in progress"))
            .withMessage (TRANS ("The interface's firmware is being updated. Tonvane can quit as soon as the update "
                                 "has finished."))
            .withButton (TRANS ("Quit when finished"))
            .withButton (TRANS ("Keep running"))
            .withAssociatedComponent (this),
        [safe = juce::Component::SafePointer<MainWindow> (this)] (int result)
        {
            if (auto* window = safe.getComponent())
            {
                window->askingToQuit = false;
                window->quitAfterInstall = result == 1;
                if (window->quitAfterInstall && ! window->mainComponent->firmwareInstallRunning())
                    window->quitProgram();
            }
        });
}

void MainWindow::firmwareInstallFinished()
{
    if (quitAfterInstall)
        quitProgram();
}
} // namespace sorvik
