/*
 * Implements the picture button. A bound bool property is mirrored as toggle state XOR inverted.
 * One shared state rule in pickEntry chooses both the picture and the text colour. The picture is
 * stretched to whole physical pixels, with fitted text drawn on top. Hover shows and clears the
 * control's tooltip.
 */
#include "ui/widgets/Button.h"

#include "ui/TextFit.h"

#include <cmath>

namespace sorvik::component
{
namespace
{
    // Indices into the four-entry arrays, in the same order as ImageSet and TextColorIds.
    enum Entry
    {
        normalEntry,
        downEntry,
        overEntry,
        onEntry
    };
} // namespace

// The framework's own name and text stay empty; paintButton draws the kept text.
Button::Button (ControlId id, ref::Paths paths, ImageSet imageSet, bool toggle, bool invertedState,
                juce::String buttonText, TextColorIds colourIds, juce::Font textFont, int left)
    : juce::Button ({})
    , BoundControl (std::move (paths))
    , controlId (id)
    , images (std::move (imageSet))
    , text (std::move (buttonText))
    , textColorIds (colourIds)
    , font (std::move (textFont))
    , textLeft (left)
    , inverted (invertedState)
{
    setClickingTogglesState (toggle);
    setToggleable (toggle);
}

Button::~Button() = default;

void Button::mouseEnter (const juce::MouseEvent& e)
{
    tooltips::displayTooltipTextForControlId (this, controlId);
    juce::Button::mouseEnter (e);
}

void Button::mouseExit (const juce::MouseEvent& e)
{
    tooltips::clearTooltipTextForControlId (this, controlId);
    juce::Button::mouseExit (e);
}

void Button::valueChanged (juce::Value& changed)
{
    // Example: an inverted button shows off for true and on for false.
    showState (*this, static_cast<bool> (changed.getValue()) != inverted);
}

bool Button::showBoundState()
{
    auto* property = mainProperty();
    if (property == nullptr)
        return false;
    valueChanged (property->getValueObject());
    return true;
}

void Button::setText (const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    repaint();
}

void Button::clicked()
{
    // Undoes the inversion so the property keeps its bound meaning: an inverted button shown on
    // writes false.
    writeSwitchState (getToggleState() != inverted);
}

int Button::pickEntry (bool over, bool down, const bool (&set)[4]) const
{
    const bool on = getToggleState();
    // Traces: on and pressed with a down entry gives downEntry. On and pressed with only an on
    // entry gives onEntry. Off and pressed without a down entry but with over set gives overEntry.
    if (on && ! down && set[onEntry])
        return onEntry;
    if (on && set[downEntry])
        return downEntry;
    if (on && set[onEntry])
        return onEntry;
    if (! on && down && set[downEntry])
        return downEntry;
    if (over && set[overEntry])
        return overEntry;
    return normalEntry;
}

const MultiRes& Button::imageForState (bool over, bool down) const
{
    const MultiRes* all[] = {&images.normal, &images.down, &images.over, &images.on};
    // The normal entry always counts as set, so the fallback always has a picture.
    const bool set[] = {true, images.down.hasImages(), images.over.hasImages(), images.on.hasImages()};
    return *all[pickEntry (over, down, set)];
}

int Button::textColourIdForState (bool over, bool down) const
{
    const int all[] = {textColorIds.normal, textColorIds.down, textColorIds.over, textColorIds.on};
    // A transparent colour id marks an entry as unset, so that state falls further along the rule.
    const bool set[] = {true, all[downEntry] != colorid::kColorTransparent,
                        all[overEntry] != colorid::kColorTransparent, all[onEntry] != colorid::kColorTransparent};
    return all[pickEntry (over, down, set)];
}

void Button::paintButton (juce::Graphics& g, bool over, bool down)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Example at scale 1.5 and width 101: floor(151.5) = 151, and 151 / 1.5 ≈ 100.67 logical
    // pixels.
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();

    // The right and bottom edges fall on whole physical pixels.
    imageForState (over, down)
        .drawImage (g, scale, {0.0f, 0.0f, std::floor (scale * w) / scale, std::floor (scale * h) / scale},
                    juce::RectanglePlacement::stretchToFit);

    if (text.isEmpty())
        return;

    // The text's left edge is kept inside the button. A positive textLeft left-aligns the text;
    // otherwise it is centred on the full width.
    const int x = juce::jlimit (0, getWidth(), textLeft);
    g.setColour (findColour (textColourIdForState (over, down)));
    textFit::drawFitted (g, text, font, {x, 0, getWidth() - x, getHeight()},
                         textLeft > 0 ? juce::Justification::centredLeft : juce::Justification::centred);
}
} // namespace sorvik::component
