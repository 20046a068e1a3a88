#include "app/MainWindow.h"

#include "app/EmulationWindow.h"
#include "app/FrameRate.h"
#include "app/SorvikTray.h"
#include "ui/DesktopWindows.h"
#include "userdata/Platform.h"
#include "userdata/Translations.h"

namespace sorvik
{
MainWindow::MainWindow (const juce::String& name, std::shared_ptr<SRK::UsbBus> bus, MainComponent::Options options)
    : juce::DocumentWindow (
          name,
          juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
          juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false)
{
    // Before anything translates a text: every text built from here on follows the user's language.
    translations::load (platform::systemLanguageCode());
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
    // On the desktop only now, at its size and place: see openOnDesktop().
    addToDesktop();

    juce::BorderSize<int> frame;
    if (auto* peer = getPeer())
        if (const auto size = peer->getFrameSizeIfPresent())
            frame = *size;
    constrainer = std::make_unique<SorvikCustomConstrainer> (frame);
    constrainer->setFixedAspectRatio (static_cast<double> (limits.width) / static_cast<double> (limits.height));
    constrainer->applyLimits (limits);
    setConstrainer (constrainer.get());
    tellWindowManager();

    setVisible (true);
    juce::Process::makeForegroundProcess();

    if (emulation != nullptr)
        emulation->toFront (false);

    tray = std::make_unique<SorvikTray> (*this);
    sizeAtRest = {getWidth(), getHeight()};
    holdingShape = true;
}

MainWindow::~MainWindow()
{
    tray.reset();
    emulation.reset();
    shapeCheck.stopTimer();
    setConstrainer (nullptr);
    constrainer.reset();
    clearContentComponent(); // the main component, with its page and detector
}

bool MainWindow::statusItemShown() const
{
    return tray != nullptr && tray->shown();
}

void MainWindow::closeButtonPressed()
{
    if (tray != nullptr)
        tray->closeRequested();
    else
        requestQuit();
}

void MainWindow::tellWindowManager()
{
    desktopWindows::tellSizeRules (
        *this, {limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight, aspectWidth, aspectHeight});
}

void MainWindow::resized()
{
    juce::DocumentWindow::resized();
    // A window manager that ignores the rules (or a user's drag on one) may leave the page
    // cut or squeezed. Once the size has come to rest (a drag is over), the window asks
    // for the nearest size in shape.
    if (holdingShape)
        shapeCheck.startTimer (300);
}

void MainWindow::holdShape()
{
    shapeCheck.stopTimer();
    const juce::Point<int> size{getWidth(), getHeight()};
    if (constrainer != nullptr && ! isFullScreen() && ! isMinimised())
        if (const auto held = shapeHold.sized (size, sizeAtRest, constrainer->getFixedAspectRatio(), limits))
        {
            sizeAtRest = *held;
            setSize (held->x, held->y);
            return;
        }
    sizeAtRest = size;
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
    aspectWidth = mainComponent->getWidth();
    aspectHeight = mainComponent->getHeight();
    tellWindowManager();
}

void MainWindow::UpdateConstrainer (int width, int height)
{
    const auto area = monitorArea();
    monitorWatch.noted (area.getWidth(), area.getHeight());
    limits = computeWindowLimits (area.getWidth(), area.getHeight(), width, height, false);
    aspectWidth = juce::jmax (0, width);
    aspectHeight = juce::jmax (0, height);
    if (constrainer != nullptr)
    {
        constrainer->setFixedAspectRatio (
            height > 0 ? juce::jmax (0.0, static_cast<double> (width) / static_cast<double> (height)) : 0.0);
        constrainer->applyLimits (limits);
    }
    tellWindowManager();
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
            determineUILimits(); // tells the window manager too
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
