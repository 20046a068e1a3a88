#include "app/MainWindow.h"

#include "app/EmulationWindow.h"
#include "app/FrameRate.h"
#include "app/SorvikTray.h"
#include "ui/DesktopWindows.h"
#include "ui/MonitorAreas.h"
#include "ui/widgets/PopupWindow.h"
#include "userdata/Platform.h"
#include "userdata/Translations.h"

#include <vector>

namespace sorvik
{
MonitorsFollowed::MonitorsFollowed()
{
    // Within the monitors less their panels, and never on a display made of what another
    // client wrote into the work area.
    monitorAreas::follow();
}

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
    // A window manager's title bar would add a maximise button (openbox puts one on every
    // window it may resize), and this window has minimise and close only: it draws its own.
    component::drawOwnTitleBar (*this);
    setResizable (true, true);
    setContentOwned (mainComponent, true);

    determineUILimits();
    const auto size = sizeToGive();
    setContentComponentSize (size.x, size.y);
    // On the monitor area the limits came from (the framework would centre it on the main
    // monitor's user area as it has it).
    setBounds (getBounds().withCentre (monitorArea().getCentre()));
    // On the desktop only now, at its size and place: see openOnDesktop().
    addToDesktop();
    desktopWindows::tellOwnTitleBar (*this);
    desktopWindows::tellApplicationWindow (*this);

    constrainer = std::make_unique<SorvikCustomConstrainer> (aroundContent());
    constrainer->setFixedAspectRatio (static_cast<double> (limits.width) / static_cast<double> (limits.height));
    constrainer->applyLimits (limits);
    setConstrainer (constrainer.get());
    tellWindowManager();

    setVisible (true);
    juce::Process::makeForegroundProcess();

    if (emulation != nullptr)
        emulation->toFront (false);

    tray = std::make_unique<SorvikTray> (*this);
    sizeAtRest = contentSize();
    holdingShape = true;
}

MainWindow::~MainWindow()
{
    tray.reset();
    emulation.reset();
    shapeCheck.stopTimer();
    monitorSecond.stopTimer();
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

juce::BorderSize<int> MainWindow::aroundContent()
{
    auto around = getContentComponentBorder();
    if (auto* peer = getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
        {
            around.setTop (around.getTop() + frame->getTop());
            around.setLeft (around.getLeft() + frame->getLeft());
            around.setBottom (around.getBottom() + frame->getBottom());
            around.setRight (around.getRight() + frame->getRight());
        }
    return around;
}

juce::Point<int> MainWindow::sizeToGive() const
{
    // Where 90 % of the monitor is less than half the page, the window is as small as it may
    // be (the limits' smallest, which the window manager is told): it is never asked for less.
    if (limits.width < limits.minWidth || limits.height < limits.minHeight)
        return {limits.minWidth, limits.minHeight};
    return {limits.width, limits.height};
}

juce::Point<int> MainWindow::contentSize()
{
    const auto around = getContentComponentBorder();
    return {getWidth() - around.getLeftAndRight(), getHeight() - around.getTopAndBottom()};
}

void MainWindow::tellWindowManager()
{
    // The limits and the ratio are the content's: the title bar and the edge come on top.
    const auto around = getContentComponentBorder();
    const int extraWidth = around.getLeftAndRight(), extraHeight = around.getTopAndBottom();
    desktopWindows::tellSizeRules (*this, {limits.minWidth + extraWidth, limits.minHeight + extraHeight,
                                           limits.maxWidth + extraWidth, limits.maxHeight + extraHeight, aspectWidth,
                                           aspectHeight, extraWidth, extraHeight});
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
    const auto size = contentSize();
    if (constrainer != nullptr && ! isFullScreen() && ! isMinimised())
        if (const auto held = shapeHold.sized (size, sizeAtRest, constrainer->getFixedAspectRatio(), limits))
        {
            sizeAtRest = *held;
            setContentComponentSize (held->x, held->y);
            return;
        }
    sizeAtRest = size;
}

juce::Rectangle<int> MainWindow::monitorArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = isOnDesktop() ? monitorAreas::displayHolding (getScreenBounds()) : nullptr;
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    return display != nullptr ? monitorAreas::userAreaOf (*display) : juce::Rectangle<int>();
}

void MainWindow::needAtLeastThePageAtItsSmallest()
{
    if (mainComponent == nullptr) // the main component's own first page, while it is made
        return;
    const auto page = mainComponent->getPageSize();
    const auto around = getContentComponentBorder();
    monitorAreas::needAtLeast ({page.x / 2 + around.getLeftAndRight(), page.y / 2 + around.getTopAndBottom()});
}

juce::Rectangle<int> MainWindow::determineUILimits()
{
    needAtLeastThePageAtItsSmallest();
    const auto area = monitorArea();
    monitorWatch.noted (area.getWidth(), area.getHeight());
    const juce::Point<int> now{mainComponent->getWidth(), mainComponent->getHeight()};
    // The shape is the one the page was given (its own size, or the size it last had): the
    // size now may be a window manager's rounding of it, and each new size taken from the
    // last would take the window further off the page's shape.
    if (aspectWidth <= 0 || aspectHeight <= 0)
    {
        aspectWidth = now.x;
        aspectHeight = now.y;
    }
    limits = computeWindowLimits (area.getWidth(), area.getHeight(), {aspectWidth, aspectHeight}, now);
    tellWindowManager();
    return area;
}

void MainWindow::UpdateConstrainer (int width, int height)
{
    needAtLeastThePageAtItsSmallest();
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

void MainWindow::moved()
{
    juce::DocumentWindow::moved();
    // Dragged onto another monitor, or put there by the window manager: its size is
    // followed a second after the move was first seen, as any other change of the monitor.
    if (holdingShape && isOnDesktop())
        watchMonitor();
}

void MainWindow::broughtToFront()
{
    watchMonitor(); // a change seen while minimised is applied now
}

void MainWindow::minimisationStateChanged (bool isNowMinimised)
{
    juce::DocumentWindow::minimisationStateChanged (isNowMinimised);
    if (! isNowMinimised)
        watchMonitor();
}

void MainWindow::watchMonitor()
{
    // A window the user can no longer take by its title bar (moved off every monitor, or all
    // but a sliver of it, by a script or a drag) comes back whole onto the monitor nearest to
    // it, as after a move onto another monitor: without a window manager nothing else would.
    const auto area = monitorArea();
    followMonitor (monitorWatch.seen (isOnDesktop() && isMinimised(), area.getWidth(), area.getHeight(),
                                      ! isOnDesktop() || titleBarInReach()));
}

bool MainWindow::titleBarInReach()
{
    auto grip = getTitleBarArea();
    for (const auto* button : {getMinimiseButton(), getCloseButton()})
        if (button != nullptr && button->isVisible())
            grip.setRight (juce::jmin (grip.getRight(), button->getX()));
    std::vector<juce::Rectangle<int>> areas;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.push_back (monitorAreas::userAreaOf (display));
    // Room for the pointer: as wide as the title bar is high, and half as high.
    const int height = getTitleBarHeight();
    return monitorAreas::withinReach (grip + getScreenPosition(), {height, height / 2}, areas);
}

void MainWindow::monitorChangeCameDue()
{
    monitorSecond.stopTimer();
    followMonitor (monitorWatch.due (isOnDesktop() && isMinimised()));
}

void MainWindow::followMonitor (MonitorWatch::Step step)
{
    switch (step)
    {
        case MonitorWatch::Step::nothing: break;
        case MonitorWatch::Step::applySoon: monitorSecond.startTimer (1000); break;
        case MonitorWatch::Step::apply:
        {
            // One monitor for the limits and the place: sized for one monitor, the window may
            // lie mostly on another (and would be moved onto that one).
            const auto area = determineUILimits(); // tells the window manager too
            if (constrainer != nullptr)
                constrainer->applyLimits (limits);
            // The size asked for is the one at rest: the window manager's answer is held to
            // the shape from there, and the size itself, in shape within the pixel that the
            // limits' arithmetic rounds by, is never asked for again.
            sizeAtRest = sizeToGive();
            setContentComponentSize (sizeAtRest.x, sizeAtRest.y);
            keepOn (area);
            break;
        }
    }
}

void MainWindow::keepOn (juce::Rectangle<int> area)
{
    // Where the window no longer lies wholly in its monitor's user area (a smaller resolution,
    // a panel that came, a monitor that went, a move that left it across two), it moves in as
    // little as it must, so that its title bar and resize corner stay in reach: not every
    // window manager moves it.
    const auto bounds = getBounds();
    if (! area.isEmpty() && ! area.contains (bounds))
        setTopLeftPosition (bounds.constrainedWithin (area).getPosition());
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
    if (askingToQuit || quitAfterInstall || mustQuitAfterInstall)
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

void MainWindow::quitWithoutAsking()
{
    if (mainComponent == nullptr || ! mainComponent->firmwareInstallRunning())
        quitProgram();
    else
        mustQuitAfterInstall = true;
}

void MainWindow::firmwareInstallFinished()
{
    if (quitAfterInstall || mustQuitAfterInstall)
        quitProgram();
}
} // namespace sorvik
