/*
 * Carries hot-plug events from the detector thread to the message thread through a deque under a
 * mutex, and works out what each event means for the page shown. DeviceSwitching keeps one list of
 * known identities per family, which setKnown fills from the device lists, along with the identity
 * whose page is shown. For each event, handle() finds the family, adds an unknown arrival or
 * removes a known departure, and returns the Action. missingFrom checks both lists against the
 * interfaces attached now.
 */
#include "app/DeviceEvents.h"

#include <algorithm>

namespace sorvik
{
void DeviceEventQueue::push (DeviceEvent event)
{
    std::lock_guard lock (mutex);
    events.push_back (std::move (event));
}

std::vector<DeviceEvent> DeviceEventQueue::takeAll()
{
    std::lock_guard lock (mutex);
    // The events move out in arrival order and the deque is emptied under the same lock, so each
    // event is handed over once; a push that comes after this lock is released waits for the next
    // call.
    std::vector<DeviceEvent> taken (std::make_move_iterator (events.begin()), std::make_move_iterator (events.end()));
    events.clear();
    return taken;
}

namespace
{
    bool contains (const std::vector<SRK::SorvikDeviceID>& ids, const SRK::SorvikDeviceID& id)
    {
        return std::find (ids.begin(), ids.end(), id) != ids.end();
    }
} // namespace

std::vector<SRK::SorvikDeviceID>& DeviceSwitching::knownOf (dev::tDeviceTypesPresent family)
{
    // Every family other than kKordan6, kNoDevice included, maps to the Kordan 2 list, so callers
    // must screen out kNoDevice first.
    return family == dev::kKordan6 ? kordan6Known : kordan2Known;
}

const std::vector<SRK::SorvikDeviceID>& DeviceSwitching::knownOf (dev::tDeviceTypesPresent family) const
{
    return family == dev::kKordan6 ? kordan6Known : kordan2Known;
}

void DeviceSwitching::setKnown (dev::tDeviceTypesPresent family, std::vector<SRK::SorvikDeviceID> ids)
{
    // Without this check, kNoDevice would overwrite the Kordan 2 list through knownOf.
    if (family != dev::kNoDevice)
        knownOf (family) = std::move (ids);
}

void DeviceSwitching::setShown (std::optional<SRK::SorvikDeviceID> id)
{
    shown = std::move (id);
}

DeviceSwitching::Action DeviceSwitching::handle (const DeviceEvent& event)
{
    const auto family = dev::familyOf (event.id);
    if (family == dev::kNoDevice)
        return Action::none;

    auto& known = knownOf (family);
    const auto found = std::find (known.begin(), known.end(), event.id);

    if (event.arrived)
    {
        // The detector's start-up reports and repeated reports land here and change nothing.
        if (found != known.end())
            return Action::none;
        known.push_back (event.id);
        // While nothing is shown, every new arrival returns showWhenSettled, because only setShown
        // sets shown.
        return shown ? Action::counted : Action::showWhenSettled;
    }

    if (shown && *shown == event.id)
    {
        // The shown interface goes down even when it is not in the known list.
        if (found != known.end())
            known.erase (found);
        shown.reset();
        return Action::replaceShown;
    }
    // The departure of an interface never known changes no count.
    if (found == known.end())
        return Action::none;
    known.erase (found);
    return Action::counted;
}

std::vector<SRK::SorvikDeviceID> DeviceSwitching::missingFrom (const std::vector<SRK::SorvikDeviceID>& attached) const
{
    std::vector<SRK::SorvikDeviceID> missing;
    // Kordan 6 identities come first, then Kordan 2, each list in its own order.
    for (const auto* known : {&kordan6Known, &kordan2Known})
        for (const auto& id : *known)
            if (! contains (attached, id))
                missing.push_back (id);
    return missing;
}

int DeviceSwitching::count (dev::tDeviceTypesPresent family) const
{
    return family == dev::kNoDevice ? 0 : static_cast<int> (knownOf (family).size());
}

dev::tDeviceTypesPresent DeviceSwitching::shownFamily() const
{
    return shown ? dev::familyOf (*shown) : dev::kNoDevice;
}
} // namespace sorvik
