/*
 * Implements the ON/OFF processor pages. A click writes the processor's Active switch; on ON it
 * then writes each fixed setting in array order, and finally it calls the subclass's moveOn. The
 * compressor page always goes on one page, to the expander; the expander page goes on one page on
 * ON and jumps to Confirmation on OFF. The fixed settings live in static arrays, so the span the
 * panel keeps stays valid.
 */
#include "surface/kordan6/wizard/AutoSetupProcessorPanels.h"

#include "surface/kordan6/wizard/AutoSetupBaseComponent.h"
#include "surface/wizard/PageLayout.h"
#include "tree/Identifiers.h"
#include "ui/Fonts.h"

#include <array>

namespace sorvik::component::kordan6
{
namespace
{
    /** The empty path, the processor's switch, then the processor's fixed settings in their order. */
    ref::Paths processorPaths (const juce::Identifier& processor, std::span<const FixedSetting> settings)
    {
        // For the compressor's five settings this gives seven paths: empty, Compressor/Active,
        // then Attack, Release, Ratio, Threshold and Makeup.
        ref::Paths paths{ref::Path{}, processor / id::Active};
        for (const auto& s : settings)
            paths.push_back (processor / s.property);
        return paths;
    }
} // namespace

// The span is kept, not copied; it points at the static array onSettings returns.
ProcessorChoicePanel::ProcessorChoicePanel (AutoSetupBaseComponent* w, const Design& design, const juce::Identifier& p,
                                            std::span<const FixedSetting> s, const char* warning)
    : NamedChoicePage (w, design, processorPaths (p, s))
    , processor (p)
    , settings (s)
    , warningLine (ref::Paths{}, juce::String(), juce::translate (warning), juce::Justification::centred,
                   fonts::Default (17.0f), colorid::kColorText)
{
    addAndMakeVisible (warningLine);
}

void ProcessorChoicePanel::onButtonChoiceClicked (ButtonChoice choice)
{
    // Active is written first. OFF writes nothing else, so the processor's earlier settings stay
    // as they were.
    write (processor / id::Active, choice == On);
    if (choice == On)
        for (const auto& s : settings)
            write (processor / s.property, s.value);
    // Last step, because the move may delete the page: nothing after it touches a member.
    moveOn (choice);
}

void ProcessorChoicePanel::resized()
{
    layOutChoices();
    // The warning is placed in the whole page, not in the content area below the title.
    wizard::placeAttentionLine (warningLine, getLocalBounds());
}

// Page 5 ---------------------------------------------------------------------------------

std::span<const FixedSetting> AutoSetupCompressorPanel::onSettings()
{
    // Every value is a whole number of 1/256 steps, so the interface gets it exactly.
    static const std::array<FixedSetting, 5> settings{{
        {id::Attack, 34.0},
        {id::Release, 400.0},
        {id::Ratio, 2.234375},         // 572 / 256
        {id::Threshold, -30.85546875}, // -7899 / 256 dB
        {id::Makeup, 5.359375},        // 1372 / 256 dB
    }};
    return settings;
}

AutoSetupCompressorPanel::AutoSetupCompressorPanel (AutoSetupBaseComponent* w)
    : ProcessorChoicePanel (w, wizard::compressorQuestion ("k6wizard_compressor"), id::Compressor, onSettings(),
                            "Attention! Turning the compressor on will overwrite your previous compressor settings.")
{
}

void AutoSetupCompressorPanel::moveOn (ButtonChoice)
{
    // From page 5 an offset of 1 lands on page 6, the expander.
    wizard->switchToViewByOffset (1);
}

// Page 6 ---------------------------------------------------------------------------------

std::span<const FixedSetting> AutoSetupExpanderPanel::onSettings()
{
    static const std::array<FixedSetting, 5> settings{{
        {id::Attack, 10.0},
        {id::Release, 202.0},
        {id::Reduction, 20.0},
        {id::Ratio, 2},              // an int: the ratio is a whole number
        {id::Threshold, -43.921875}, // -11244 / 256 dB
    }};
    return settings;
}

AutoSetupExpanderPanel::AutoSetupExpanderPanel (AutoSetupBaseComponent* w)
    : ProcessorChoicePanel (w,
                            {"k6wizard_expander",
                             "Would you like to use an expander?",
                             Arrangement::twoHalves,
                             {"Expander ON", "Expander OFF"},
                             {{{"Good for live streaming"}, {"Reduces background noise"}},
                              {{"Good for recording"}, {"Capture the raw signal"}, {"and process it later", false}}}},
                            id::Expander, onSettings(),
                            "Attention! Turning the expander on will overwrite your previous expander settings.")
{
}

void AutoSetupExpanderPanel::moveOn (ButtonChoice choice)
{
    // ON goes from page 6 to page 7, the noise test; OFF skips it and goes to page 8.
    if (choice == On)
        wizard->switchToViewByOffset (1);
    else
        wizard->switchToView (Confirmation);
}
} // namespace sorvik::component::kordan6
