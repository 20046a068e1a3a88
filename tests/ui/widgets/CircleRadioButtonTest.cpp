/*
 * Tests circle radio buttons that each stand for one value of a small enum and share one integer
 * property. The group's selection mirrors the property, a click writes the clicked button's value,
 * and a value that no button stands for clears them all. Unbound and disabled buttons ignore
 * clicks. The painting test checks the ring, and the dot that only a selected button draws, across
 * hover and press states.
 */
#include "WidgetTestSupport.h"

#include "ui/widgets/CircleRadioButton.h"

namespace sorvik::test
{
namespace
{
    // The enumerator values are what the buttons write: clicking talkback stores 2.
    enum class Press : std::uint8_t
    {
        mute = 0,
        solo = 1,
        talkback = 2
    };

    using Radio = component::EnumCircleRadioButton<Press>;

    class CircleRadioButtonTest : public SampleTreeTest
    {
    protected:
        // All three share the volume path, so they behave as one group over a single property.
        Radio mute{pathTo ({id::Input1, id::Volume}), Press::mute};
        Radio solo{pathTo ({id::Input1, id::Volume}), Press::solo};
        Radio talkback{pathTo ({id::Input1, id::Volume}), Press::talkback};
        Radio* group[3] = {&mute, &solo, &talkback};

        // The base SetUp runs first so the page exists before the buttons are added to it.
        void SetUp() override
        {
            SampleTreeTest::SetUp();
            for (auto* radio : group)
                page.add (*radio);
        }

        // Ordered mute, solo, talkback, matching the expected vectors below.
        std::vector<bool> selected() const
        {
            return {mute.getToggleState(), solo.getToggleState(), talkback.getToggleState()};
        }
    };

    TEST_F (CircleRadioButtonTest, OneOfAGroupShowsTheValueAndAClickStoresItsOwn)
    {
        // pullValues loads memory into the tree before binding, so solo starts selected without
        // any write.
        memory.volume = 1;
        root->pullValues();
        bind();
        EXPECT_EQ (selected(), (std::vector{false, true, false}));
        EXPECT_EQ (memory.sets, 0);

        click (talkback);
        EXPECT_EQ (memory.volume, 2);
        EXPECT_EQ (selected(), (std::vector{false, false, true}));

        // Clicking the selected button again writes the same value, and the selection does not
        // change.
        click (talkback); // already selected: written again, nothing changes
        EXPECT_EQ (memory.volume, 2);
        EXPECT_EQ (selected(), (std::vector{false, false, true}));

        // 9 matches no enumerator, so no button is shown as selected.
        fromDevice ([] (auto& m) { m.volume = 9; }); // a value no button stands for
        EXPECT_EQ (selected(), (std::vector{false, false, false}));
        fromDevice ([] (auto& m) { m.volume = 0; });
        EXPECT_EQ (selected(), (std::vector{true, false, false}));
    }

    TEST_F (CircleRadioButtonTest, UnboundOrDisabledRadioButtonsIgnoreClicks)
    {
        // Unlike the capsule switch, an unbound radio button does not even change its own look
        // when clicked.
        Radio unbound (pathTo ({id::Input1, id::Name}), Press::solo);
        page.add (unbound);
        bind();
        click (unbound);
        EXPECT_FALSE (unbound.getToggleState());

        // Clicking solo writes 1; the disabled mute then leaves both the value and the selection
        // alone.
        mute.setEnabled (false);
        click (solo);
        click (mute);
        EXPECT_EQ (memory.volume, 1);
        EXPECT_EQ (selected(), (std::vector{false, true, false}));
    }

    TEST_F (CircleRadioButtonTest, DrawsARingAndWhenSelectedADotInItsMouseColour)
    {
        mute.setSize (20, 20);
        auto ring = paintButtonFace (mute);
        // On a 20-by-20 button the ring has diameter 12 around (10, 10), so its top edge passes
        // through (10, 4) and its centre stays empty.
        EXPECT_EQ (argbAt (ring, 10, 4), "FFC0C0C0"); // ring of diameter 12 around (10, 10)
        EXPECT_EQ (argbAt (ring, 10, 10), "00000000");
        EXPECT_EQ (argbAt (paintButtonFace (mute, true), 10, 10), "00000000")
            << "hovering an unselected one changes nothing";

        mute.setToggleState (true, juce::dontSendNotification);
        // Each hover and press pair, with the colour the selected dot should take.
        const struct
        {
            bool over, down;
            std::string dot;
        } cases[] = {{false, false, "FFFFFFFF"}, {true, false, "FFD0D0D0"}, {true, true, "FFB0B0B0"}};
        for (const auto& c : cases)
        {
            auto image = paintButtonFace (mute, c.over, c.down);
            EXPECT_EQ (argbAt (image, 10, 10), c.dot); // dot of diameter 6 at (7, 7)
            EXPECT_EQ (argbAt (image, 10, 4), "FFC0C0C0");
        }

        // At 14 by 14 the button is too small for a dot, so even a selected button leaves its
        // centre empty.
        mute.setSize (14, 14); // too small for a dot
        EXPECT_EQ (argbAt (paintButtonFace (mute), 7, 7), "00000000");
    }
} // namespace
} // namespace sorvik::test
