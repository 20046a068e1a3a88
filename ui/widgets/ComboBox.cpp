/*
 * Binds a combo box to one integer property through a private Value listener. A property change
 * goes through showValue, which selects the matching item silently; a user's choice fires
 * onChange, which selectionChanged turns into a write of the id minus one. The shared updating
 * flag keeps either direction from re-entering the other while a write or a show is under way. The
 * constructor also gathers, once, whether any item has pictures and the widest of them, for the
 * look-and-feel hooks.
 */
#include "ui/widgets/ComboBox.h"

#include "userdata/ChoiceLists.h"
#include "ui/ColourIds.h"
#include "ui/MultiRes.h"

#include <limits>

namespace sorvik::component
{
namespace
{
    /** The framework id of the item of a value: value + 1, or 0 (no item) where there is none. */
    int idOf (juce::int64 value)
    {
        const auto id = value + 1;
        // A value whose id would not fit an int, such as the largest int itself, maps to 0 and so
        // selects nothing, instead of wrapping to some other item's id.
        return id > std::numeric_limits<int>::max() || id < std::numeric_limits<int>::min() ? 0 : (int)id;
    }
} // namespace

ComboBox::ComboBox (ref::Paths paths, const std::vector<co::EnumItem>& itemList, bool popupBackground)
    : ComponentIdentity (std::move (paths))
    , items (itemList)
{
    for (const auto& item : items)
    {
        // The framework leaves out an item without text or with id 0; so does the box.
        if (const int id = idOf (item.value); item.text.isNotEmpty() && id != 0)
            addItem (item.text, id);
        if (item.image != nullptr && item.image->hasImages())
        {
            hasPictures = true;
            pictureWidth = std::max (pictureWidth, item.image->getWidth());
        }
    }

    auto& lookAndFeel = getLookAndFeel();
    const auto background =
        lookAndFeel.findColour (popupBackground ? colorid::kColorPopupBackground : colorid::kColorButtonBackground);
    for (auto id : {backgroundColourId, outlineColourId, focusedOutlineColourId, buttonColourId})
        setColour (id, background);
    setColour (textColourId, lookAndFeel.findColour (colorid::kColorText));
    setColour (arrowColourId, lookAndFeel.findColour (colorid::kColorComboArrow));

    onChange = [this] { selectionChanged(); };
}

ComboBox::~ComboBox()
{
    if (property != nullptr)
        property->getValueObject().removeListener (&listener);
}

void ComboBox::bindProperty (ref::PropertyInterface* newProperty, unsigned long index)
{
    if (index != 0)
        return;

    // Rebinding moves the listener from the old property to the new one; binding null only
    // unbinds.
    if (property != nullptr)
        property->getValueObject().removeListener (&listener);
    property = newProperty;
    if (property == nullptr)
        return;

    property->getValueObject().addListener (&listener);
    showValue (property->getValueObject().getValue());
}

void ComboBox::showValue (const juce::var& value)
{
    if (updating)
        return;
    const juce::ScopedValueSetter<bool> guard (updating, true);
    // The var is read as an int first: a value of 2 selects id 3.
    setSelectedId (idOf ((int)value), juce::dontSendNotification);
}

void ComboBox::selectionChanged()
{
    // Id 0 is no choice at all, not the value -1: nothing to write.
    const int id = getSelectedId();
    if (property == nullptr || updating || id == 0)
        return;
    const juce::ScopedValueSetter<bool> guard (updating, true);
    // Writes the chosen item's value: id 3 stores 2.
    property->getValueObject() = id - 1;
}

const MultiRes* ComboBox::findItemPicture (int value) const
{
    for (const auto& item : items)
        if (item.value == value)
            return item.image != nullptr && item.image->hasImages() ? item.image.get() : nullptr;
    return nullptr;
}

void ComboBox::Listener::valueChanged (juce::Value& value)
{
    box.showValue (value.getValue());
}
} // namespace sorvik::component
