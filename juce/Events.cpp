// The framework's events module, built from its own source files as its unity file
// builds them on Linux, except its timers: Timers.cpp gives the same timers without
// the thread that polled for them ten times a second.
#define JUCE_CORE_INCLUDE_NATIVE_HEADERS 1

#include <juce_events/juce_events.h>

#include <unistd.h>

// In the module's own order: later files build on earlier ones.
// clang-format off
#include <juce_events/messages/juce_ApplicationBase.cpp>
#include <juce_events/messages/juce_DeletedAtShutdown.cpp>
#include <juce_events/messages/juce_MessageListener.cpp>
#include <juce_events/messages/juce_MessageManager.cpp>
#include <juce_events/broadcasters/juce_ActionBroadcaster.cpp>
#include <juce_events/broadcasters/juce_AsyncUpdater.cpp>
#include <juce_events/broadcasters/juce_ChangeBroadcaster.cpp>
#include <juce_events/timers/juce_MultiTimer.cpp>
#include <juce_events/interprocess/juce_InterprocessConnection.cpp>
#include <juce_events/interprocess/juce_InterprocessConnectionServer.cpp>
#include <juce_events/interprocess/juce_ConnectedChildProcess.cpp>
#include <juce_events/interprocess/juce_NetworkServiceDiscovery.cpp>
#include <juce_events/native/juce_ScopedLowPowerModeDisabler.cpp>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_events/native/juce_linux_Messaging.cpp>
// clang-format on
