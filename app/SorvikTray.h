#pragma once

#include "ui/SystemTray.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace sorvik
{
class MainWindow;

#if JUCE_LINUX || JUCE_BSD
/** A component that is never on the desktop: the tray's window is the program's own, drawn from it (see SystemTray). */
using StatusItemComponent = juce::Component;
#else
using StatusItemComponent = juce::SystemTrayIconComponent;
#endif

/**
    The program's status item: an icon in the desktop's tray. A left click brings the
    main window back; a right click opens a menu that offers each interface family
    present and "Quit".

    It decides what the main window's close button does: the window is hidden only while
    the tray shows the icon where a user can click it, and otherwise closing quits, so that
    the program is never left running out of reach. The tray's answer is taken as the
    display has given it up to the moment of the close; while a tray that has just been
    offered the icon has not answered yet, the close waits for its answer. A window hidden
    behind the icon comes back when the icon is gone from the tray (the tray went, or let
    go of it); a tray that comes later, or takes over, is offered the icon.
*/
class SorvikTray : public StatusItemComponent, private juce::Timer
{
public:
    /** Menu item ids. */
    enum MenuItem
    {
        showKordan6 = 1,
        showKordan2 = 2,
        quitItem = 4,
        blankItem = 8,
    };

    explicit SorvikTray (MainWindow& owner);
    ~SorvikTray() override;

    /** A left click brings the main window back; a right click opens the menu once the click is over. */
    void mouseDown (const juce::MouseEvent& event) override;
    /** Opens the menu, unless it is open already: one menu at a time, however many clicks come. */
    void timerCallback() override;
    /** The icon, as large as the place it is drawn in allows; the tray shows through what it leaves out. */
    void paint (juce::Graphics& g) override;

    /** The menu for a set of families (bit 2: Kordan 6, bit 1: Kordan 2). */
    static juce::PopupMenu makeMenu (int families);

    /** The families the menu offered when it last opened. */
    int getFamilies() const noexcept { return families; }

    /** Whether the tray shows the icon where a user can click it (and so bring the window back). */
    bool shown() const;

    /** The main window's close button: hides the window where the tray shows the icon, otherwise quits. */
    void closeRequested();

private:
    /** The tray came, went or changed hands, or its answer changed. */
    void trayChanged();
    void carryOutClose();

    MainWindow* const owner;
    int families = 0;
    SystemTray tray{[this] { trayChanged(); }};
    unsigned long offeredTo = 0;
    SystemTray::Answer told = SystemTray::Answer::pending; // what the log said last
    bool closeWaiting = false;
    bool menuOpen = false;
};

/** Carries out a menu choice (0: dismissed); window is null when the main window is gone. */
void menuInvocationCallback (int result, MainWindow* window);
} // namespace sorvik
