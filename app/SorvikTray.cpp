#include "app/SorvikTray.h"

#include "app/MainWindow.h"
#include "ui/Artwork.h"
#include "ui/DesktopWindows.h"
#include "ui/LookAndFeel.h"

namespace sorvik
{
SorvikTray::SorvikTray (MainWindow& o)
    : owner (&o)
{
    const auto icon = component::loadPicture ("tray_icon");
    // Docked trays give a small cell; the 2x image keeps the icon sharp when they scale it.
    setSize (22, 22);
    desktopWindows::keepForTray (*this);
    setIconImage (icon.getImage (1), icon.getImage (1));
    setIconTooltip ("SORVIK TONVANE");
}

SorvikTray::~SorvikTray()
{
    stopTimer();
}

void SorvikTray::paint (juce::Graphics& g)
{
    TNLookAndFeel::drawOpaqueGround (g, *this);
    juce::SystemTrayIconComponent::paint (g);
}

void SorvikTray::mouseDown (const juce::MouseEvent& event)
{
    juce::Process::makeForegroundProcess();
    if (! event.mods.isRightButtonDown())
        owner->bringToFront();
    else
        startTimer (100); // the menu opens when the click is over
}

void SorvikTray::timerCallback()
{
    stopTimer();
    if (auto* main = owner->getMainComponent())
        families = (main->getKordan6Count() != 0 ? 2 : 0) + (main->getKordan2Count() != 0 ? 1 : 0);

    makeMenu (families).showMenuAsync (juce::PopupMenu::Options(),
                                       [window = juce::Component::SafePointer<MainWindow> (owner)] (int result)
                                       { menuInvocationCallback (result, window.getComponent()); });
}

juce::PopupMenu SorvikTray::makeMenu (int families)
{
    juce::PopupMenu menu;
    menu.addItem (blankItem, " ");
    if ((families & 2) != 0)
    {
        menu.addSectionHeader (TRANS ("KORDAN 6"));
        menu.addItem (showKordan6, TRANS ("Show mixer panel"));
        menu.addSeparator();
    }
    if ((families & 1) != 0)
    {
        menu.addSectionHeader (TRANS ("KORDAN 2"));
        menu.addItem (showKordan2, TRANS ("Show mixer panel"));
        menu.addSeparator();
    }
    if (families == 0)
    {
        menu.addSectionHeader (TRANS ("SORVIK TONVANE"));
        menu.addSeparator();
    }
    menu.addItem (quitItem, TRANS ("Quit"));
    return menu;
}

void menuInvocationCallback (int result, MainWindow* window)
{
    if (result == SorvikTray::quitItem)
    {
        if (window != nullptr)
            window->requestQuit();
        else
            juce::JUCEApplicationBase::quit();
        return;
    }
    if (window == nullptr)
        return;

    auto* main = window->getMainComponent();
    const auto shown = main != nullptr ? main->getShownType() : dev::kNoDevice;
    const auto chosen = result == SorvikTray::showKordan6   ? dev::kKordan6
                        : result == SorvikTray::showKordan2 ? dev::kKordan2
                                                            : dev::kNoDevice;
    if (chosen == dev::kNoDevice)
        return;

    if (shown != chosen && main != nullptr)
        main->SwitchToDeviceType (chosen);
    // "Show mixer panel" shows it, whichever family was shown before.
    window->bringToFront();
}
} // namespace sorvik
