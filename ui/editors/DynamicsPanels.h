#pragma once

#include "ui/Panels.h"
#include "ui/widgets/HackyKnob.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/Meter.h"

#include <array>
#include <functional>

namespace sorvik::component
{
/** The relative path of one identifier, as every control of an editor is bound. */
inline ref::Path relative (const juce::Identifier& name)
{
    return ref::Path (name, true);
}

/** The relative paths of the identifiers, in order. */
ref::Paths relativePaths (std::initializer_list<juce::Identifier> names);

/** The knob face of every processor editor knob. */
MultiRes editorKnobFace();

/** The attack and release knobs' text: whole milliseconds below 100 ms, else seconds. */
Knob::ValueDisplay timeDisplay (double milliseconds);

/** A dynamics knob: the editors' face, pointer and value font, bound by one path. */
Knob dynamicsKnob (const ref::Path& path, double minimum, double maximum, const juce::String& unit,
                   Knob::Formatter formatter = {});

/**
    Four knobs in a row, each under its caption, as the compressor, expander and ducker editors show them: 90 pixels
    in from the left, 70 from the right, equal gaps between the knob faces. Transparent: the editor's background
    shows between the knobs. The derived panel owns the knobs and hands them over with showKnobs().
*/
class KnobRowPanel : public Panel
{
public:
    explicit KnobRowPanel (const std::array<juce::String, 4>& captionTexts);
    ~KnobRowPanel() override;

    void resized() override;

protected:
    /** Adds the knobs after the captions, left to right. */
    void showKnobs (const std::array<juce::Component*, 4>& knobsInOrder);

private:
    std::array<juce::Label, 4> captions;
    std::array<juce::Component*, 4> knobs{};
};

/**
    The knob row of the compressor and expander editors: threshold, ratio, attack and release. Every knob is bound
    by a relative path that resolves against the editor.
*/
class PluginKnobsPanel : public KnobRowPanel
{
public:
    PluginKnobsPanel (ref::Path thresholdPath, ref::Path ratioPath, ref::Path attackPath, ref::Path releasePath,
                      double ratioMaximum, double attackMaximum, double releaseMinimum, bool compressorStyle,
                      bool decoupled);
    ~PluginKnobsPanel() override;

    Knob& thresholdKnob() noexcept { return threshold; }
    HackyKnob& ratioKnob() noexcept { return ratio; }
    Knob& attackKnob() noexcept { return attack; }
    Knob& releaseKnob() noexcept { return release; }

private:
    Knob threshold;
    HackyKnob ratio;
    Knob attack;
    Knob release;
};

/**
    The meter column of the compressor and expander editors: input, middle and output meters between two dB scales,
    with captions, and a gain knob below. What the middle and right meters show is computed by the providers the
    editor passes in.
*/
class PluginInOutMetersPanel : public Panel
{
public:
    using Provider = std::function<float (Meter&)>;

    struct Captions
    {
        juce::String top, left, right, knob;
    };

    PluginInOutMetersPanel (ref::Path leftPath, ref::Paths middlePaths, ref::Paths rightPaths, Meter::ImageSet left,
                            Meter::ImageSet middle, Meter::ImageSet right, Provider middleProvider,
                            Provider rightProvider, MultiRes leftScale, MultiRes rightScale, Captions captions,
                            ref::Path knobPath, double knobMaximum, const juce::String& knobUnit);
    ~PluginInOutMetersPanel() override;

    void resized() override;

    Meter& leftMeter() noexcept { return left; }
    Meter& middleMeter() noexcept { return middle; }
    Meter& rightMeter() noexcept { return right; }
    Knob& gainKnob() noexcept { return knob; }

private:
    juce::Label topCaption, leftCaption, rightCaption, knobCaption;
    Meter left, middle, right;
    Picture leftScale, rightScale;
    Knob knob;
};

/** The three meters of a dynamics meter column, left to right, with the two scales between them and their captions. */
struct MeterBlock
{
    Meter& left;
    Meter& middle;
    Meter& right;
    Picture& leftScale;
    Picture& rightScale;
    juce::Label& topCaption;
    juce::Label& leftCaption;
    juce::Label& rightCaption;
};

/**
    Lays out a meter column's block of 124 x 293, centred across the panel in the 340 pixels below its top 20; the
    middle meter's caption above it, the outer ones' under them. Returns what is left below the block's band.
*/
juce::Rectangle<int> layOutMeterBlock (juce::Rectangle<int> panel, const MeterBlock& block);

/** The two lights of a meter: its dark strip, and the strip of the given picture lit over it. */
Meter::ImageSet meterImages (const juce::String& litPicture);

/**
    A meter provider over the meter's first two bound levels, combined by the function; a level that is missing
    makes the meter rest on its floor.
*/
PluginInOutMetersPanel::Provider providerOf (std::function<float (float, float)> combine);

/** Gives a caption of the dynamics panels its text and font, centred when asked. */
void setUpCaption (juce::Label& caption, const juce::String& text, bool centred);

} // namespace sorvik::component
