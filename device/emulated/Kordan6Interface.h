#pragma once

#include "../kordan6/Kordan6Records.h"
#include "KordanInterface.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace SRK::Emulated
{
/**
    An emulated Kordan 6: settings, mixer and processor records that persist, live
    levels and status (meters that follow gains, mutes and routing, clip counters,
    aux and mobile connection, calibration status), the gain and noise calibrations
    of the processor event record (each ending as its outcome says), and update mode, in which it reports its version
    as major × 10 + minor and detaches by itself after a firmware download.
*/
class Kordan6Interface final : public KordanInterface
{
public:
    static constexpr std::uint16_t productApplication = 5;
    static constexpr std::uint16_t productUpdate = 11;

    /** The last four characters of the serial tell the modes apart. */
    static constexpr const char* applicationSuffix = "A100";
    static constexpr const char* updateSuffix = "D100";

    /** The calibration status while a calibration runs, after success, and when no signal was heard. */
    static constexpr std::uint8_t calibrationRunning = 0;
    static constexpr std::uint8_t calibrationSucceeded = 1;
    static constexpr std::uint8_t calibrationNoSignal = 241;
    /** A status the program does not know, as a failing calibration may report. */
    static constexpr std::uint8_t calibrationFailed = 2;

    /** How the calibrations started from now on end. */
    enum class CalibrationOutcome
    {
        succeed,        // the gain (or the noise floor) is measured and set: status 1
        noSignal,       // nothing is heard: status 241
        tooLoud,        // the input clips while it calibrates, then status 1
        unknownStatus,  // it ends with a status the program does not know (2)
        neverEnds,      // the status stays at running
        ignoresCommand, // the command is taken but nothing starts: the status stays as it was
    };

    /** How an emulated Kordan 6's name ends for each outcome but succeed: "kordan6-no-signal". */
    static constexpr std::pair<const char*, CalibrationOutcome> outcomeSuffixes[] = {
        {"-no-signal", CalibrationOutcome::noSignal},
        {"-too-loud", CalibrationOutcome::tooLoud},
        {"-unknown-status", CalibrationOutcome::unknownStatus},
        {"-never-ends", CalibrationOutcome::neverEnds},
        {"-ignores-calibration", CalibrationOutcome::ignoresCommand},
    };

    struct Options
    {
        std::string serialBase = "K6SN0001";
        usb::FirmwareVersion firmware{2, 3, 0};
        bool updateMode = false;
        std::uint16_t vendorId = defaultVendorId;
        CalibrationOutcome calibrationOutcome = CalibrationOutcome::succeed;
    };

    /** A calibration command as the interface received it. */
    struct ReceivedCalibration
    {
        int input;
        std::uint8_t kind;
        bool operator== (const ReceivedCalibration&) const = default;
    };

    Kordan6Interface();
    explicit Kordan6Interface (Options options);
    ~Kordan6Interface() override;

    Kordan6::APIv1::iface_settings_t settings() const;
    Kordan6::APIv1::iface_mixer_t mixer() const;
    Kordan6::APIv1::iface_dsp_tweaking_t processor() const;

    /** With no signal on an input its calibration finds nothing. */
    void setSignalPresent (int input, bool present);
    void setAuxConnected (bool connected);
    void setMobileConnected (bool connected);
    /** The calibrations started from now on never end (true), or succeed (false). */
    void setCalibrationNeverEnds (bool never);
    void setCalibrationOutcome (CalibrationOutcome outcome);
    /** Every calibration command received so far, oldest first. */
    std::vector<ReceivedCalibration> receivedCalibrations() const;

    /** What an input held when a calibration command for it arrived: the gain it starts from, and its mute. */
    struct InputAtCalibration
    {
        std::int16_t gain; // 1/256 dB
        bool muted;
    };
    /** One entry for each of receivedCalibrations(), in the same order. */
    std::vector<InputAtCalibration> inputsAtCalibrations() const;

    /** How long a gain or noise calibration takes. */
    std::chrono::milliseconds calibrationDuration{8000};
    /** Where a successful gain calibration leaves the gain, in dB: the inputs' peaks at -6 dBFS. */
    static constexpr double calibratedGain = 18.0;

protected:
    Identity identityIn (bool updateMode) const override;
    int audioClassVersion() const override { return 2; }
    void beforeRead (std::uint16_t wValue) override;
    void afterWrite (std::uint16_t wValue) override;
    void firmwareChanged() override;
    std::string modelName() const override;
    void poweredUp() override;

private:
    void updateStatus();
    void updateLevels();
    void startCalibration (int input, std::uint8_t kind);
    void finishCalibration (int input);
    /**
        The gain a running gain calibration sets on the input, moving from where it began to
        its target. A gain the host sets meanwhile ends nothing: the calibration sets its own
        again as it moves on, and runs to its end as given.
    */
    void followCalibration (int input);
    void declareVersion();

    const Options options;
    std::array<bool, 2> signalPresent{true, true};
    bool auxConnected = true;
    bool mobileConnected = false;
    CalibrationOutcome outcome;
    std::vector<ReceivedCalibration> received;
    std::vector<InputAtCalibration> receivedWith;

    /** A calibration under way; it ends as the outcome set when it started says. */
    struct Calibration
    {
        std::uint8_t kind;
        CalibrationOutcome outcome;
        Clock::time_point started;
        std::int16_t gainAtStart;
        std::optional<std::int16_t> gainSet; // what a gain calibration last set (nothing before its first step)
    };
    std::array<std::optional<Calibration>, 2> calibrations;
};
} // namespace SRK::Emulated
