#pragma once

#include "../kordan2/Kordan2Records.h"
#include "KordanInterface.h"

#include <optional>
#include <utility>
#include <vector>

namespace SRK::Emulated
{
/**
    An emulated Kordan 2: settings that persist, a live status (meters, clip counters,
    measurements), the one-shot commands of the triggers record (measurements, LED
    colour reset, device-mode switch with re-enumeration, factory reset), and update
    mode with a DFU download after which the host resets the device.
*/
class Kordan2Interface final : public KordanInterface
{
public:
    static constexpr std::uint16_t productMode0 = 4;
    static constexpr std::uint16_t productMode1 = 2;
    static constexpr std::uint16_t productUpdate = 10;

    /** How the interface's measurements (automatic gain, ambient noise) end. */
    enum class MeasurementOutcome
    {
        succeed,   // the gain or the noise floor is measured and set
        tooLoud,   // the inputs clip while it measures, and it fails
        tooQuiet,  // nothing is heard, and it fails
        neverEnds, // the progress stops short of its end
    };

    /** How an emulated Kordan 2's name ends for each outcome but succeed: "kordan2-too-loud". */
    static constexpr std::pair<const char*, MeasurementOutcome> outcomeSuffixes[] = {
        {"-too-loud", MeasurementOutcome::tooLoud},
        {"-too-quiet", MeasurementOutcome::tooQuiet},
        {"-never-ends", MeasurementOutcome::neverEnds},
    };

    struct Options
    {
        std::string serial = "K2SN0001";
        usb::FirmwareVersion firmware{1, 12, 0};
        bool updateMode = false;
        int deviceMode = 0;
        std::uint16_t vendorId = defaultVendorId;
        MeasurementOutcome measurementOutcome = MeasurementOutcome::succeed;
    };

    Kordan2Interface();
    explicit Kordan2Interface (Options options);
    ~Kordan2Interface() override;

    static Kordan2::APIv1::iface_settings_t defaultSettings();

    int deviceMode() const;
    Kordan2::APIv1::iface_settings_t settings() const;

    /** How the measurements started from now on end. */
    void setMeasurementOutcome (MeasurementOutcome outcome);
    /** With no signal on the inputs, measurements fail (as tooQuiet). */
    void setSignalPresent (bool present);
    /** A measurement that is started never reaches its end. */
    void setMeasurementNeverEnds (bool never);
    /** Every non-zero command of the triggers record received so far, oldest first. */
    std::vector<std::uint16_t> receivedCommands() const;
    /** The custom button on the interface is pressed. */
    void pressCustomButton();

    /**
        How long an automatic gain measurement takes: the twelve seconds of the program's
        countdown (it holds 2.6 s, then counts the ten seconds it asks the user to perform for).
    */
    std::chrono::milliseconds gainMeasurementDuration{12000};
    /** How long an ambient-noise measurement takes: the program asks for five seconds of quiet. */
    std::chrono::milliseconds noiseMeasurementDuration{5000};

protected:
    Identity identityIn (bool updateMode) const override;
    int audioClassVersion() const override { return fw.minor >= 11 ? 1 : 2; }
    void beforeRead (std::uint16_t wValue) override;
    void afterWrite (std::uint16_t wValue) override;
    void firmwareChanged() override;
    std::string modelName() const override;
    void poweredUp() override;

private:
    void command (std::uint16_t code);
    void updateStatus();
    void declareVersion();

    const Options options;
    int mode;
    bool signalPresent = true;
    bool neverEnds = false;
    bool tooLoud = false;
    std::vector<std::uint16_t> commands;
    std::uint8_t buttonEvents = 0;

    struct Measurement
    {
        std::uint16_t command;
        Clock::time_point started;
        std::int16_t micGainAtStart, instGainAtStart;
        int progress; // as last reported
    };
    std::optional<Measurement> measurement;
};
} // namespace SRK::Emulated
