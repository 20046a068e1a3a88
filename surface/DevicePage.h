#pragma once

namespace sorvik::component
{
/**
    What the main component asks of a device page besides being a component: before it
    deletes the page (the interface left, or the user switched to the other family), it
    stops the page's interface timer and device thread.
*/
class DevicePage
{
public:
    virtual ~DevicePage() = default;

    /** Stops the interface timer, then the device thread (waiting for a cycle in progress). */
    virtual void StopProcessing() = 0;
};
} // namespace sorvik::component
