#pragma once

#include "../kordan6/Kordan6Records.h"
#include "KordanInterface.h"

#include <array>
#include <optional>

namespace SRK::Emulated
{
/**
    An emulated Kordan 6: settings, mixer and processor records that persist, live
    levels and status (meters that follow gains, mutes and routing, clip counters,
    aux and mobile connection, calibration status), the gain and noise calibrations
    of the processor event record, and update mode, in which it reports its version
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

    struct Options
    {
        std::string serialBase = "K6SN0001";
        usb::FirmwareVersion firmware{2, 3, 0};
        bool updateMode = false;
        std::uint16_t vendorId = defaultVendorId;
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
    /** A calibration that is started never ends. */
    void setCalibrationNeverEnds (bool never);

    /** How long a gain or noise calibration takes. */
    std::chrono::milliseconds calibrationDuration{8000};

protected:
    Identity identityIn (bool updateMode) const override;
    int audioClassVersion() const override { return 2; }
    void beforeRead (std::uint16_t wValue) override;
    void afterWrite (std::uint16_t wValue) override;
    void firmwareChanged() override;

private:
    void updateStatus();
    void updateLevels();
    void finishCalibration (int input, std::uint8_t kind);
    void declareVersion();

    const Options options;
    std::array<bool, 2> signalPresent{true, true};
    bool auxConnected = true;
    bool mobileConnected = false;
    bool neverEnds = false;

    struct Calibration
    {
        std::uint8_t kind;
        Clock::time_point started;
    };
    std::array<std::optional<Calibration>, 2> calibrations;
};
} // namespace SRK::Emulated
