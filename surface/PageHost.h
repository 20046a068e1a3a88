#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component
{
/**
    What a device page may ask of the component that shows it (the main component),
    without knowing that component's class. A page finds its host with of(); when it has
    none (a page shown on its own, in a test or a snapshot), it does without.
*/
class PageHost
{
public:
    virtual ~PageHost() = default;

    /**
        Firmware is about to go into an interface: the host stops watching arrivals and
        departures and holds a quit until the download has ended. Use ScopedFirmwareInstall.
    */
    virtual void firmwareInstallStarted() = 0;

    /** The download has ended, successfully or not: the host watches the bus again and catches up on what it missed. */
    virtual void firmwareInstallEnded() = 0;

    /**
        Told once the transfer is over, before the install ends (or the program starts
        again): nothing more goes to the interface. The host still does not watch the bus,
        but a quit need no longer wait for the install.
    */
    virtual void firmwareTransferOver() {}

    /**
        Told before firmwareInstallEnded() when the download reached the shown interface:
        it went through its update mode, and the device object under its page was closed
        for the download. The host then takes that page down and shows the interface
        afresh once it is back, with the firmware it now runs.
    */
    virtual void shownInterfaceRewritten() {}

    /** Brings the program's window to the front (the interface's custom button asks for it). */
    virtual void bringWindowToFront() = 0;

    /** The nearest enclosing host of a component, or null. */
    static PageHost* of (juce::Component& component) { return component.findParentComponentOfClass<PageHost>(); }
};

/**
    Marks a firmware download from the moment the page has stopped its own processing
    until the download has ended, successfully or not. Keep it alive exactly as long as
    the download runs (for instance beside the download's future); its destructor tells
    the host, which then watches the bus again.
*/
class ScopedFirmwareInstall
{
public:
    /** Finds the host of the page; without one it does nothing. */
    explicit ScopedFirmwareInstall (juce::Component& page)
    {
        if (auto* host = PageHost::of (page))
        {
            hostComponent = dynamic_cast<juce::Component*> (host);
            host->firmwareInstallStarted();
        }
    }

    ~ScopedFirmwareInstall()
    {
        if (relaunching)
            return;
        if (auto* host = dynamic_cast<PageHost*> (hostComponent.getComponent()))
        {
            if (rewritten)
                host->shownInterfaceRewritten();
            host->firmwareInstallEnded();
        }
    }

    /** The download reached the interface (see PageHost::shownInterfaceRewritten). */
    void interfaceRewritten() noexcept { rewritten = true; }

    /**
        The download is over and the program starts again: the host goes on without
        watching the bus until the program ends, and hears nothing more of this download.
    */
    void programRelaunches() noexcept { relaunching = true; }

    ScopedFirmwareInstall (const ScopedFirmwareInstall&) = delete;
    ScopedFirmwareInstall& operator= (const ScopedFirmwareInstall&) = delete;

private:
    juce::Component::SafePointer<juce::Component> hostComponent;
    bool rewritten = false;
    bool relaunching = false;
};
} // namespace sorvik::component
