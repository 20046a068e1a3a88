#include "app/InstanceGate.h"

#include "userdata/SharedConstants.h"

#include <unistd.h>

namespace sorvik
{
juce::String InstanceGate::defaultLockName()
{
    // The framework's lock file is shared by all users of the machine; a file another user
    // made cannot be opened, and the framework then reports the lock as entered.
    return co::k_relaunchMarker + "-" + juce::String (static_cast<juce::int64> (getuid()));
}

InstanceGate::InstanceGate (const juce::String& lockName)
    : lock (lockName)
{
}

InstanceGate::~InstanceGate()
{
    leave();
}

InstanceGate::Outcome InstanceGate::enter (const juce::String& commandLine, int relaunchWaitMs)
{
    if (held)
        return Outcome::runs;
    held = lock.enter (0);
    if (! held && commandLine == co::k_relaunchMarker)
        held = lock.enter (relaunchWaitMs);
    return held ? Outcome::runs : Outcome::refused;
}

void InstanceGate::leave()
{
    if (held)
    {
        lock.exit();
        held = false;
    }
}
} // namespace sorvik
