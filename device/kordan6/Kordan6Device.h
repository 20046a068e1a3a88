#pragma once

#include "../MessageImages.h"
#include "../SorvikDevice.h"
#include "Kordan6Records.h"

#include <chrono>
#include <cstddef>

namespace SRK::Kordan6
{
/**
    The device object of a Kordan 6: settings, mixer and processor records merged
    field by field in the tick, levels with a previous copy, one-shot processor
    events, and automatic make-up gain for the two input compressors.
*/
class Kordan6Device : public SorvikDevice
{
public:
    /** Keeps the serial without its last four characters (the part that differs between the interface's modes). */
    Kordan6Device (const SorvikDeviceID& id, const SorvikDeviceConf& conf,
                   std::unique_ptr<ISorvikDeviceBackend>&& backend);

    bool open (bool allowDfu) override;
    void tick (bool readSettingsToo) override;
    void readSettings() override;
    void readStatus() override;
    void readLevels() override;
    int doFWDownload (const SorvikDeviceFWHolder& holder, std::atomic<int>& progress) override;
    std::future<int> doAsyncFWDownload (const SorvikDeviceFWHolder& holder, std::atomic<int>& progress) override;

    /** Switches the interface into its update mode when it can be opened, then downloads. */
    int doSyncFWDownload (const SorvikDeviceFWHolder& holder, std::atomic<int>& progress);

    /**
        The device thread's period failed before its tick (the levels read): the edits the
        tick would have carried end unsent, as in a tick that failed before its writes.
    */
    void missTick();

    /** Posts a calibration command for input 0 or 1; the next tick sends it once. */
    void postDspCommand (int input, std::uint8_t command);
    /** Takes a calibration command for input 0 or 1 back where it has not been sent yet. */
    void withdrawDspCommand (int input, std::uint8_t command);

    /** Automatic make-up gain of input compressor 0 or 1; switching it on takes effect at the next tick. */
    void setAutomaticMakeup (int compressor, bool on);
    bool automaticMakeup (int compressor) const;

    StateImages<APIv1::SettingsMessage> settings;
    StateImages<APIv1::MixerMessage> mixer;
    StateImages<APIv1::TweakingMessage> processor;
    ReadImages<APIv1::LevelsMessage> levels;
    ReadImages<APIv1::StatusMessage> status;
    /** One calibration command per input, each kept until it has been sent. */
    OneShotImage<APIv1::DspEventMessage> dspEvent{{{offsetof (APIv1::iface_dsp_event_t, input_command), 1},
                                                   {offsetof (APIv1::iface_dsp_event_t, input_command) + 1, 1}}};
    APIv1::VersionMessage version;
    ValueImages<std::uint32_t> sampleRate;
    ValueImages<std::uint32_t> bufferSize;

    /** How long the interface needs to come back in update mode after the switch. */
    std::chrono::milliseconds updateModeSettleTime{10000};

private:
    void computeMakeupGains (std::uint8_t* desiredProcessor) const;
    /** The id the interface reports in update mode, once it has been switched there; none unless exactly one is found.
     */
    std::optional<SorvikDeviceID> inUpdateMode (const SorvikDeviceInfo& running);

    std::atomic<bool> makeupOn[2]{false, false};
};

/** Make-up gain in 1/256 dB for a compressor threshold and ratio, both raw (x 256). */
std::int16_t automaticMakeupGain (std::int16_t thresholdRaw, std::int16_t ratioRaw) noexcept;

/** The six-channel model's mobile configuration: reads and writes nothing. */
class Kordan6MobileDevice : public SorvikDevice
{
public:
    using SorvikDevice::SorvikDevice;

    void tick (bool) override {}
    void readSettings() override {}
    void readStatus() override {}
    void readLevels() override {}
};
} // namespace SRK::Kordan6
