/*
 * Tests the Kordan 2 page's high-rate lock and its one-shot commands. The lock switches denoise
 * (the expander) and the compressor off on both input strips at 96 kHz, then turns back on only
 * what was on before. Each test builds the page over the fixture's fake endpoint. Most call
 * takeOver, so the test runs device exchanges (deviceThread.poll) and timer ticks (timerCallback)
 * itself in a chosen order. Others leave the device thread running and wait on the endpoint's log.
 * Failures are injected through endpoint.failWhen, after which the next poll is expected to throw
 * USBBackendException.
 */
#include "Kordan2PageFixture.h"

#include "helpers/MessageLoop.h"
#include "helpers/ThreadsRefused.h"

#include "device/Exceptions.h"
#include "device/emulated/EmulatedSupport.h"

#include <thread>

namespace
{
using namespace kordan2_testing;
using namespace std::chrono_literals;
using testing_support::waitFor;
using IfNotTaken = sorvik::component::kordan2::MeasurementHost::IfNotTaken;

struct HighRateLock : Kordan2Page
{
    /** The rate changes on the interface; the device thread runs twice before the timer does. */
    void rateBecomes (std::uint32_t rate)
    {
        {
            // The device thread also reads the endpoint, so the rate is changed under
            // endpoint.mutex.
            std::lock_guard lock (endpoint.mutex);
            endpoint.sampleRate = rate;
        }
        page->deviceThread.poll();
        page->deviceThread.poll(); // the change is no longer visible as current != previous
        // The first tick after the two polls must still see the rate change, and the lock writes
        // its switches into the desired settings.
        page->timerCallback();
        page->deviceThread.poll(); // sends what the lock wrote
        // A second tick lets the strips and overlays follow what the interface now holds.
        page->timerCallback();
    }

    struct Switches
    {
        // The order matches interfaceSwitches: mic expander, mic compressor, inst expander, inst
        // compressor, so Switches{1, 0, 0, 1} reads as mic denoise on and inst comp on.
        std::uint8_t micDenoise, micComp, instDenoise, instComp;
        // The defaulted comparison lets EXPECT_EQ compare all four switches at once.
        bool operator== (const Switches&) const = default;
    };

    Switches interfaceSwitches()
    {
        return {interfaceSetting ("mic/expander_enabled"), interfaceSetting ("mic/compressor_enabled"),
                interfaceSetting ("inst/expander_enabled"), interfaceSetting ("inst/compressor_enabled")};
    }

    // A strip counts as covered only when both overlays are visible; one overlay alone reads as
    // uncovered.
    bool covered (sorvik::component::kordan2::InputChannelPanel& strip)
    {
        return strip.denoiseDisabledOverlay.isVisible() && strip.compressDisabledOverlay.isVisible();
    }
};

TEST_F (HighRateLock, enteringAndLeaving96kHzSwitchesProcessingOffAndBackAcrossSkippedTicks)
{
    pokeSettings ("mic/expander_enabled", 1);    // Denoise on
    pokeSettings ("inst/compressor_enabled", 1); // Comp on
    build();
    takeOver();

    // Both switches poked on beforehand must read 0 once the lock has written.
    rateBecomes (96000);
    EXPECT_EQ (interfaceSwitches(), (Switches{0, 0, 0, 0}));
    EXPECT_TRUE (covered (page->microphonePanel));
    EXPECT_TRUE (covered (page->instrumentPanel));

    // Leaving 96 kHz restores mic expander and inst compressor, the two poked on before the lock.
    rateBecomes (44100);
    EXPECT_EQ (interfaceSwitches(), (Switches{1, 0, 0, 1})); // only what was on comes back
    EXPECT_FALSE (covered (page->microphonePanel));
    EXPECT_FALSE (covered (page->instrumentPanel));

    // 44100 to 48000 never reaches 96 kHz, so the lock neither writes nor restores.
    rateBecomes (48000); // between two other rates: nothing
    EXPECT_EQ (interfaceSwitches(), (Switches{1, 0, 0, 1}));
    EXPECT_FALSE (covered (page->microphonePanel));
}

TEST_F (HighRateLock, aPageBuiltAt96kHzStartsLockedAndRestoresNothingThatWasOff)
{
    endpoint.sampleRate = 96000;
    build();
    takeOver();
    EXPECT_TRUE (covered (page->microphonePanel));
    EXPECT_TRUE (covered (page->instrumentPanel));
    // The page never saw denoise on, so it records nothing to restore, and going to 48000 leaves
    // all four at 0.
    EXPECT_FALSE (page->microphonePanel.denoiseWasOn);

    rateBecomes (48000);
    EXPECT_EQ (interfaceSwitches(), (Switches{0, 0, 0, 0}));
    EXPECT_FALSE (covered (page->instrumentPanel));
}

TEST_F (HighRateLock, theLocksWritesReachTheInterfaceOnceItAnswersAfterACycleThatFailed)
{
    // Each row names a request that fails during the cycle that carries the lock's writes: the
    // status read, everything, or the settings write alone.
    const struct
    {
        const char* what;
        std::function<bool (const SRK::SetupPacket&)> fails;
    } cases[] = {
        {"its status read", [] (const SRK::SetupPacket& s) { return s.isDeviceToHost() && s.value == statusRequest; }},
        {"every request", [] (const SRK::SetupPacket&) { return true; }},
        {"its settings write",
         [] (const SRK::SetupPacket& s) { return ! s.isDeviceToHost() && s.value == settingsRequest; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh page per row, with the same settings poked again, so no row inherits the
        // previous row's lock state.
        page.reset();
        pokeSettings ("mic/expander_enabled", 1);
        pokeSettings ("inst/compressor_enabled", 1);
        endpoint.sampleRate = 48000;
        build();
        takeOver();
        // One clean cycle lets the page read the interface before the rate changes.
        cycle();

        // The cycle after the timer saw the new rate fails; the switches stay locked.
        const auto lockThenFail = [&] (std::uint32_t rate)
        {
            {
                std::lock_guard lock (endpoint.mutex);
                endpoint.sampleRate = rate;
            }
            page->deviceThread.poll();
            page->deviceThread.poll();
            page->timerCallback();
            // The failure is armed only after the tick that saw the new rate, so the lock's writes
            // are still waiting when the exchange throws.
            endpoint.failWhen = c.fails;
            EXPECT_THROW (page->deviceThread.poll(), SRK::Exceptions::USBBackendException);
            // Two clean cycles after the failed one must deliver the waiting writes and let the
            // buttons show them.
            page->timerCallback();
            endpoint.failWhen = nullptr;
            cycle();
            cycle();
        };
        lockThenFail (96000);
        EXPECT_EQ (interfaceSwitches(), (Switches{0, 0, 0, 0}));
        EXPECT_TRUE (covered (page->microphonePanel));
        EXPECT_FALSE (page->microphonePanel.denoiseButton.getToggleState())
            << "the switch shows what the interface holds";

        lockThenFail (48000);
        EXPECT_EQ (interfaceSwitches(), (Switches{1, 0, 0, 1}));
        EXPECT_TRUE (page->microphonePanel.denoiseButton.getToggleState());
        EXPECT_FALSE (covered (page->microphonePanel));
    }
}

TEST_F (HighRateLock, aPageBuiltAt96kHzWhoseFirstCyclesFailSwitchesProcessingOffOnceTheInterfaceAnswers)
{
    pokeSettings ("mic/expander_enabled", 1);
    pokeSettings ("mic/compressor_enabled", 1);
    pokeSettings ("inst/expander_enabled", 1);
    endpoint.sampleRate = 96000;
    // The page's first exchange goes through; once the lock has written, the interface
    // answers nothing for the device thread's first three cycles.
    const auto lockWaits = [this]
    { return device->settings.pending (SRK::findField (K2::SettingsMessage::fields(), "mic/expander_enabled")); };
    std::vector<SRK::SetupPacket> refused;
    build (kordan2Info(), true,
           [&]
           {
               // Installed in afterOpen, after device->open, so the open's exchange goes through
               // and only the device thread's cycles are refused.
               endpoint.failWhen = [&] (const SRK::SetupPacket& s)
               {
                   // Refuses at most three requests, and only while the lock's write waits; after
                   // that every request passes.
                   if (refused.size() == 3 || ! lockWaits())
                       return false;
                   refused.push_back (s);
                   return true;
               };
           });
    EXPECT_TRUE (covered (page->microphonePanel));
    // The page's own thread and timer are still running here; takeOver comes only after the lock
    // has reached the interface.
    EXPECT_TRUE (waitFor ([&] { return interfaceSwitches() == Switches{0, 0, 0, 0}; }));
    takeOver();
    {
        // The refusing lambda fills refused from the device thread, so it is read under
        // endpoint.mutex.
        std::lock_guard lock (endpoint.mutex);
        ASSERT_EQ (refused.size(), 3u);
        for (const auto& s : refused)
            EXPECT_TRUE (s.isDeviceToHost() && s.value == statusRequest) << "each cycle failed at its start";
        endpoint.sampleRate = 44100;
    }
    cycle();
    cycle();
    cycle();
    // Mic expander, mic compressor and inst expander were poked on before the build, so those
    // three come back and inst compressor stays 0.
    EXPECT_EQ (interfaceSwitches(), (Switches{1, 1, 1, 0})) << "what was on comes back";
    EXPECT_FALSE (covered (page->instrumentPanel));
}

TEST_F (HighRateLock, theLocksWritesReachTheInterfaceWhileTheDeviceThreadRuns)
{
    // The device thread keeps exchanging while the lock edits the desired settings on the
    // message thread: no exchange may overwrite an edit before it was sent.
    auto& p = build();
    // Runs a timer tick on every check, so the page's buttons follow the interface without waiting
    // for its timer.
    const auto pullUntil = [&] (const std::function<bool()>& condition)
    {
        return waitFor (
            [&]
            {
                p.timerCallback();
                return condition();
            });
    };
    // Twenty rounds give the running device thread many chances to overwrite an edit before it is
    // sent.
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        pokeSettings ("mic/expander_enabled", 1);
        pokeSettings ("mic/compressor_enabled", 1);
        ASSERT_TRUE (pullUntil ([&] { return p.microphonePanel.denoiseButton.getToggleState(); }));
        ASSERT_TRUE (pullUntil ([&] { return p.microphonePanel.compressButton.getToggleState(); }));

        // Called directly, as the lock would, while the device thread keeps exchanging.
        p.microphonePanel.DisableNonHighSrFeatures (true);
        EXPECT_TRUE (waitFor ([&] { return interfaceSwitches().micDenoise == 0 && interfaceSwitches().micComp == 0; }));
        ASSERT_TRUE (pullUntil ([&] { return ! p.microphonePanel.compressButton.getToggleState(); }));

        p.microphonePanel.DisableNonHighSrFeatures (false);
        EXPECT_TRUE (waitFor ([&] { return interfaceSwitches().micDenoise == 1 && interfaceSwitches().micComp == 1; }));
        // Switching both off on the interface lets the next round see the buttons go on again.
        pokeSettings ("mic/expander_enabled", 0);
        pokeSettings ("mic/compressor_enabled", 0);
        ASSERT_TRUE (pullUntil ([&] { return ! p.microphonePanel.denoiseButton.getToggleState(); }));
    }
}

TEST_F (Kordan2Page, oneShotCommandsAreSentExactlyOnceWhileTheDeviceThreadRuns)
{
    auto& p = build();
    ASSERT_TRUE (p.deviceThread.isThreadRunning());

    std::vector<std::uint16_t> expected;
    for (std::uint16_t n = 0; n < 25; ++n)
    {
        // Alternates 4 and 5, so no command follows an equal one, and a repeat shows up as an
        // extra entry.
        const auto command = static_cast<std::uint16_t> (n % 2 == 0 ? 4 : 5);
        expected.push_back (command);
        // Commands for n = 0, 3, 6, … go through sendCommandNow on the message thread; the rest
        // are posted to the device thread.
        if (n % 3 == 0)
            EXPECT_TRUE (
                p.sendCommandNow (command, IfNotTaken::withdraw)); // paused, sent on the message thread, resumed
        else
            p.postCommand (command);
        // Waiting for each command before the next means any duplicate makes the log longer than
        // expected.
        ASSERT_TRUE (waitFor ([&] { return commandsSent().size() == expected.size(); }));
    }
    std::this_thread::sleep_for (100ms); // five more cycles send nothing again
    EXPECT_EQ (commandsSent(), expected);
    EXPECT_TRUE (p.deviceThread.isThreadRunning());
    EXPECT_TRUE (p.isTimerRunning());
}

TEST_F (Kordan2Page, aCommandTheInterfaceDidNotTakeGoesLaterOnlyWhereNobodyWasToldThatItFailed)
{
    auto& p = build();
    endpoint.failWhen = [] (const SRK::SetupPacket&) { return true; };
    // A mode switch whose window says that the interface did not answer.
    EXPECT_FALSE (p.sendCommandNow (0x104, IfNotTaken::withdraw));
    EXPECT_TRUE (p.deviceThread.isThreadRunning());
    EXPECT_TRUE (p.isTimerRunning());
    endpoint.failWhen = nullptr;
    // The next command would send one still pending first.
    EXPECT_TRUE (p.sendCommandNow (4, IfNotTaken::withdraw));
    // With withdraw, the failed command is dropped, so the log holds only the later 4.
    EXPECT_EQ (commandsSent(), (std::vector<std::uint16_t>{4})) << "the withdrawn command never went";

    // Leaving measurement mode, which nobody is told of, goes once the interface answers again.
    endpoint.failWhen = [] (const SRK::SetupPacket&) { return true; };
    // With keepPending, the failed command stays waiting and goes on a later exchange.
    EXPECT_FALSE (p.sendCommandNow (5, IfNotTaken::keepPending));
    endpoint.failWhen = nullptr;
    ASSERT_TRUE (waitFor ([&] { return commandsSent().size() == 2; }));
    // Waiting longer afterwards shows that the pending 5 went only once.
    std::this_thread::sleep_for (60ms);
    EXPECT_EQ (commandsSent(), (std::vector<std::uint16_t>{4, 5}));
    EXPECT_TRUE (p.deviceThread.isThreadRunning());
}

// Fault: a command sent again while the interface had not taken it yet went twice, the one
// still waiting flushed first; another command still waiting must still go first.
TEST_F (Kordan2Page, aCommandSentWhileItWaitsGoesOnceAndAnotherStillWaitingGoesFirst)
{
    // Each row gives the command left waiting, the one sent next, and the triggers the interface
    // should receive in order.
    const struct
    {
        std::uint16_t waiting, sent;
        std::vector<std::uint16_t> received;
    } rows[] = {
        {4, 4, {4}},
        {5, 4, {5, 4}},
    };
    build();
    takeOver();
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << r.sent << " sent while " << r.waiting << " waits");
        // Each row's expectation covers only the triggers written after this point.
        endpoint.takeLog();
        endpoint.failWhen = [] (const SRK::SetupPacket&) { return true; };
        // Every request fails, so this command stays waiting.
        EXPECT_FALSE (page->sendCommandNow (r.waiting, IfNotTaken::keepPending));
        endpoint.failWhen = nullptr;
        EXPECT_TRUE (page->sendCommandNow (r.sent, IfNotTaken::keepPending));
        cycle(); // a command still waiting would go now
        EXPECT_EQ (commandsSent(), r.received);
    }
}

TEST_F (Kordan2Page, aDeviceThreadThatCannotStartAgainAfterACommandIsStartedByThePagesTickOnceItCan)
{
    // Skipped where ThreadsRefused cannot be used.
    if (! sorvik::test::ThreadsRefused::available())
        GTEST_SKIP() << "threads cannot be refused in this build";
    auto& p = build();
    {
        // While this object lives, the page cannot make its device thread again.
        sorvik::test::ThreadsRefused refused;
        EXPECT_TRUE (p.sendCommandNow (
            4, IfNotTaken::withdraw)); // paused, sent on the message thread; its thread not made again
        EXPECT_FALSE (p.deviceThread.isThreadRunning());
        EXPECT_TRUE (p.isTimerRunning());
        EXPECT_TRUE (
            p.sendCommandNow (5, IfNotTaken::withdraw)); // a second meanwhile finds the page still meant to run
        // Pumping the message loop for 100 ms still does not start the thread while threads are
        // refused.
        sorvik::test::pumpFor (100ms);
        EXPECT_FALSE (p.deviceThread.isThreadRunning());
    }
    ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return p.deviceThread.isThreadRunning(); }))
        << "the page's tick makes its thread once one can be made";
    p.postCommand (4);
    EXPECT_TRUE (waitFor (
        [&] {
            // Both commands sent while refused went once each, and the posted 4 needs the
            // restarted thread.
            return commandsSent() == std::vector<std::uint16_t>{4, 5, 4};
        }))
        << "the interface is polled again";
}
} // namespace
