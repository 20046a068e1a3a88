/*
 * Implements the level fader. Tree changes keep the link offset and the enabled state current,
 * user moves push the partner's level, and painting splits the track at the thumb's centre.
 */
#include "ui/widgets/VertSlider.h"

#include <cmath>

namespace sorvik::component
{
VertSlider::VertSlider (ref::Paths paths, double maximum, ImageSet upperTrack, ImageSet lowerTrack, TripleSet thumbSet,
                        VertSlider* partnerFader, Button* link, const tree::TreeData* data)
    : Slider (std::move (paths))
    , treeData (data)
    , upper (std::move (upperTrack))
    , lower (std::move (lowerTrack))
    , thumb (std::move (thumbSet))
    , partner (nullptr)
    , linkButton (link)
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::LinearVertical);
    // The fader's lower end is always minimumLevel (-60); only the top varies.
    setBoundRange (minimumLevel, maximum);
    partner = partnerFader; // may not be built yet: only stored
}

void VertSlider::bindEnable (ref::Path path, bool inverted)
{
    if (paths.empty())
        paths.push_back ({});
    paths.push_back (std::move (path));
    enableIndex = (int)paths.size() - 1;
    invertEnable = inverted;
}

bool VertSlider::hasLink() const
{
    // Needs index 2 to exist, so the link switch's value can be read in valueChanged.
    return partner != nullptr && linkButton != nullptr && paths.size() >= 3;
}

void VertSlider::takeOffset()
{
    // Partner minus own, with 0.0 as the fallback given to boundNumber: own -10 and partner -4
    // give an offset of 6.
    offset = boundNumber (1, 0.0) - boundNumber (0, 0.0);
}

void VertSlider::valueChanged (juce::Value& changed)
{
    Slider::valueChanged (changed);

    if (hasLink())
    {
        const auto index = indexOf (changed);
        const auto link = boundValue (2);
        // A void link value counts as unlinked.
        const bool linked = ! link.isVoid() && static_cast<bool> (link);
        // The offset is retaken when the link switch itself changes, or when either level changes
        // while unlinked. While linked, level changes keep the stored offset, so the pair keeps
        // its difference.
        if (index == 2u || ((index == 0u || index == 1u) && ! linked))
            takeOffset();
        // Values written in bulk (a preset) redefine how the two faders relate.
        if (treeData != nullptr && treeData->bulkWrite)
            takeOffset();
    }

    // Handled after the link logic, for every changed value, including the levels.
    valueChangedForEnableBindable (changed);
}

void VertSlider::valueChangedForEnableBindable (juce::Value& changed)
{
    const auto index = indexOf (changed);
    // Without bindEnable, enableIndex stays -1 and no value enables or disables the fader.
    if (enableIndex < 0 || index != static_cast<std::size_t> (enableIndex))
        return;
    // Enabled when the value differs from invertEnable: true with no inversion enables, true with
    // inversion disables.
    setEnabled (static_cast<bool> (changed.getValue()) != invertEnable);
}

void VertSlider::valueChanged()
{
    Slider::valueChanged();

    // Follows the link button's own toggle state, not the tree's link value.
    if (partner == nullptr || linkButton == nullptr || ! linkButton->getToggleState())
        return;

    // Shown -20 with offset 6 sends the partner to -14. Shown -58 with offset -5 gives -63, which
    // is clamped to the minimum -60.
    auto target = getShownValue() + offset;
    target = std::min (target, getMaximum());
    if (target < getMinimum())
        target = getMinimum();
    // The partner hears of it at once; when its target had to be clamped it sets this
    // fader back by its own offset, and the exchange ends there.
    if (partner->getValue() != target)
        partner->setValue (target, juce::sendNotificationAsync);
}

int VertSlider::getThumbTop() const
{
    const int travel = getHeight() - thumb.normal.getHeight();
    // Travel is the height minus the thumb's height, counted down from the top. With a height of
    // 200, a thumb of 40 and a proportion of 0.25, travel is 160 and the top is 160 - 40 = 120.
    // Proportion 0 puts the thumb at the bottom.
    return travel - juce::roundToInt (proportionOfShownValue() * travel);
}

void VertSlider::mouseDown (const juce::MouseEvent& e)
{
    juce::Slider::mouseDown (e);

    const int top = getThumbTop();
    // A hit needs the pointer strictly inside the thumb's vertical span and at x 1 or more.
    const bool onThumb = e.x >= 1 && e.x < getWidth() && e.y > top && e.y < top + thumb.normal.getHeight();
    if (onThumb && e.mods.isCtrlDown())
        setValue (0.0, juce::sendNotificationAsync);
}

void VertSlider::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int trackWidth = upper.first.getWidth();
    const int thumbHeight = thumb.normal.getHeight();
    const bool disabled = ! isEnabled();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    const int thumbTop = getThumbTop();
    // The track is cut at the thumb's centre: upper picture above, lit lower picture below.
    const int centreLine = thumbTop + thumbHeight / 2;

    // The track snapped inwards to whole physical pixels.
    const auto left = std::ceil ((float)((w - trackWidth) / 2) * scale) / scale;
    // The centring uses integer division before scaling. With w 30, track 9 and scale 1.5, left is
    // ceil(15) / 1.5 = 10 and right is floor(28.5) / 1.5, about 18.67.
    const auto right = std::floor ((float)((w - trackWidth) / 2 + trackWidth) * scale) / scale;
    const auto bottom = std::floor ((float)h * scale) / scale;
    const juce::Rectangle<float> track (left, 0.0f, right - left, bottom);

    if (disabled)
    {
        // A disabled fader draws one whole upper picture and no lit part, falling back to the
        // normal upper picture when no disabled one is given.
        const auto& picture = upper.second.hasImages() ? upper.second : upper.first;
        picture.drawImage (g, scale, track, juce::RectanglePlacement::stretchToFit);
    }
    else
    {
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (0, 0, w, centreLine);
            upper.first.drawImage (g, scale, track, juce::RectanglePlacement::stretchToFit);
        }
        // At the bottom of the range nothing is lit.
        if (proportionOfShownValue() > 0.0)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (0, centreLine, w, h - centreLine);
            lower.first.drawImage (g, scale, track, juce::RectanglePlacement::stretchToFit);
        }
    }

    // The disabled picture is checked first; a pressed picture is used only when no disabled one
    // was chosen.
    const MultiRes* face = &thumb.normal;
    if (disabled && thumb.disabled.hasImages())
        face = &thumb.disabled;
    else if (isThumbPressed() && thumb.pressed.hasImages())
        face = &thumb.pressed;
    // The thumb is drawn at its own size within a strip as wide as the fader, with its top at
    // thumbTop.
    face->drawImage (g, scale, juce::Rectangle<int> (0, thumbTop, w, thumbHeight).toFloat(),
                     juce::RectanglePlacement::doNotResize);
}
} // namespace sorvik::component
