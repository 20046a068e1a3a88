#pragma once

#include "device/emulated/EmulatedBus.h"
#include "ui/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace sorvik
{
/**
    Shown beside the main window while the program runs on emulated interfaces
    (TONVANE_EMULATE): one switch per interface that pulls its cable or puts it back, so
    that arrivals and departures can be tried without hardware.
*/
class EmulationWindow : public juce::DocumentWindow, private FrameTimer
{
public:
    explicit EmulationWindow (std::shared_ptr<SRK::Emulated::EmulatedBus> bus);
    ~EmulationWindow() override;

    void closeButtonPressed() override { setVisible (false); }

    /** The switch of the interface at this position (tests). */
    juce::ToggleButton* getSwitch (int index) const;

private:
    void timerCallback() override;

    struct Row;
    std::shared_ptr<SRK::Emulated::EmulatedBus> bus;
    std::vector<std::unique_ptr<Row>> rows;
    std::unique_ptr<juce::Label> captionLabel;
};
} // namespace sorvik
