#include "ui/editors/DynamicsPanels.h"

#include "app/presets/ProcessorRanges.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "ui/editors/DynamicsCurves.h"
#include "ui/widgets/Label.h"

namespace sorvik::component
{
namespace ranges = presets::ranges;

MultiRes editorKnobFace()
{
    return loadPicture ("editor_knob_face");
}

Knob::ValueDisplay timeDisplay (double milliseconds)
{
    const auto text = dynamics::timeText (milliseconds);
    return {text.value, text.unit};
}

Meter::ImageSet meterImages (const juce::String& litPicture)
{
    return {loadPicture ("editor_meter_background"), loadPicture (litPicture)};
}

PluginInOutMetersPanel::Provider providerOf (std::function<float (float, float)> combine)
{
    return [combine = std::move (combine)] (Meter& meter)
    {
        auto* a = meter.getProperty (0);
        auto* b = meter.getProperty (1);
        if (a == nullptr || b == nullptr)
            return dynamics::meterFloorDb;
        return combine (static_cast<float> (static_cast<double> (a->getValueObject().getValue())),
                        static_cast<float> (static_cast<double> (b->getValueObject().getValue())));
    };
}

void setUpCaption (juce::Label& caption, const juce::String& text, bool centred)
{
    caption.setText (text, juce::dontSendNotification);
    caption.setFont (fonts::Default (15.0f));
    if (centred)
        caption.setJustificationType (juce::Justification::centred);
}

namespace
{
    Knob dynamicsKnob (const ref::Path& path, double minimum, double maximum, const juce::String& unit,
                       std::function<Knob::ValueDisplay (double)> formatter = {})
    {
        return Knob (ControlId::none, ref::Paths{path}, editorKnobFace(), minimum, maximum, 33.0f, 2.7f, true,
                     fonts::Default (16.0f), std::move (formatter), unit, {});
    }

    /** Lays out four captioned knobs in a row, as the compressor, expander and ducker knob rows do. */
    void layOutKnobRow (juce::Rectangle<int> bounds, juce::Label* captions[4], juce::Component* knobs[4],
                        juce::Point<int> face)
    {
        const int height = bounds.getHeight();
        auto row = bounds;
        row.removeFromLeft (90);
        row.removeFromRight (70);
        const int gap = (row.getWidth() - 4 * face.x) / 3;
        const int captionHeight = std::min (height, 20);
        for (int i = 0; i < 4; ++i)
        {
            auto column = row.removeFromLeft (face.x);
            if (i < 3)
                row.removeFromLeft (gap);
            Label::setBoundsAndAdjustHeightTop (*captions[i], {column.getX(), 0, column.getWidth(), captionHeight});
            knobs[i]->setBounds (column.getX() + (column.getWidth() - face.x) / 2,
                                 captionHeight + (height - captionHeight - face.y) / 2, face.x, face.y);
        }
    }
} // namespace

void layOutDynamicsKnobRow (juce::Rectangle<int> bounds, juce::Label* captions[4], juce::Component* knobs[4])
{
    layOutKnobRow (bounds, captions, knobs, {editorKnobFace().getWidth(), editorKnobFace().getHeight()});
}

//==============================================================================
PluginKnobsPanel::PluginKnobsPanel (ref::Path thresholdPath, ref::Path ratioPath, ref::Path attackPath,
                                    ref::Path releasePath, double ratioMaximum, double attackMaximum,
                                    double releaseMinimum, bool compressorStyle, bool decoupled)
    : Panel (MultiRes(), false)
    , threshold (
          dynamicsKnob (thresholdPath, ranges::threshold.minimum, ranges::threshold.maximum, juce::translate ("dB")))
    , ratio (ControlId::none, ref::Paths{ratioPath}, editorKnobFace(), 1.0, ratioMaximum, 33.0f, 2.7f, true,
             fonts::Default (16.0f),
             [ratioMaximum, compressorStyle] (double v)
             {
                 const auto text = dynamics::ratioText (v, ratioMaximum, compressorStyle);
                 return Knob::ValueDisplay{text.value, text.unit};
             },
             {}, {})
    , attack (dynamicsKnob (attackPath, 1.0, attackMaximum, {}, timeDisplay))
    , release (dynamicsKnob (releasePath, releaseMinimum, 1000.0, {}, timeDisplay))
{
    ratio.decoupled = decoupled;
    setUpCaption (thresholdCaption, juce::translate ("Threshold"), true);
    setUpCaption (ratioCaption, juce::translate ("Ratio"), true);
    setUpCaption (attackCaption, juce::translate ("Attack"), true);
    setUpCaption (releaseCaption, juce::translate ("Release"), true);
    for (auto* caption : {&thresholdCaption, &ratioCaption, &attackCaption, &releaseCaption})
        addAndMakeVisible (*caption);
    for (juce::Component* knob : {static_cast<juce::Component*> (&threshold), static_cast<juce::Component*> (&ratio),
                                  static_cast<juce::Component*> (&attack), static_cast<juce::Component*> (&release)})
        addAndMakeVisible (*knob);
}

PluginKnobsPanel::~PluginKnobsPanel() = default;

void PluginKnobsPanel::resized()
{
    juce::Label* captions[4] = {&thresholdCaption, &ratioCaption, &attackCaption, &releaseCaption};
    juce::Component* knobs[4] = {&threshold, &ratio, &attack, &release};
    layOutDynamicsKnobRow (getLocalBounds(), captions, knobs);
}

//==============================================================================
PluginInOutMetersPanel::PluginInOutMetersPanel (ref::Path leftPath, ref::Paths middlePaths, ref::Paths rightPaths,
                                                Meter::ImageSet leftImages, Meter::ImageSet middleImages,
                                                Meter::ImageSet rightImages, Provider middleProvider,
                                                Provider rightProvider, MultiRes leftScaleImage,
                                                MultiRes rightScaleImage, Captions captions, ref::Path knobPath,
                                                double knobMaximum, const juce::String& knobUnit)
    : Panel (MultiRes(), false)
    , left (ref::Paths{std::move (leftPath)}, std::move (leftImages), {}, false)
    , middle (std::move (middlePaths), std::move (middleImages), std::move (middleProvider), true)
    , right (std::move (rightPaths), std::move (rightImages), std::move (rightProvider), false)
    , leftScale (std::move (leftScaleImage), true, juce::RectanglePlacement::doNotResize)
    , rightScale (std::move (rightScaleImage), true, juce::RectanglePlacement::doNotResize)
    , knob (dynamicsKnob (knobPath, 0.0, knobMaximum, knobUnit))
{
    setUpCaption (topCaption, captions.top, false);
    setUpCaption (leftCaption, captions.left, false);
    setUpCaption (rightCaption, captions.right, false);
    setUpCaption (knobCaption, captions.knob, false);

    addAndMakeVisible (leftScale);
    addAndMakeVisible (rightScale);
    for (auto* caption : {&topCaption, &leftCaption, &rightCaption, &knobCaption})
        addAndMakeVisible (*caption);
    addAndMakeVisible (knob);
    addAndMakeVisible (left);
    addAndMakeVisible (middle);
    addAndMakeVisible (right);
}

PluginInOutMetersPanel::~PluginInOutMetersPanel() = default;

void PluginInOutMetersPanel::resized()
{
    auto area = getLocalBounds();
    const int t = area.removeFromTop (20).getHeight();
    const auto band = area.removeFromTop (340);
    const auto knobArea = area.removeFromBottom (140);

    const int x0 = (getWidth() - 124) / 2;
    const int y0 = t + (band.getHeight() - 293) / 2;
    left.setBounds (x0, y0, 13, 293);
    middle.setBounds (x0 + 55, y0, 13, 293);
    right.setBounds (x0 + 111, y0, 13, 293);

    const auto ls = leftScale.getImage().getBounds();
    const auto rs = rightScale.getImage().getBounds();
    leftScale.setBounds (x0 + 17, y0 + (293 - ls.getHeight()) / 2, ls.getWidth(), ls.getHeight());
    rightScale.setBounds (x0 + 100 - rs.getWidth(), y0 + (293 - rs.getHeight()) / 2, rs.getWidth(), rs.getHeight());

    Label::setBoundsAndAdjustTopCenter (topCaption, {x0, y0 - 32, 124, 293});
    Label::setBoundsAndAdjustTopCenter (leftCaption, {x0, y0 + 301, 13, 293});
    Label::setBoundsAndAdjustTopCenter (rightCaption, {x0 + 111, y0 + 301, 13, 293});

    auto rest = knobArea;
    const auto caption = rest.removeFromTop (20);
    Label::setBoundsAndAdjustTopCenter (knobCaption, {0, knobArea.getY(), getWidth(), caption.getHeight()});
    const auto face = editorKnobFace().getBounds();
    knob.setBounds ((getWidth() - face.getWidth()) / 2,
                    knobArea.getY() + caption.getHeight() + (rest.getHeight() - face.getHeight()) / 2, face.getWidth(),
                    face.getHeight());
}
} // namespace sorvik::component
