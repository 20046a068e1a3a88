#pragma once

#include "ui/ComponentIdentity.h"
#include "ui/LookAndFeelHooks.h"
#include "userdata/ChoiceLists.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace sorvik::component
{
/**
    A choice list bound to one integer property (index 0 of its paths): the item with
    value v has the framework id v + 1, so the property's value v shows that item.

    The box follows the property without notification, so a value from the tree is never
    written back; only the user's choice of an item writes, and only an item: while no
    item is chosen (id 0) nothing is written. The bound property must outlive the box.
*/
class ComboBox : public juce::ComboBox, public ref::ComponentIdentity<ref::PropertyBinder>, public ComboBoxPictures
{
public:
    /** popupBackground picks kColorPopupBackground instead of kColorButtonBackground for the box. */
    ComboBox (ref::Paths paths, const std::vector<co::EnumItem>& items, bool popupBackground);
    ~ComboBox() override;

    void bindProperty (ref::PropertyInterface* property, unsigned long index) override;

    /** Called for every change of the chosen item; writes the chosen item's value. */
    virtual void selectionChanged();

    bool hasItemPictures() const override { return hasPictures; }
    int getPictureWidth() const override { return pictureWidth; }
    const MultiRes* findItemPicture (int value) const override;

    const std::vector<co::EnumItem>& getItems() const noexcept { return items; }

protected:
    ref::PropertyInterface* property = nullptr;
    /** Set while the box writes the property or follows it, against synchronous re-entry. */
    bool updating = false;

private:
    /** Shows the item of the value without notification. */
    void showValue (const juce::var& value);

    /** Forwards the bound property's changes to the box. */
    class Listener : public juce::Value::Listener
    {
    public:
        explicit Listener (ComboBox& owner)
            : box (owner)
        {
        }
        void valueChanged (juce::Value& value) override;

    private:
        ComboBox& box;
    };

    Listener listener{*this};
    bool hasPictures = false;
    int pictureWidth = 0;
    std::vector<co::EnumItem> items;
};
} // namespace sorvik::component
