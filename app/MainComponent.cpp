#include "app/MainComponent.h"

#include "app/FirstFrameReport.h"
#include "app/MainWindow.h"
#include "app/PageFactory.h"

#include "device/DeviceConfigurations.h"
#include "device/kordan2/Kordan2Device.h"
#include "device/kordan6/Kordan6Device.h"
#include "surface/DevicePage.h"
#include "surface/Guarded.h"
#include "ui/ColourIds.h"
#include "ui/Fonts.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <system_error>
#include <utility>

namespace sorvik
{
namespace
{
    /** Index of a family in the saved sizes and positions: six-channel first. */
    int slotOf (dev::tDeviceTypesPresent family)
    {
        return family == dev::kKordan6 ? 0 : 1;
    }

    juce::Point<int> naturalSizeOf (dev::tDeviceTypesPresent family)
    {
        switch (family)
        {
            case dev::kKordan6: return {pages::kordan6Width, pages::kordan6Height};
            case dev::kKordan2: return {pages::kordan2Width, pages::kordan2Height};
            case dev::kNoDevice: break;
        }
        return {600, 300};
    }
} // namespace

MainComponent::MainComponent (MainWindow* o, std::shared_ptr<SRK::UsbBus> b, Options opts)
    : owner (o)
    , options (opts)
    , bus (std::move (b))
    , devices (bus)
{
    retry.tick = [this] { retryTick(); };
    noDeviceLabel.setText (TRANS ("No SORVIK device connected!"), juce::dontSendNotification);
    noDeviceLabel.setColour (juce::Label::textColourId, findColour (colorid::kColorText));
    noDeviceLabel.setFont (juce::Font (fonts::getFontName(), 25.0f, juce::Font::bold));
    noDeviceLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (noDeviceLabel);

    // Where each family's page is first put when the status item switches to it: centred on the monitor.
    const auto area = owner != nullptr ? owner->monitorArea() : juce::Rectangle<int>();
    for (auto family : {dev::kKordan6, dev::kKordan2})
    {
        const auto size = naturalSizeOf (family);
        savedPositions[slotOf (family)] = {area.getX() + area.getWidth() / 2 - size.x / 2,
                                           area.getY() + area.getHeight() / 2 - size.y / 2};
    }

    try
    {
        for (auto family : {dev::kKordan2, dev::kKordan6})
        {
            devices.updateDeviceList (family);
            switching.setKnown (family, devices.idsOf (family));
        }
        // The lists are fresh: their interfaces were opened just now.
        showFirstOf (dev::kKordan6, dev::kKordan2, Lists::asTheyAre);
        setSize (static_cast<int> (static_cast<float> (pageWidth) * scale),
                 static_cast<int> (static_cast<float> (pageHeight) * scale));

        for (const auto& event : startDetection())
            component::runGuarded ("Handling a device event", [&] { handle (event, Report::atStart); });
    }
    catch (...)
    {
        // A thread the start needs could not be made, and the start ends: what was built goes
        // as the destructor takes it down, the page before the interfaces it works on.
        detector.reset();
        removePage();
        throw;
    }
    starting = false;
}

MainComponent::~MainComponent()
{
    stopTimer();
    retry.stopTimer();
    detector.reset(); // no event comes after this
    cancelPendingUpdate();
    removePage();
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colorid::kColorWindowBackground));
}

void MainComponent::paintOverChildren (juce::Graphics&)
{
    // Called last in every frame, also when an opaque page leaves paint() out.
    if (owner != nullptr)
        reportFirstFrame();
}

std::vector<DeviceEvent> MainComponent::startDetection()
{
    const bool owedBefore = std::exchange (watchOwed, false);
    try
    {
        component::runGuarded (
            "Starting the hot-plug detector",
            [this]
            {
                detector = std::make_unique<SRK::SorvikDeviceDetectorThread> (
                    SRK::anyConf,
                    [this] (SRK::SorvikDeviceID id, bool added)
                    {
                        events.push ({std::move (id), added});
                        triggerAsyncUpdate(); // posts a message, never waits for the message thread
                    },
                    bus);
            },
            component::ThreadShortage::passedOn);
        if (owedBefore)
            spdlog::info ("The hot-plug detector runs again.");
    }
    catch (const std::system_error& e)
    {
        if (starting)
            throw; // the start ends
        if (! owedBefore)
            spdlog::error ("Starting the hot-plug detector failed: {}; it is tried again every {} ms.", e.what(),
                           options.retryMs);
        watchOwed = true;
        retryWhileOwed();
    }
    // The detector reports every attached interface before its constructor returns.
    return events.takeAll();
}

void MainComponent::timerCallback()
{
    stopTimer();
    if (page == nullptr && installs == 0)
        component::runGuarded ("Showing an interface that arrived",
                               [this]
                               {
                                   scale = 1.0f;
                                   showFirstOf (settleFamily, dev::otherFamily (settleFamily));
                                   applySize();
                               });
}

void MainComponent::handleAsyncUpdate()
{
    if (catchUpPending)
    {
        catchUpPending = false;
        component::runGuarded ("Watching the bus again", [this] { catchUpOnTheBus(); });
        if (owner != nullptr)
            owner->firmwareInstallFinished();
    }
    for (const auto& event : events.takeAll())
        component::runGuarded ("Handling a device event", [&] { handle (event, Report::event); });
}

void MainComponent::handle (const DeviceEvent& event, Report report)
{
    const auto action = switching.handle (event);

    // Open dialogs, wizards and menus close on every device event before anything changes,
    // also on one that changes nothing else. The detector's reports of the interfaces
    // attached when it starts are no events: only what they change closes anything.
    if (report == Report::event || action != DeviceSwitching::Action::none)
        dismissModals();
    if (action == DeviceSwitching::Action::none)
        return;

    if (event.arrived)
    {
        // Every arrival settles first, also one that only counts now: it may be shown next.
        if (! isTimerRunning())
        {
            settleFamily = dev::familyOf (event.id);
            startTimer (options.settleMs);
        }
    }
    else if (action == DeviceSwitching::Action::replaceShown)
    {
        const auto left = dev::familyOf (event.id);
        removePage();
        scale = 1.0f;
        // An interface that has not settled yet is opened only when the settle timer fires.
        if (isTimerRunning())
            showLabel();
        else
            showFirstOf (dev::otherFamily (left), left);
        applySize();
    }
}

void MainComponent::SwitchToDeviceType (dev::tDeviceTypesPresent type)
{
    const auto chosen = type == dev::kKordan6 ? dev::kKordan6 : dev::kKordan2;
    if (chosen == shownType || installs > 0)
        return;

    if (page != nullptr)
    {
        const auto slot = slotOf (shownType);
        savedWidths[slot] = getWidth();
        savedHeights[slot] = getHeight();
        if (owner != nullptr)
            savedPositions[slot] = owner->getPosition();
        removePage();
    }

    pageOwed = false;
    if (! showFamily (chosen))
    {
        // A stale count: nothing of that family is left. The label, at its own size.
        showLabel();
        applySize();
        return;
    }

    const auto slot = slotOf (chosen);
    if (owner != nullptr)
    {
        owner->setTopLeftPosition (savedPositions[slot]);
        owner->UpdateConstrainer (savedWidths[slot], savedHeights[slot]);
    }
    setSize (savedWidths[slot], savedHeights[slot]);
    resized();
}

bool MainComponent::showFamily (dev::tDeviceTypesPresent family, Lists lists)
{
    if (lists == Lists::refresh)
    {
        devices.updateDeviceList (family);
        switching.setKnown (family, devices.idsOf (family));
    }

    const auto list = devices.getDeviceList (family);
    if (list.empty())
        return false;

    auto* device = list.front().get();
    const auto info = device->deviceInfo();
    const bool usable = info.has_value() && ! info->inDFU;

    std::unique_ptr<juce::Component> made;
    try
    {
        // A page polls its interface while it is built; one that leaves meanwhile must not end the program.
        component::runGuarded (
            "Building the page of an interface",
            [&]
            {
                if (family == dev::kKordan6)
                {
                    if (auto* k6 = dynamic_cast<SRK::Kordan6::Kordan6Device*> (device))
                        made = pages::makeKordan6Page (k6, usable);
                }
                else if (auto* k2 = dynamic_cast<SRK::Kordan2::Kordan2Device*> (device))
                    made = pages::makeKordan2Page (k2, usable);
            },
            component::ThreadShortage::passedOn);
    }
    catch (const std::system_error& e)
    {
        if (starting)
            throw; // the start ends
        // Its device thread could not be made: the interface is there, and its page is tried again.
        if (owedTries++ == 0)
            spdlog::error ("Building the page of an interface failed: {}; it is tried again every {} ms.", e.what(),
                           options.retryMs);
        pageOwed = true;
        owedFamily = family;
        return false;
    }
    if (made == nullptr)
        return false;
    if (std::exchange (owedTries, 0) > 0)
        spdlog::info ("The page of the interface is built now.");
    pageOwed = false;
    retryWhileOwed();

    page = std::move (made);
    addAndMakeVisible (*page); // above the label
    const auto size = naturalSizeOf (family);
    pageWidth = size.x;
    pageHeight = size.y;
    shownType = family;
    switching.setShown (device->id());
    return true;
}

void MainComponent::showFirstOf (dev::tDeviceTypesPresent first, dev::tDeviceTypesPresent second, Lists lists)
{
    pageOwed = false;
    if (! showFamily (first, lists) && ! showFamily (second, lists))
        showLabel();
}

void MainComponent::showLabel()
{
    shownType = dev::kNoDevice;
    switching.setShown (std::nullopt);
    pageWidth = 600;
    pageHeight = 300;
    scale = 1.0f;
    // An interface whose page is owed is attached: the label never says that none is.
    noDeviceLabel.setText (pageOwed ? TRANS ("Opening the SORVIK device...") : TRANS ("No SORVIK device connected!"),
                           juce::dontSendNotification);
    if (! pageOwed)
        owedTries = 0;
    retryWhileOwed();
}

void MainComponent::retryWhileOwed()
{
    if (! pageOwed && ! watchOwed)
        retry.stopTimer();
    else if (! retry.isTimerRunning())
        retry.startTimer (options.retryMs);
}

void MainComponent::retryTick()
{
    if (installs > 0)
    {
        // The installation's end watches the bus again and shows what is attached.
        retry.stopTimer();
        return;
    }
    if (watchOwed)
        component::runGuarded ("Watching the bus again", [this] { catchUpOnTheBus(); });
    if (pageOwed && page == nullptr)
        component::runGuarded ("Building the page of an interface again",
                               [this]
                               {
                                   scale = 1.0f;
                                   showFirstOf (owedFamily, dev::otherFamily (owedFamily));
                                   applySize();
                               });
    retryWhileOwed();
}

void MainComponent::removePage()
{
    if (page == nullptr)
        return;
    if (auto* devicePage = dynamic_cast<component::DevicePage*> (page.get()))
        component::runGuarded ("Stopping a page", [&] { devicePage->StopProcessing(); });
    removeChildComponent (page.get());
    page.reset();
    showLabel();
}

void MainComponent::applySize()
{
    if (owner != nullptr)
    {
        owner->UpdateConstrainer (pageWidth, pageHeight);
        // A page never opens larger than the window may grow on this monitor.
        const auto& limits = owner->getLimits();
        if (limits.maxWidth > 0 && limits.maxHeight > 0)
            scale = juce::jmin (scale, static_cast<float> (limits.maxWidth) / static_cast<float> (pageWidth),
                                static_cast<float> (limits.maxHeight) / static_cast<float> (pageHeight));
    }
    setSize (static_cast<int> (static_cast<float> (pageWidth) * scale),
             static_cast<int> (static_cast<float> (pageHeight) * scale));
    resized(); // also when the size stayed: the page may be another one
}

void MainComponent::resized()
{
    // A window manager may give the window any size (fluxbox maximises beyond the limits):
    // the whole page shows, at its own shape, as large as fits, centred on the ground.
    const auto width = static_cast<float> (getWidth()), height = static_cast<float> (getHeight());
    const auto naturalWidth = static_cast<float> (pageWidth), naturalHeight = static_cast<float> (pageHeight);
    scale = juce::jmin (width / naturalWidth, height / naturalHeight);

    if (page == nullptr)
    {
        noDeviceLabel.centreWithSize (getWidth(), getHeight());
        noDeviceLabel.setVisible (true);
        return;
    }
    noDeviceLabel.setVisible (false);
    // By whole pixels: the page's pictures stay sharp.
    const auto left = std::round ((width - scale * naturalWidth) / 2.0f);
    const auto top = std::round ((height - scale * naturalHeight) / 2.0f);
    page->setTransform (juce::AffineTransform::scale (scale).translated (left, top));
}

void MainComponent::dismissModals()
{
    auto& manager = *juce::ModalComponentManager::getInstance();
    std::vector<juce::Component::SafePointer<juce::Component>> modals;
    for (int i = manager.getNumModalComponents(); --i >= 0;) // the oldest first
        modals.emplace_back (manager.getModalComponent (i));
    for (auto& modal : modals)
        if (auto* c = modal.getComponent())
            c->exitModalState (0);
}

void MainComponent::firmwareInstallStarted()
{
    ++installs;
    transferOver = false;
    stopTimer();
    detector.reset();
    watchOwed = false; // the installation's end watches the bus again
}

void MainComponent::firmwareInstallEnded()
{
    // The catch-up runs from a message of its own, never inside the caller, which may belong
    // to the page it replaces.
    transferOver = false;
    if (installs > 0 && --installs == 0)
    {
        catchUpPending = true;
        triggerAsyncUpdate();
    }
}

void MainComponent::firmwareTransferOver()
{
    transferOver = true; // a quit no longer waits: one that waited goes through now
    if (owner != nullptr)
        owner->firmwareInstallFinished();
}

void MainComponent::shownInterfaceRewritten()
{
    reopenShown = true;
}

void MainComponent::catchUpOnTheBus()
{
    if (std::exchange (reopenShown, false) && page != nullptr)
        if (const auto flashed = switching.shownId())
        {
            // Its page shows a device object that the download closed. The page goes first,
            // then the interface counts as gone, so that its arrival (now or once it is back)
            // shows it afresh, opened anew, with the firmware it now runs.
            const auto id = *flashed;
            removePage();
            handle ({id, false}, Report::atStart);
            devices.forget (id);
            applySize();
        }

    const auto startupReports = startDetection();
    if (detector != nullptr && detector->running())
    {
        std::vector<SRK::SorvikDeviceID> attached;
        for (const auto& event : startupReports)
            if (event.arrived)
                attached.push_back (event.id);
        for (const auto& gone : switching.missingFrom (attached))
            handle ({gone, false}, Report::atStart);
    }
    for (const auto& event : startupReports)
        handle (event, Report::atStart);
}

void MainComponent::bringWindowToFront()
{
    if (owner != nullptr)
        owner->bringToFront();
}
} // namespace sorvik
