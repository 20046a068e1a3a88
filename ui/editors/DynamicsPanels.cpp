/*
 * Building blocks the dynamics editors share. KnobRowPanel captions and spaces four knobs that a
 * subclass builds and hands over through showKnobs; PluginKnobsPanel fills it with threshold,
 * ratio, attack and release. layOutMeterBlock places three meters with scales and captions in a
 * fixed 124-pixel-wide block and returns the space below it for each meter panel's own controls.
 * providerOf, meterImages, dynamicsKnob and relativePaths build the pieces those panels bind.
 */
#include "ui/editors/DynamicsPanels.h"

#include "userdata/presets/ProcessorRanges.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "ui/editors/DynamicsCurves.h"
#include "ui/widgets/Label.h"

namespace sorvik::component
{
namespace ranges = presets::ranges;

ref::Paths relativePaths (std::initializer_list<juce::Identifier> names)
{
    // Names become relative paths in the order given. The providers read properties back by those
    // positions: 0, 1, 2.
    ref::Paths paths;
    for (const auto& name : names)
        paths.push_back (relative (name));
    return paths;
}

MultiRes editorKnobFace()
{
    return loadPicture ("editor_knob_face");
}

Knob::ValueDisplay timeDisplay (double milliseconds)
{
    // Splits timeText's result into the knob's display, so 250 ms shows "0.25" with unit "s".
    const auto text = dynamics::timeText (milliseconds);
    return {text.value, text.unit};
}

Meter::ImageSet meterImages (const juce::String& litPicture)
{
    return {loadPicture ("editor_meter_background"), loadPicture (litPicture)};
}

PluginInOutMetersPanel::Provider providerOf (std::function<float (float, float)> combine)
{
    // The returned lambda owns the moved combine function and passes it properties 0 and 1 in that
    // order. Until both exist it returns the -60 dB floor. For the compressor, gain -8 and makeup
    // 3 give -11.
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
    // Captions that are not centred keep the label's default justification.
    if (centred)
        caption.setJustificationType (juce::Justification::centred);
}

Knob dynamicsKnob (const ref::Path& path, double minimum, double maximum, const juce::String& unit,
                   Knob::Formatter formatter)
{
    // Every dynamics knob shares this face, these size values and this font. Only the path, range,
    // unit and formatter differ.
    return Knob (ControlId::none, ref::Paths{path}, editorKnobFace(), minimum, maximum, 33.0f, 2.7f, true,
                 fonts::Default (16.0f), std::move (formatter), unit, {});
}

//==============================================================================
KnobRowPanel::KnobRowPanel (const std::array<juce::String, 4>& captionTexts)
    : Panel (MultiRes(), false)
{
    // captionTexts fixes both the count and the order of captions; caption i heads column i in
    // resized.
    for (std::size_t i = 0; i < captions.size(); ++i)
    {
        setUpCaption (captions[i], captionTexts[i], true);
        addAndMakeVisible (captions[i]);
    }
}

KnobRowPanel::~KnobRowPanel() = default;

void KnobRowPanel::showKnobs (const std::array<juce::Component*, 4>& knobsInOrder)
{
    // Stores pointers without taking ownership. The knobs are subclass members, so the subclass
    // calls this from its constructor body, after they are built.
    knobs = knobsInOrder;
    for (auto* knob : knobs)
        addAndMakeVisible (*knob);
}

void KnobRowPanel::resized()
{
    // Each column is as wide as the knob face, and the margins fix the gap. A 600-pixel row with a
    // 70-pixel face leaves 440, and (440 - 280) / 3 = 53 pixels between columns.
    const auto face = editorKnobFace().getBounds();
    const int height = getHeight();
    auto row = getLocalBounds();
    row.removeFromLeft (90);
    row.removeFromRight (70);
    const int gap = (row.getWidth() - 4 * face.getWidth()) / 3;
    // Caption height is capped at 20 pixels and shrinks with a shorter panel.
    const int captionHeight = std::min (height, 20);
    for (std::size_t i = 0; i < knobs.size(); ++i)
    {
        auto column = row.removeFromLeft (face.getWidth());
        // No gap follows the last column, so the remainder from the integer division stays at the
        // right.
        if (i + 1 < knobs.size())
            row.removeFromLeft (gap);
        Label::setBoundsAndAdjustHeightTop (captions[i], {column.getX(), 0, column.getWidth(), captionHeight});
        // Each knob is centred in its face-wide column and vertically in the height below its
        // caption.
        if (knobs[i] != nullptr)
            knobs[i]->setBounds (column.getX() + (column.getWidth() - face.getWidth()) / 2,
                                 captionHeight + (height - captionHeight - face.getHeight()) / 2, face.getWidth(),
                                 face.getHeight());
    }
}

//==============================================================================
PluginKnobsPanel::PluginKnobsPanel (ref::Path thresholdPath, ref::Path ratioPath, ref::Path attackPath,
                                    ref::Path releasePath, double ratioMaximum, double attackMaximum,
                                    double releaseMinimum, bool compressorStyle, bool decoupled)
    : KnobRowPanel ({juce::translate ("Threshold"), juce::translate ("Ratio"), juce::translate ("Attack"),
                     juce::translate ("Release")})
    , threshold (
          dynamicsKnob (thresholdPath, ranges::threshold.minimum, ranges::threshold.maximum, juce::translate ("dB")))
    , ratio (ControlId::none, ref::Paths{ratioPath}, editorKnobFace(), 1.0, ratioMaximum, 33.0f, 2.7f, true,
             fonts::Default (16.0f),
             [ratioMaximum, compressorStyle] (double v)
             {
                 // Runs with the captured maximum and style. The unit text stays empty, because
                 // ratioText never sets one.
                 const auto text = dynamics::ratioText (v, ratioMaximum, compressorStyle);
                 return Knob::ValueDisplay{text.value, text.unit};
             },
             {}, {})
    , attack (dynamicsKnob (attackPath, 1.0, attackMaximum, {}, timeDisplay))
    , release (dynamicsKnob (releasePath, releaseMinimum, 1000.0, {}, timeDisplay))
{
    // Set after construction, before showKnobs adds the knob.
    ratio.decoupled = decoupled;
    showKnobs ({&threshold, &ratio, &attack, &release});
}

PluginKnobsPanel::~PluginKnobsPanel() = default;

juce::Rectangle<int> layOutMeterBlock (juce::Rectangle<int> panel, const MeterBlock& block)
{
    auto area = panel;
    // After a 20-pixel top margin, a 340-pixel band holds the 293-pixel-high meters, centred
    // vertically in it.
    area.removeFromTop (20);
    const auto band = area.removeFromTop (340);
    // The 124-pixel block is centred horizontally. A 200-wide panel at x 0 gives x0 = (200 - 124)
    // / 2 = 38.
    const int x0 = panel.getX() + (panel.getWidth() - 124) / 2;
    const int y0 = band.getY() + (band.getHeight() - 293) / 2;

    // The meters are 13 wide at offsets 0, 55 and 111, so the right meter ends at 124, the block's
    // width.
    block.left.setBounds (x0, y0, 13, 293);
    block.middle.setBounds (x0 + 55, y0, 13, 293);
    block.right.setBounds (x0 + 111, y0, 13, 293);

    const auto ls = block.leftScale.getImage().getBounds();
    const auto rs = block.rightScale.getImage().getBounds();
    // The tick scale starts 4 pixels right of the left meter. The number scale ends at offset 100,
    // 11 pixels before the right meter. Both are centred vertically on the meters by their
    // pictures' heights.
    block.leftScale.setBounds (x0 + 17, y0 + (293 - ls.getHeight()) / 2, ls.getWidth(), ls.getHeight());
    block.rightScale.setBounds (x0 + 100 - rs.getWidth(), y0 + (293 - rs.getHeight()) / 2, rs.getWidth(),
                                rs.getHeight());

    // The top caption starts 32 pixels above the meters. The side captions start 8 pixels below
    // the meters' bottom, each as wide as its meter.
    Label::setBoundsAndAdjustTopCenter (block.topCaption, {x0, y0 - 32, 124, 293});
    Label::setBoundsAndAdjustTopCenter (block.leftCaption, {x0, y0 + 301, 13, 293});
    Label::setBoundsAndAdjustTopCenter (block.rightCaption, {x0 + 111, y0 + 301, 13, 293});
    // Returns everything under the band. This panel and DuckerMeterPanel each take its bottom 140
    // pixels for their controls.
    return area;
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
    // The meters are added last, so they sit in front of the scales, captions and knob.
    addAndMakeVisible (left);
    addAndMakeVisible (middle);
    addAndMakeVisible (right);
}

PluginInOutMetersPanel::~PluginInOutMetersPanel() = default;

void PluginInOutMetersPanel::resized()
{
    // The knob section is the bottom 140 pixels of what the meter block leaves.
    const auto knobArea = layOutMeterBlock (getLocalBounds(), {left, middle, right, leftScale, rightScale, topCaption,
                                                               leftCaption, rightCaption})
                              .removeFromBottom (140);

    auto rest = knobArea;
    const auto caption = rest.removeFromTop (20);
    // The caption spans the panel's full width in the first 20 pixels. The face is centred
    // horizontally in the panel and vertically in the remaining 120.
    Label::setBoundsAndAdjustTopCenter (knobCaption, {0, knobArea.getY(), getWidth(), caption.getHeight()});
    const auto face = editorKnobFace().getBounds();
    knob.setBounds ((getWidth() - face.getWidth()) / 2,
                    knobArea.getY() + caption.getHeight() + (rest.getHeight() - face.getHeight()) / 2, face.getWidth(),
                    face.getHeight());
}
} // namespace sorvik::component
