#pragma once

#include <signal.h>

#include <array>
#include <functional>

namespace sorvik
{
/**
    The signals by which a session ends the program, taken on the message thread: SIGTERM
    (a logout, a service manager's stop), SIGHUP (the terminal or SSH session it was
    started from has closed) and SIGINT (Ctrl+C in that terminal). Their handlers only put
    the signal's number into a pipe that the message loop watches; onSignal runs there, once
    for each signal that came, so that the program ends as it ends otherwise, in order.

    While the object lives the handlers stay (a signal that comes while the program is
    ending meanwhile does nothing more); afterwards each signal has the action it had
    before. A signal the program was started to ignore (nohup's SIGHUP, the SIGINT of a job
    a shell started in the background) stays ignored, also where something set a handler
    for it since: see noteHowTheyStood(). (The framework's keyboard break is never set over
    an ignored SIGINT, see juce/Events.cpp: the signal is ignored from the start on.)
    One object at a time, made and deleted on the message thread.
*/
class EndSignals
{
public:
    explicit EndSignals (std::function<void (int signalNumber)> onSignal);
    ~EndSignals();

    EndSignals (const EndSignals&) = delete;
    EndSignals& operator= (const EndSignals&) = delete;

    /** The signals taken. */
    static constexpr std::array<int, 3> taken{SIGTERM, SIGHUP, SIGINT};

    /**
        Notes which of the signals taken the process was started to ignore, before anything
        changes their actions: first thing in main. Without it, an object takes a signal
        as ignored where it is ignored when the object is made.
    */
    static void noteHowTheyStood();

    /** The signal's name ("SIGTERM"). */
    static const char* nameOf (int signalNumber);

private:
    void takeSignals();

    std::function<void (int)> onSignal;
    int readEnd = -1;
    std::array<struct sigaction, taken.size()> before{};
};
} // namespace sorvik
