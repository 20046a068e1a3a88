#pragma once

#include "app/DeviceFamily.h"

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace sorvik
{
/** One arrival or departure that the hot-plug detector reported. */
struct DeviceEvent
{
    SRK::SorvikDeviceID id;
    bool arrived = false;
};

/**
    Carries the detector's events to the message thread, every one of them, in order.
    The detector thread only appends under a short lock and never waits for the message
    thread.
*/
class DeviceEventQueue
{
public:
    void push (DeviceEvent event);
    std::vector<DeviceEvent> takeAll();

private:
    std::mutex mutex;
    std::deque<DeviceEvent> events;
};

/**
    What the main component knows of the attached interfaces, and what an event means
    for the page shown. Interfaces are told apart by identity: an arrival of one already
    known (the detector's start-up reports, a repeated report) changes nothing, and only
    the departure of the interface whose page is shown takes that page down.
*/
class DeviceSwitching
{
public:
    enum class Action
    {
        none,            // nothing to do: a known interface, another maker's product, one never seen
        counted,         // the counts changed; the page shown stays
        showWhenSettled, // nothing is shown: show the arrived family once its interfaces have settled
        replaceShown,    // the shown interface left: take its page down and show another
    };

    /** The interfaces of a family as its device list holds them now (start-up and every refresh). */
    void setKnown (dev::tDeviceTypesPresent family, std::vector<SRK::SorvikDeviceID> ids);

    /** The interface whose page is shown; nullopt while the label is shown. */
    void setShown (std::optional<SRK::SorvikDeviceID> id);

    Action handle (const DeviceEvent& event);

    /** The known interfaces that are not among those attached: the departures missed while nobody watched. */
    std::vector<SRK::SorvikDeviceID> missingFrom (const std::vector<SRK::SorvikDeviceID>& attached) const;

    int count (dev::tDeviceTypesPresent family) const;
    dev::tDeviceTypesPresent shownFamily() const;
    const std::optional<SRK::SorvikDeviceID>& shownId() const noexcept { return shown; }

private:
    std::vector<SRK::SorvikDeviceID>& knownOf (dev::tDeviceTypesPresent family);
    const std::vector<SRK::SorvikDeviceID>& knownOf (dev::tDeviceTypesPresent family) const;

    std::vector<SRK::SorvikDeviceID> kordan2Known, kordan6Known;
    std::optional<SRK::SorvikDeviceID> shown;
};
} // namespace sorvik
