/*
 * Implements the Kordan 6 field helpers declared in the header. It finds fields by path name at
 * run time in the settings, mixer or processor tables, builds indexed path names, and makes the
 * read-only definitions over the levels and status images. It also makes the calibration actions,
 * which post and withdraw a DSP command for one input.
 */
#include "Kordan6Fields.h"

namespace sorvik::tree::kordan6
{
const SRK::FieldInfo& settingsField (std::string_view name)
{
    // Unlike the Kordan 2's consteval lookup, the name is found at run time, so a wrong name shows
    // up only when the tree is built.
    return SRK::findField (K6::SettingsMessage::fields(), name);
}

const SRK::FieldInfo& mixerField (std::string_view name)
{
    return SRK::findField (K6::MixerMessage::fields(), name);
}

const SRK::FieldInfo& processorField (std::string_view name)
{
    return SRK::findField (K6::TweakingMessage::fields(), name);
}

std::string indexed (std::string_view prefix, int index, std::string_view suffix)
{
    // For example, ("dtweak", 2, "thrdb") gives "dtweak/2/thrdb", and ("MIXA_faders", 4) gives
    // "MIXA_faders/4".
    auto name = std::string (prefix) + "/" + std::to_string (index);
    if (! suffix.empty())
        name.append ("/").append (suffix);
    return name;
}

Definition levelMeter (const juce::Identifier& id, Device* d, std::size_t offset)
{
    return adapters::meter (id, &d->levels, offset);
}

Definition processorMeter (const juce::Identifier& id, Device* d, std::size_t offset)
{
    // Read-only, with no limit applied: a raw −1536 reads −6.0 dB.
    return {id, adapters::DoubleValue ([d, offset]
                                       { return d->levels.get<std::int16_t> (SRK::Image::current, offset) / 256.0; })};
}

Definition clipDetector (const juce::Identifier& id, Device* d, std::size_t offset)
{
    // Unlike the Kordan 2, the clip counters here are 32 bits wide.
    return adapters::counterMoved<std::uint32_t> (id, &d->levels, offset);
}

Definition statusFlag (const juce::Identifier& id, Device* d, std::size_t offset)
{
    return {id, adapters::BoolValue (
                    [d, offset] {
                        // A byte from 0x80 to 0xFF reads false under the positive rule, as for the
                        // settings flags.
                        return adapters::isOn (d->status.get<std::uint8_t> (SRK::Image::current, offset),
                                               OnWhen::positive);
                    })};
}

Definition calibration (const juce::Identifier& id, Device* d, int input, std::uint8_t command)
{
    // Both callbacks carry the same input and command, so a withdraw cancels exactly what was
    // posted.
    return {id, adapters::Action ([d, input, command] { d->postDspCommand (input, command); },
                                  [d, input, command] { d->withdrawDspCommand (input, command); })};
}
} // namespace sorvik::tree::kordan6
