#pragma once

#include "../kordan2/Kordan2Records.h"
#include "KordanInterface.h"

#include <optional>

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

    struct Options
    {
        std::string serial = "K2SN0001";
        usb::FirmwareVersion firmware{1, 12, 0};
        bool updateMode = false;
        int deviceMode = 0;
        std::uint16_t vendorId = defaultVendorId;
    };

    Kordan2Interface();
    explicit Kordan2Interface (Options options);
    ~Kordan2Interface() override;

    static Kordan2::APIv1::iface_settings_t defaultSettings();

    int deviceMode() const;
    Kordan2::APIv1::iface_settings_t settings() const;

    /** With no signal on the inputs, measurements fail. */
    void setSignalPresent (bool present);
    /** A measurement that is started never reaches its end. */
    void setMeasurementNeverEnds (bool never);
    /** The custom button on the interface is pressed. */
    void pressCustomButton();

    /** How long an automatic gain or noise measurement takes. */
    std::chrono::milliseconds measurementDuration{5000};

protected:
    Identity identityIn (bool updateMode) const override;
    int audioClassVersion() const override { return fw.minor >= 11 ? 1 : 2; }
    void beforeRead (std::uint16_t wValue) override;
    void afterWrite (std::uint16_t wValue) override;
    void firmwareChanged() override;

private:
    void command (std::uint16_t code);
    void updateStatus();
    void declareVersion();

    const Options options;
    int mode;
    bool signalPresent = true;
    bool neverEnds = false;
    std::uint8_t buttonEvents = 0;

    struct Measurement
    {
        std::uint16_t command;
        Clock::time_point started;
    };
    std::optional<Measurement> measurement;
};
} // namespace SRK::Emulated
