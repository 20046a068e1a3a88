#pragma once

#include "device/emulated/EmulatedBus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace sorvik
{
/**
    Shown beside the main window while the program runs on emulated interfaces
    (TONVANE_EMULATE): one switch per interface that pulls its cable or puts it back, so
    that arrivals and departures can be tried without hardware. The switches follow the
    interfaces that leave and come back by themselves (re-enumerating): a thread sleeps on
    the bus's hot-plug events and hands each over to the message thread. A click goes by
    the cable: one that is in is pulled, also while its interface is away re-enumerating
    (and so shown off the bus), and then it stays away. Its title bar, drawn by the window
    itself, holds a close button only.

    The program's modal windows let clicks through to what it holds
    (desktopWindows::letThrough): its switches work while an update window or a question
    is open, so that a cable can be pulled during a firmware transfer. Nothing in it takes
    the keyboard, which stays with the modal window; those windows still block every
    other window of the program.
*/
class EmulationWindow : public juce::DocumentWindow, private juce::AsyncUpdater
{
public:
    explicit EmulationWindow (std::shared_ptr<SRK::Emulated::EmulatedBus> bus);
    ~EmulationWindow() override;

    /** Its close button hides it for the rest of the run; the interfaces stay as they are. */
    void closeButtonPressed() override { setVisible (false); }

    /** The switch of the interface at this position (tests). */
    juce::ToggleButton* getSwitch (int index) const;

private:
    /** The bus reported an arrival or a departure. */
    void handleAsyncUpdate() override;

    struct Row;
    std::shared_ptr<SRK::Emulated::EmulatedBus> bus;
    std::vector<std::unique_ptr<Row>> rows;
    std::unique_ptr<juce::Label> captionLabel;
    std::unique_ptr<SRK::HotplugWatch> watch;
    std::thread follower;
    std::atomic<bool> ending{false};
};
} // namespace sorvik
