#pragma once

#include <juce_core/juce_core.h>

namespace sorvik::framework
{
/**
    The framework's child process, which also ends and waits for a process that still runs
    when it goes, so that nothing of it stays behind.

    The framework's own object only closes its pipe when it goes: a process it gave up
    on (its queries of the desktop's scale and theme give `gsettings` 200 ms) ran on, and
    once it ended stayed a zombie under the program for as long as the program ran. The
    framework starts these processes for queries whose answer it no longer wants once it
    has let the object go: ending them loses nothing.
*/
class ReapedChildProcess : public juce::ChildProcess
{
public:
    ReapedChildProcess() = default;
    ~ReapedChildProcess();

    ReapedChildProcess (const ReapedChildProcess&) = delete;
    ReapedChildProcess& operator= (const ReapedChildProcess&) = delete;
};
} // namespace sorvik::framework
