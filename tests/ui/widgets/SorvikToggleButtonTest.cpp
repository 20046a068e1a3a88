/*
 * Tests toggle and bitfield buttons bound to properties of the sample tree on a page. memory holds
 * the device's values and counts writes in sets, and fromDevice changes those values so the tree
 * and the buttons follow. The tests set memory first, pull values into the tree, and then bind the
 * page. A value from the device must never be written back; each click by the user writes once.
 * Bitfield buttons share one numeric property and each one sets or clears only the bits of its
 * mask.
 */
#include "WidgetTestSupport.h"

#include "ui/Fonts.h"
#include "ui/widgets/SorvikBitfieldButton.h"
#include "ui/widgets/SorvikToggleButton.h"

namespace sorvik::test
{
namespace
{
    using component::SorvikBitfieldButton;
    using component::SorvikTextButton;
    using component::SorvikToggleButton;

    class SorvikToggleButtonTest : public SampleTreeTest
    {
    protected:
        // owned is declared before toggle, so it exists when page.add runs in toggle's
        // initializer.
        SorvikToggleButton owned{pathTo ({id::Input1, id::PhantomPower}), SorvikTextButton::Standard, "48 V",
                                 fonts::Default (13.0f)};
        SorvikToggleButton& toggle = page.add (owned);
    };

    TEST_F (SorvikToggleButtonTest, MirrorsTheDeviceWithoutWritingBackAndWritesTheUsersClick)
    {
        memory.phantom = true;
        // Values are pulled before bind(), so the button starts out showing the device's value.
        root->pullValues();
        bind();
        EXPECT_TRUE (toggle.getToggleState());

        // The button follows the device's change, and memory.sets stays 0: nothing is written
        // back.
        fromDevice ([] (auto& m) { m.phantom = false; });
        EXPECT_FALSE (toggle.getToggleState());
        EXPECT_EQ (memory.sets, 0);

        click (toggle);
        EXPECT_TRUE (toggle.getToggleState());
        EXPECT_TRUE ((bool)phantom().getValue());
        EXPECT_TRUE (memory.phantom);
        EXPECT_EQ (memory.sets, 1);

        click (toggle);
        EXPECT_FALSE (memory.phantom);
        EXPECT_EQ (memory.sets, 2);
    }

    TEST_F (SorvikToggleButtonTest, AnyNonZeroNumberReadsAsOnAndIsNotRewrittenAsOne)
    {
        // Bound to a numeric property, which is read as on whenever it is non-zero.
        SorvikToggleButton onVolume (pathTo ({id::Input1, id::Volume}), SorvikTextButton::Standard, "v", {});
        page.add (onVolume);
        memory.volume = 7;
        root->pullValues();
        bind();
        EXPECT_TRUE (onVolume.getToggleState());
        EXPECT_EQ ((int)volume().getValue(), 7);
        EXPECT_EQ (memory.sets, 0);
    }

    TEST_F (SorvikToggleButtonTest, WithoutAPropertyOrWhileDisabledAClickWritesNothing)
    {
        // This path's property is not one the button can write; the click still flips how it
        // looks.
        SorvikToggleButton unbound (pathTo ({id::Input1, id::Name}), SorvikTextButton::Standard, "x", {});
        page.add (unbound);
        bind();

        click (unbound);
        EXPECT_TRUE (unbound.getToggleState()) << "the look still flips";

        // A disabled button neither changes nor writes.
        toggle.setEnabled (false);
        click (toggle);
        EXPECT_FALSE (toggle.getToggleState());
        EXPECT_EQ (memory.sets, 0);
    }

    TEST_F (SorvikToggleButtonTest, BitfieldButtonsOwnOnlyTheirBits)
    {
        // Each row: the value, then a click on one of the buttons (masks 1, 2, 12), then what it writes.
        const struct
        {
            int value;
            bool on[3];
            int clicked;
            int written;
        } cases[] = {
            {4, {false, false, true}, 2, 0},  {12, {false, false, true}, 2, 0}, {0, {false, false, false}, 2, 12},
            {3, {true, true, false}, 0, 2},   {3, {true, true, false}, 1, 1},   {240, {false, false, false}, 0, 241},
            {-1, {true, true, true}, 2, -13},
        };

        SorvikBitfieldButton a (pathTo ({id::Input1, id::Volume}), 1, SorvikTextButton::Standard, "In 1", {});
        SorvikBitfieldButton b (pathTo ({id::Input1, id::Volume}), 2, SorvikTextButton::Accent, "In 2", {});
        SorvikBitfieldButton c (pathTo ({id::Input1, id::Volume}), 12, SorvikTextButton::Standard, "Aux", {});
        SorvikBitfieldButton* buttons[] = {&a, &b, &c};
        for (auto* button : buttons)
            page.add (*button);
        bind();

        for (const auto& row : cases)
        {
            fromDevice ([&row] (auto& m) { m.volume = row.value; });
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ (buttons[i]->getToggleState(), row.on[i]) << row.value << " button " << i;

            // Each click adds exactly one write.
            const int sets = memory.sets;
            click (*buttons[row.clicked]);
            EXPECT_EQ (memory.volume, row.written) << row.value;
            EXPECT_EQ (memory.sets, sets + 1);
            EXPECT_EQ (buttons[row.clicked]->getToggleState(), ! row.on[row.clicked]);
        }
    }

    TEST_F (SorvikToggleButtonTest, BitfieldButtonsAreAlwaysDrawnInTheBlueToggleLook)
    {
        // It is made with the Accent style yet shows BlueToggle's colours; its path is empty.
        SorvikBitfieldButton bits ({}, 1, SorvikTextButton::Accent, "In 1", {});
        SorvikTextButton blue (SorvikTextButton::BlueToggle, "In 1", {});
        EXPECT_EQ (bits.getMask(), 1u);
        EXPECT_EQ (argb (bits.background.normal), argb (blue.background.normal));
        EXPECT_EQ (argb (bits.textColor.on), argb (blue.textColor.on));
        // A click flips its state by itself.
        EXPECT_TRUE (bits.getClickingTogglesState());
    }
} // namespace
} // namespace sorvik::test
