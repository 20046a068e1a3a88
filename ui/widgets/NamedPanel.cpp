/*
 * Shows a channel strip's name at the top of the panel, either as a label or as a picture. For an
 * editable label, nameKey turns the label's tree path into a settings key. onPropertiesBound,
 * called back by the label once binding has reached it, reads the stored name under that key.
 * labelTextChanged writes every edit back under the same key. A label that cannot be edited, and
 * the picture form, give an empty key, so nothing is read or stored for them.
 */
#include "ui/widgets/NamedPanel.h"

#include "ui/Fonts.h"

namespace sorvik::component
{
namespace
{
    /** The control after the strip's own: its name label. */
    ControlId nextControl (ControlId id)
    {
        // An id whose begin and end are 0 and that has no tooltips maps to none. Any other id
        // gives the one-wide range starting one past its begin, so begin 4 gives 5 to 6 with the
        // same tooltips.
        if (id.begin == 0 && id.end == 0 && id.tooltips == nullptr)
            return ControlId::none;
        return {id.begin + 1, id.begin + 2, id.tooltips};
    }
} // namespace

NamedPanel::NamedPanel (ControlId controlId, juce::String name, bool editable, ref::Path namePath, MultiRes background)
    : Panel (std::move (background), true)
    , nameLabel (std::make_unique<LabelWithTooltip> (ref::Paths{std::move (namePath)}, "Panel Name", name,
                                                     juce::Justification::centred, fonts::Default (13.0f),
                                                     colorid::kColorText))
{
    nameLabel->controlId = nextControl (controlId);
    // Lets the stored name replace the default once binding is done; the panel owns the label, so
    // the captured pointer lives as long as the label.
    nameLabel->onPropertiesBound = [this] { onPropertiesBound(); };
    addAndMakeVisible (*nameLabel);

    nameLabel->setFont (fonts::Default (11.0f));
    nameLabel->setJustificationType (juce::Justification::centred);
    // Renaming opens on a double click only; nameKey accepts either click mode, so both decide
    // whether the name is kept.
    nameLabel->setEditable (false, editable, false);
    nameLabel->setColour (juce::Label::textWhenEditingColourId, findColour (colorid::kColorText));
    nameLabel->setColour (juce::Label::backgroundWhenEditingColourId, findColour (colorid::kColorTransparent));
    // A scale of 1 means a long name is never squeezed narrower to fit the width.
    nameLabel->setMinimumHorizontalScale (1.0f);
    nameLabel->addListener (this);
}

NamedPanel::NamedPanel (ControlId namePictureId, MultiRes nameImage, MultiRes background)
    : Panel (std::move (background), true)
    , namePicture (std::make_unique<Picture> (namePictureId, std::move (nameImage), false,
                                              juce::RectanglePlacement::doNotResize))
{
    addAndMakeVisible (*namePicture);
}

void NamedPanel::resized()
{
    // Keeps an 8-pixel margin above and below the name line; a panel 20 high leaves 4 pixels, so
    // the label gets 4 instead of 16, and the clamps keep sizes from going negative.
    const int width = std::max (getWidth(), 0);
    const int room = std::max (getHeight() - 16, 0);
    if (nameLabel != nullptr)
        nameLabel->setBounds (0, 8, width, std::min (room, 16));
    if (namePicture != nullptr)
        namePicture->setBounds (0, 8, width, std::min (room, namePicture->getImage().getHeight()));
}

juce::String NamedPanel::nameKey() const
{
    if (nameLabel == nullptr || ! (nameLabel->isEditableOnSingleClick() || nameLabel->isEditableOnDoubleClick()))
        return {};
    return nameLabel->getAbsolutePath().toString (".");
}

void NamedPanel::onPropertiesBound()
{
    const auto key = nameKey();
    if (key.isEmpty())
        return;
    // The current text serves as the fallback when nothing is stored; no notification is sent, so
    // labelTextChanged does not write the stored name back again.
    nameLabel->setText (namesKey.getValue (key, nameLabel->getText()), juce::dontSendNotification);
}

void NamedPanel::labelTextChanged (juce::Label*)
{
    const auto key = nameKey();
    if (key.isEmpty())
        return;

    // An emptied name is kept too: the channel shows no name until the user types one.
    namesKey.setValue (key, nameLabel->getText());
}
} // namespace sorvik::component
