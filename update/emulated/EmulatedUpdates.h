#pragma once

#include "EmulatedUpdateServer.h"

#include <memory>

namespace sorvik::update::emulated
{
/**
    The releases the emulated server offers: the maker's newest firmware, one step newer
    than the emulated interfaces run at first. An interface that took it (or a newer one)
    is offered nothing more, also after the program has started again.
*/
namespace releases
{
    inline const juce::String applicationVersion{"5.2.2"};
    inline const juce::String kordan6Firmware{"2.4.0"};
    inline const juce::String kordan2Firmware{"1.13.0"};
} // namespace releases

/** Publishes those releases (the application, Kordan 6 and Kordan 2 firmware files) on server. */
void publishEmulatedReleases (EmulatedUpdateServer& server);

/**
    For start-up: when TONVANE_EMULATE names emulated interfaces, starts the emulated
    update server with those releases and points the update service at it, for
    this run only (no setting holds the address). Keep the result for the
    program's life: the server stops when it goes. Returns nullptr when the variable is
    not set or the server cannot start (which it logs); throws std::system_error where it
    cannot make its threads (see SRK::threadShortage()).
*/
std::unique_ptr<EmulatedUpdateServer> startEmulatedUpdateServerIfAsked();
} // namespace sorvik::update::emulated
