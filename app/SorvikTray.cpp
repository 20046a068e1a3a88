#include "app/SorvikTray.h"

#include "app/MainWindow.h"
#include "ui/Artwork.h"

#include <spdlog/spdlog.h>

namespace sorvik
{
SorvikTray::SorvikTray (MainWindow& o)
    : owner (&o)
{
#if ! (JUCE_LINUX || JUCE_BSD)
    setIconTooltip ("SORVIK TONVANE");
    const auto icon = component::loadPicture ("tray_icon");
    setIconImage (icon.getImage (1), icon.getImage (1));
#endif
    trayChanged();
}

SorvikTray::~SorvikTray()
{
    stopTimer();
}

void SorvikTray::paint (juce::Graphics& g)
{
    // From the 2x picture: cells are 16 to 64 pixels square.
    static const auto picture = component::loadPicture ("tray_icon").getImage (1);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (picture, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
}

bool SorvikTray::shown() const
{
    return tray.answer() == SystemTray::Answer::shown;
}

void SorvikTray::closeRequested()
{
    // Whatever the display has said until now counts; a tray that has not answered yet is waited for.
    if (tray.settle() == SystemTray::Answer::pending)
        closeWaiting = true;
    else
        carryOutClose();
}

void SorvikTray::carryOutClose()
{
    closeWaiting = false;
    // Hidden only where the icon can be seen to bring it back; otherwise it would be out of reach.
    if (tray.answer() == SystemTray::Answer::shown)
        owner->setVisible (false);
    else
        owner->requestQuit();
}

void SorvikTray::trayChanged()
{
    using Answer = SystemTray::Answer;
    if (const auto host = tray.host(); host != offeredTo)
    {
        if (offeredTo != 0)
        {
            // The icon the window may be hidden behind is gone with the tray it was in.
            if (! owner->isVisible())
                owner->bringToFront();
            spdlog::info (host != 0 ? "The system tray changed: Tonvane's icon is offered anew."
                                    : "The system tray went: closing the window quits Tonvane.");
        }
        else if (told == Answer::noTray)
            spdlog::info ("A system tray came: Tonvane's icon is offered there.");
        told = host != 0 ? Answer::pending : Answer::noTray; // told already
        offeredTo = host;
        if (host != 0)
            tray.offer (*this);
    }

    const auto answer = tray.answer();
    if (answer != told && answer != Answer::pending)
    {
        if (answer == Answer::noTray)
        {
            if (told == Answer::pending)
                spdlog::info ("This desktop has no system tray: closing the window quits Tonvane.");
        }
        else if (answer == Answer::shown)
            spdlog::info ("The system tray shows Tonvane's icon: closing the window hides the window there.");
        else if (told == Answer::shown || told == Answer::pending)
            spdlog::info ("The system tray does not show Tonvane's icon: closing the window quits Tonvane.");
        told = answer;
    }
    // Back from behind an icon that is no longer in the tray.
    if ((answer == Answer::left || answer == Answer::noTray) && ! owner->isVisible())
        owner->bringToFront();
    if (closeWaiting && answer != Answer::pending)
        carryOutClose();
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
    // While the menu is open, further presses (a tray may send any number itself) open no other.
    if (menuOpen)
        return;
    if (auto* main = owner->getMainComponent())
        families = (main->getKordan6Count() != 0 ? 2 : 0) + (main->getKordan2Count() != 0 ? 1 : 0);

    menuOpen = true;
    makeMenu (families).showMenuAsync (juce::PopupMenu::Options(),
                                       [self = juce::Component::SafePointer<SorvikTray> (this),
                                        window = juce::Component::SafePointer<MainWindow> (owner)] (int result)
                                       {
                                           if (self != nullptr)
                                               self->menuOpen = false;
                                           menuInvocationCallback (result, window.getComponent());
                                       });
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
