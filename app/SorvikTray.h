#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

namespace sorvik
{
class MainWindow;

/**
    The program's status item: an icon in the desktop's tray. A left click brings the
    main window back; a right click opens a menu that offers each interface family
    present and "Quit".
*/
class SorvikTray : public juce::SystemTrayIconComponent, private juce::Timer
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

    void mouseDown (const juce::MouseEvent& event) override;
    /** The icon, on an opaque ground where the tray cannot show through it (see TNLookAndFeel::drawOpaqueGround). */
    void paint (juce::Graphics& g) override;

    /** The menu for a set of families (bit 2: Kordan 6, bit 1: Kordan 2). */
    static juce::PopupMenu makeMenu (int families);

    /** The families the menu offered when it last opened. */
    int getFamilies() const noexcept { return families; }

private:
    void timerCallback() override;

    MainWindow* const owner;
    int families = 0;
};

/** Carries out a menu choice (0: dismissed); window is null when the main window is gone. */
void menuInvocationCallback (int result, MainWindow* window);
} // namespace sorvik
