#pragma once

#include "ui/Panels.h"
#include "ui/widgets/HackyKnob.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/Meter.h"

#include <functional>

namespace sorvik::component
{
/** The knob face of every processor editor knob. */
MultiRes editorKnobFace();

/** The attack and release knobs' text: whole milliseconds below 100 ms, else seconds. */
Knob::ValueDisplay timeDisplay (double milliseconds);

/**
    The knob row of the compressor and expander editors: threshold, ratio, attack and release, each under its
    caption. Transparent: the editor's background shows between the knobs. Every knob is bound by a relative path
    that resolves against the editor.
*/
class PluginKnobsPanel : public Panel
{
public:
    PluginKnobsPanel (ref::Path thresholdPath, ref::Path ratioPath, ref::Path attackPath, ref::Path releasePath,
                      double ratioMaximum, double attackMaximum, double releaseMinimum, bool compressorStyle,
                      bool decoupled);
    ~PluginKnobsPanel() override;

    void resized() override;

    Knob& thresholdKnob() noexcept { return threshold; }
    HackyKnob& ratioKnob() noexcept { return ratio; }
    Knob& attackKnob() noexcept { return attack; }
    Knob& releaseKnob() noexcept { return release; }

private:
    juce::Label thresholdCaption, ratioCaption, attackCaption, releaseCaption;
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

/** The two lights of a meter: its dark strip, and the strip of the given picture lit over it. */
Meter::ImageSet meterImages (const juce::String& litPicture);

/**
    A meter provider over the meter's first two bound levels, combined by the function; a level that is missing
    makes the meter rest on its floor.
*/
PluginInOutMetersPanel::Provider providerOf (std::function<float (float, float)> combine);

/** Gives a caption of the dynamics panels its text and font, centred when asked. */
void setUpCaption (juce::Label& caption, const juce::String& text, bool centred);

/**
    Lays out four knobs in a row under their captions, as the compressor, expander and ducker knob rows are: 90
    pixels in from the left, 70 from the right, equal gaps between the knob faces.
*/
void layOutDynamicsKnobRow (juce::Rectangle<int> bounds, juce::Label* captions[4], juce::Component* knobs[4]);
} // namespace sorvik::component
