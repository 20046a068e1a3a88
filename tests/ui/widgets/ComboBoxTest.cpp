/*
 * Tests a combo box built from a list of enum items and bound to an integer property. Item ids are
 * the value plus one, and items with empty text or a negative value are left out of the menu while
 * the full list is kept. Device changes show the matching item without firing onChange or writing
 * back. Choosing an item writes its value once, and id 0 writes nothing. Only the first of several
 * paths binds, and bindProperty moves the box to another property. Tests also cover picture
 * support and the look-and-feel colours.
 */
#include "WidgetTestSupport.h"

#include "ui/ColourIds.h"
#include "ui/widgets/ComboBox.h"

namespace sorvik::test
{
namespace
{
    using component::ComboBox;

    // Five items: -1 ("none") and 2 (empty text) are left out, which leaves values 0, 1 and 3 with
    // ids 1, 2 and 4.
    std::vector<co::EnumItem> rates()
    {
        return {{0, "44.1 kHz", {}}, {1, "48 kHz", {}}, {-1, "none", {}}, {2, "", {}}, {3, "96 kHz", {}}};
    }

    class ComboBoxTest : public SampleTreeTest
    {
    protected:
        ComboBox owned{pathTo ({id::Input1, id::Volume}), rates(), false};
        ComboBox& box = page.add (owned);

        int changes = 0;
        // The counter still calls selectionChanged, so a choice goes on writing to the property.
        void countChanges()
        {
            box.onChange = [this]
            {
                ++changes;
                box.selectionChanged();
            };
        }
    };

    TEST_F (ComboBoxTest, ItemsAreNumberedValuePlusOneAndThoseWithoutTextOrIdAreLeftOut)
    {
        // The three ids follow from value plus one: 44.1 kHz is 1, 48 kHz is 2 and 96 kHz is 4.
        ASSERT_EQ (box.getNumItems(), 3);
        EXPECT_EQ (box.getItemId (0), 1);
        EXPECT_EQ (box.getItemText (0), "44.1 kHz");
        EXPECT_EQ (box.getItemId (1), 2);
        EXPECT_EQ (box.getItemId (2), 4);
        EXPECT_EQ (box.getItems().size(), 5u) << "the list itself is kept whole";
    }

    TEST_F (ComboBoxTest, ShowsThePropertysItemAndFollowsTheDeviceWithoutWritingBack)
    {
        countChanges();
        const struct
        {
            int value;
            juce::String shown;
        } cases[] = {{1, "48 kHz"}, {0, "44.1 kHz"}, {3, "96 kHz"}, {7, ""}, {-1, ""}, {2, ""}};

        memory.volume = 1;
        root->pullValues();
        bind();
        for (const auto& c : cases)
        {
            fromDevice ([&c] (auto& m) { m.volume = c.value; });
            EXPECT_EQ (box.getText(), c.shown) << c.value;
            EXPECT_EQ ((int)volume().getValue(), c.value) << "the value stays as the device gave it";
        }
        EXPECT_EQ (changes, 0);
        EXPECT_EQ (memory.sets, 0);
    }

    TEST_F (ComboBoxTest, ChoosingAnItemWritesItsValueOnceAndNothingChosenWritesNothing)
    {
        bind();
        // Id 4 stands for value 3, which lands in the tree and in memory with a single write.
        box.setSelectedId (4, juce::sendNotificationSync);
        EXPECT_EQ ((int)volume().getValue(), 3);
        EXPECT_EQ (memory.volume, 3);
        EXPECT_EQ (memory.sets, 1);
        EXPECT_EQ (box.getText(), "96 kHz");

        // Id 0 is no choice: it must not turn into the value -1.
        box.setSelectedId (0, juce::sendNotificationSync);
        // Called directly because setting id 0 may not fire the change itself.
        box.selectionChanged();
        EXPECT_EQ ((int)volume().getValue(), 3);
        EXPECT_EQ (memory.sets, 1);
    }

    TEST_F (ComboBoxTest, OnlyIndexZeroBindsAndRebindingLeavesTheFirstProperty)
    {
        // Two paths are given; only index 0 binds.
        ComboBox two (
            ref::Paths{ref::Path ({id::Input1, id::Volume}, true), ref::Path ({id::Input2, id::Volume}, true)}, rates(),
            false);
        page.add (two);
        bind();
        EXPECT_EQ (two.getText(), "");

        // The other property is set to 0 before binding, so the box shows 44.1 kHz straight away.
        auto& other = property ({id::HardwareBox, id::SampleRate});
        other.getValueObject() = 0;
        box.bindProperty (&other, 0);
        EXPECT_EQ (box.getText(), "44.1 kHz");

        volume() = 1; // the first property no longer moves the box
        EXPECT_EQ (box.getText(), "44.1 kHz");
        // Id 2 writes value 1 into the new property; volume is 1 only from the assignment above.
        box.setSelectedId (2, juce::sendNotificationSync);
        EXPECT_EQ ((int)other.getValueObject().getValue(), 1);
        EXPECT_EQ ((int)volume().getValue(), 1);
    }

    TEST_F (ComboBoxTest, WithoutAPropertyAChoiceWritesNothing)
    {
        // bind() is never called here, so the choice shows but nothing is written.
        box.setSelectedId (2, juce::sendNotificationSync);
        EXPECT_EQ (box.getText(), "48 kHz");
        EXPECT_EQ (memory.sets, 0);
    }

    TEST_F (ComboBoxTest, TellsTheLookAndFeelAboutItsPictures)
    {
        // The pictures are 24 and 10 wide, and the reported picture width is 24, the wider of the
        // two.
        const auto picture = std::make_shared<component::MultiRes> (
            std::initializer_list<juce::Image>{solidImage (24, 12, juce::Colours::red)});
        const auto narrow = std::make_shared<component::MultiRes> (
            std::initializer_list<juce::Image>{solidImage (10, 12, juce::Colours::red)});
        // The empty path leaves this box unbound; only its pictures are checked.
        ComboBox pictured ({}, {{0, "red", picture}, {1, "plain", {}}, {2, "narrow", narrow}}, true);

        EXPECT_TRUE (pictured.hasItemPictures());
        EXPECT_EQ (pictured.getPictureWidth(), 24);
        EXPECT_EQ (pictured.findItemPicture (0), picture.get());
        EXPECT_EQ (pictured.findItemPicture (1), nullptr);
        // 5 matches no item, so there is no picture.
        EXPECT_EQ (pictured.findItemPicture (5), nullptr);
        EXPECT_FALSE (box.hasItemPictures());
        EXPECT_EQ (box.getPictureWidth(), 0);

        // Each combo box colour id resolves to the look and feel's own colour of the matching
        // role.
        EXPECT_EQ (argb (pictured.findColour (juce::ComboBox::backgroundColourId)),
                   argb (lookAndFeel.findColour (colorid::kColorPopupBackground)));
        EXPECT_EQ (argb (box.findColour (juce::ComboBox::outlineColourId)),
                   argb (lookAndFeel.findColour (colorid::kColorButtonBackground)));
        EXPECT_EQ (argb (box.findColour (juce::ComboBox::arrowColourId)),
                   argb (lookAndFeel.findColour (colorid::kColorComboArrow)));
    }
} // namespace
} // namespace sorvik::test
