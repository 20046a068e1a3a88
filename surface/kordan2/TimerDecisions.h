#pragma once

#include <cstdint>
#include <optional>

namespace sorvik::component::kordan2
{
/** What the page's 20 ms timer reads of its device in one tick. */
struct TickReadings
{
    std::uint32_t sampleRate = 0;          // the current sample rate in Hz
    std::uint8_t interfaceMeasurement = 0; // status byte 37: 1 while the interface runs a measurement of its own
    bool customButtonPressed = false;      // a press of the hardware button was latched since the last tick
    std::uint8_t customShortAction = 0;    // the button's short-press action; 0 brings the window to the front
};

/** What the timer does with them; an empty optional changes nothing. */
struct TickActions
{
    bool bringWindowToFront = false;
    std::optional<bool> measurementOverlay; // show (true) or hide (false) the overlay, as the timer's own
    std::optional<bool> highRateLock;       // apply (true) or lift (false) the 96 kHz lock on both input strips
};

/**
    The decisions of the page's timer, kept apart from the page so that each tick's
    outcome can be checked on its own.

    Every decision is level-triggered: the lock compares the current sample rate with
    the last one it handled, the overlay compares the interface's measurement byte with
    what the timer itself shows, and a button press is a latch set by the device thread.
    A message thread held up for several device ticks therefore misses nothing; it only
    acts later.
*/
class TimerDecisions
{
public:
    static constexpr int automaticCheckTicks = 1500; // 30 s of 20 ms ticks
    static constexpr std::uint32_t highRate = 96000;

    /** At construction: the page starts at this rate; true when the lock applies at once. */
    bool start (std::uint32_t sampleRate) noexcept;

    /** Arms the one automatic update check of the page's life. */
    void armUpdateCheck() noexcept { countdown = automaticCheckTicks; }

    /** Counts the check down; true on the one tick it falls due, never again after. */
    bool updateCheckDue() noexcept;

    /** The decisions of one tick of a page that has a device. */
    TickActions tick (const TickReadings& readings) noexcept;

    int updateCheckCountdown() const noexcept { return countdown; }
    std::uint32_t lastHandledSampleRate() const noexcept { return lastHandledRate; }
    bool overlayShownByTimer() const noexcept { return overlayShown; }

private:
    int countdown = 0;
    std::uint32_t lastHandledRate = 0;
    bool overlayShown = false;
};
} // namespace sorvik::component::kordan2
