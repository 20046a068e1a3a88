/*
 * Builds the per-input processor groups: the compressor, the expander, and the equaliser with four
 * band subgroups. Each group's on/off switch comes from the settings image under dsp/in_…[i]. Its
 * parameters come from the processor image under that input's tweak entry (ctweak, etweak or
 * eqtweak). Its two meters are read at offsets in the levels message that the small helpers
 * compute. Automatic make-up is the one item that goes through device methods instead of an image
 * field.
 */
#include "Kordan6Groups.h"

#include <array>

namespace sorvik::tree::kordan6
{
namespace
{
    /** Offsets of a processor's two meters in the levels message: input level, then gain (or output level). */
    constexpr std::size_t expanderMeters (int i)
    {
        // Four bytes per input, the second meter two bytes after the first: input 0 reads 32 and
        // 34, input 1 reads 36 and 38. So this block ends where the compressor's begins at 40.
        return 32 + 4 * static_cast<std::size_t> (i);
    }
    constexpr std::size_t compressorMeters (int i)
    {
        return 40 + 4 * static_cast<std::size_t> (i);
    }
    constexpr std::size_t equalizerMeters (int i)
    {
        // Input 0 reads 80 and 82, input 1 reads 84 and 86.
        return 80 + 4 * static_cast<std::size_t> (i);
    }

    /**
        Automatic make-up gain: the device derives the make-up from threshold and
        ratio from now on, also when only the switch changed. Switching it off keeps
        the make-up last computed.
    */
    Definition autoMakeup (const juce::Identifier& id, Device* d, int i)
    {
        // Reads and writes through the device's own make-up methods for input i, not through a
        // processor field.
        return {id, adapters::BoolValue ([d, i] { return d->automaticMakeup (i); },
                                         [d, i] (bool on) { d->setAutomaticMakeup (i, on); })};
    }

    GroupPtr band (Device* d, int i, int b)
    {
        // b picks the name and must be 0 … 3, since the index is not checked.
        static const std::array<juce::Identifier, 4> names{id::Channel1, id::Channel2, id::Channel3, id::Channel4};
        // The fields nest: for input 1, band 2, "freq_hz" becomes indexed ("eqtweak", 1, indexed
        // ("eq", 2, "freq_hz")), the band's entry inside that input's equaliser tweak.
        const auto field = [i, b] (std::string_view name)
        { return processorField (indexed ("eqtweak", i, indexed ("eq", b, name))); };
        auto* p = &d->processor;

        // Enabled reads as on for any non-zero value, not only for 1.
        return Group::make (names[static_cast<std::size_t> (b)],
                            {
                                adapters::flag (id::Enabled, p, field ("enable"), OnWhen::nonZero),
                                integer<std::uint16_t> (id::Frequency, p, field ("freq_hz")),
                                enumeration<K6::EqualizerFilterType> (id::Type, p, field ("type")),
                                decibel (id::Gain, p, field ("gain_db")),
                                decibel (id::Q, p, field ("Q")),
                            });
    }
} // namespace

GroupPtr compressorGroup (Device* d, int i)
{
    // Every parameter sits under the input's ctweak[i] entry; only the Active switch lives in the
    // settings image.
    const auto field = [i] (std::string_view name) { return processorField (indexed ("ctweak", i, name)); };
    auto* p = &d->processor;
    const auto meters = compressorMeters (i);

    // For input 0, InLevel reads offset 40 and Gain reads 42.
    return Group::make (id::Compressor,
                        {
                            flag (id::Active, &d->settings, settingsField (indexed ("dsp/in_compressor", i))),
                            decibel (id::Threshold, p, field ("thrdb")),
                            decibel (id::Ratio, p, field ("ratio")),
                            integer<std::uint16_t> (id::Attack, p, field ("attack_ms")),
                            integer<std::uint16_t> (id::Release, p, field ("release_ms")),
                            decibel (id::Makeup, p, field ("makeupdb")),
                            autoMakeup (id::AutoMakeup, d, i),
                            processorMeter (id::Gain, d, meters + 2),
                            processorMeter (id::InLevel, d, meters),
                        });
}

GroupPtr expanderGroup (Device* d, int i)
{
    const auto field = [i] (std::string_view name) { return processorField (indexed ("etweak", i, name)); };
    auto* p = &d->processor;
    const auto meters = expanderMeters (i);

    // Threshold and ratio take the first element (/0) of their arrays. The ratio is a one-byte
    // whole number here, unlike the compressor's decibel ratio. Reduction alone is given
    // Stored::magnitude.
    return Group::make (id::Expander,
                        {
                            flag (id::Active, &d->settings, settingsField (indexed ("dsp/in_expander", i))),
                            decibel (id::Threshold, p, field ("thrdb/0")),
                            integer<std::uint8_t> (id::Ratio, p, field ("ratio/0")),
                            decibel (id::Reduction, p, field ("max_attenuation_db"), Stored::magnitude),
                            integer<std::uint16_t> (id::Attack, p, field ("attack_ms")),
                            integer<std::uint16_t> (id::Release, p, field ("release_ms")),
                            processorMeter (id::Gain, d, meters + 2),
                            processorMeter (id::InLevel, d, meters),
                        });
}

GroupPtr equalizerGroup (Device* d, int i)
{
    const auto meters = equalizerMeters (i);
    // The switch, overall gain and the two meters are the group's own items. The four bands become
    // child groups Channel1 … Channel4, in band order.
    return Group::make (id::Equalizer,
                        {
                            flag (id::Active, &d->settings, settingsField (indexed ("dsp/in_equalizer", i))),
                            decibel (id::Gain, &d->processor, processorField (indexed ("eqtweak", i, "gain"))),
                            processorMeter (id::InLevel, d, meters),
                            processorMeter (id::OutLevel, d, meters + 2),
                        },
                        {band (d, i, 0), band (d, i, 1), band (d, i, 2), band (d, i, 3)});
}
} // namespace sorvik::tree::kordan6
