/*
 * Tests the table that shows which source each USB input pair carries. computeChannelMapping turns
 * an Input12Source value and the user's stored channel names into nine rows. MappingInfoComponent
 * shows those rows in a ChannelMappingTable once it is bound to the emulated device's tree. The
 * fixture places the section in a holder on a fake page built over the rig's device and root. The
 * last two tests size and render a table alone to pin down its geometry, its header and the lines
 * it draws.
 */
#include "Kordan6SettingsRig.h"

#include "surface/kordan6/ChannelMapping.h"
#include "tree/Binding.h"

namespace sorvik::test
{
namespace
{
    using component::kordan6::ChannelMappingTable;
    using component::kordan6::computeChannelMapping;
    using component::kordan6::MappingInfoComponent;
    using component::kordan6::MappingRow;

    class ChannelMappingTest : public SettingsTest
    {
    protected:
        tree_testing::Kordan6Rig rig;
        // Built from the rig's device and tree root, so rig must stay declared above page: members
        // initialise in declaration order.
        FakeKordan6Page page{&rig.device, rig.root.get()};
        HardwareBoxHolder box;

        ChannelMappingTest() { page.addAndMakeVisible (box); }

        /** A mapping section in the settings' place, bound to the tree. */
        MappingInfoComponent& boundSection()
        {
            // Built and placed under the page first, then bound, so a value already in the tree
            // shows as soon as this returns.
            section = std::make_unique<MappingInfoComponent> (page);
            box.addAndMakeVisible (*section);
            tree::bindPropertiesToComponents (&page, rig.root.get());
            return *section;
        }

        std::unique_ptr<MappingInfoComponent> section;
    };

    TEST_F (ChannelMappingTest, withoutUserNamesTheRowsNameTheDefaultSources)
    {
        // With source 0 no override applies, so rows 1 and 9 both carry the mic inputs and every
        // other pair keeps its fixed source under its default name.
        const std::vector<MappingRow> expected{
            {"Input 1/2", "Mic/Line/Instr. 1/2"}, {"Input 3/4", "Aux in"},      {"Input 5/6", "Mobile in"},
            {"Input 7/8", "Loopback1"},           {"Input 9/10", "Mix A"},      {"Input 11/12", "Mix B"},
            {"Input 13/14", "Loopback2"},         {"Input 15/16", "Loopback3"}, {"Input 17/18", "Mic/Line/Instr. 1/2"},
        };
        EXPECT_EQ (computeChannelMapping (0), expected);
    }

    // Values 1 to 7 pick a source, in the same order as the items of the general section's source
    // box, and row 1 then shows that source. A stored user name replaces the default for every row
    // that carries the source, unless it is stored empty. Any other value, such as 8, 99 or -3,
    // falls back to the mic inputs.
    TEST_F (ChannelMappingTest, theFirstRowFollowsTheOverrideAndEveryRowTheUserNames)
    {
        const struct
        {
            int source;
            std::vector<std::pair<const char*, const char*>> names; // name path, stored name
            // The expected names of rows[0], rows[3], rows[4] and rows[8], the only rows the loop
            // checks.
            const char *row1, *row4, *row5, *row9;
        } cases[] = {
            {0, {}, "Mic/Line/Instr. 1/2", "Loopback1", "Mix A", "Mic/Line/Instr. 1/2"},
            {4, {}, "Mix A", "Loopback1", "Mix A", "Mic/Line/Instr. 1/2"},
            {4, {{"Main.MixerA.Name", "Stream"}}, "Stream", "Loopback1", "Stream", "Mic/Line/Instr. 1/2"},
            {1, {{"Main.AuxIn.Name", "Guitar"}}, "Guitar", "Loopback1", "Mix A", "Mic/Line/Instr. 1/2"},
            {1, {{"Main.AuxIn.Name", ""}}, "Aux in", "Loopback1", "Mix A", "Mic/Line/Instr. 1/2"}, // empty: no name
            {6, {}, "Loopback2", "Loopback1", "Mix A", "Mic/Line/Instr. 1/2"},
            // Values that name no source leave the inputs on channels 1/2.
            {99, {}, "Mic/Line/Instr. 1/2", "Loopback1", "Mix A", "Mic/Line/Instr. 1/2"},
            {8, {}, "Mic/Line/Instr. 1/2", "Loopback1", "Mix A", "Mic/Line/Instr. 1/2"},
            {-3, {}, "Mic/Line/Instr. 1/2", "Loopback1", "Mix A", "Mic/Line/Instr. 1/2"},
            // The pairs without a name path (the inputs, the loopbacks, Input 17/18) all read the
            // key of the empty path.
            {0, {{"", "Studio"}}, "Studio", "Studio", "Mix A", "Studio"},
            {99, {{"", "Studio"}}, "Studio", "Studio", "Mix A", "Studio"},
            {6, {{"", "Studio"}}, "Studio", "Studio", "Mix A", "Studio"},
            {4, {{"", "Studio"}}, "Mix A", "Studio", "Mix A", "Studio"},
            {0, {{"", ""}}, "Mic/Line/Instr. 1/2", "Loopback1", "Mix A", "Mic/Line/Instr. 1/2"},
        };
        for (const auto& c : cases)
        {
            // Cleared for each case, so a name stored by an earlier case cannot show up in a later
            // one.
            settings::UserSettings::getInstance()->getUserSettings()->clear();
            for (const auto& [path, name] : c.names)
                settings::UserSettings::getInstance()->getUserSettings()->setValue (channelNames().getFullName (path),
                                                                                    name);
            // All the case values, including 99 and -3, fit in int8_t, so the cast passes them
            // through unchanged.
            const auto rows = computeChannelMapping ((std::int8_t)c.source);
            // ASSERT ends the case before rows[8] is read from a vector that is too short.
            ASSERT_EQ (rows.size(), 9u);
            EXPECT_EQ (rows[0], MappingRow ("Input 1/2", c.row1)) << "source " << c.source;
            EXPECT_EQ (rows[3], MappingRow ("Input 7/8", c.row4)) << "source " << c.source;
            EXPECT_EQ (rows[4], MappingRow ("Input 9/10", c.row5)) << "source " << c.source;
            EXPECT_EQ (rows[8], MappingRow ("Input 17/18", c.row9)) << "source " << c.source;
        }
    }

    TEST_F (ChannelMappingTest, theSectionFollowsInput12SourceAndRereadsTheNamesOnEachChange)
    {
        // Set before the section exists, so the first check shows whether binding delivers the
        // current value at once.
        rig.set ("HardwareBox/Input12Source", 4);
        auto& mapping = boundSection();
        EXPECT_EQ (mapping.getTable().getRows()[0].second, "Mix A") << "the value at opening shows at once";

        channelNames().setValue ("Main.AuxIn.Name", "Guitar");
        // Row 2 always carries the aux input. The name it shows is read only when the mapping is
        // recomputed, and storing a name alone does not trigger that.
        EXPECT_EQ (mapping.getTable().getRows()[1].second, "Aux in") << "a name stored later waits for a change";

        rig.set ("HardwareBox/Input12Source", 1); // another route: the general section, or the interface
        EXPECT_EQ (mapping.getTable().getRows()[0].second, "Guitar");
        // The change of source recomputes every row, so both the overridden row 1 and row 2 now
        // pick up the stored name.
        EXPECT_EQ (mapping.getTable().getRows()[1].second, "Guitar");
    }

    TEST_F (ChannelMappingTest, theTableCountsTheRowsItHoldsAndTakesNoInput)
    {
        ChannelMappingTable table ({{"Input 1/2", "A"}, {"Input 3/4", "B"}});
        EXPECT_EQ (table.getNumRows(), 2);
        table.setBounds (0, 0, 359, 316);
        // The list sits 8 pixels inside the table on every side: 359 - 2*8 = 343 wide and 316 -
        // 2*8 = 300 high.
        EXPECT_EQ (table.getTable().getBounds(), juce::Rectangle<int> (8, 8, 343, 300));
        EXPECT_NO_THROW (render (table)); // paints no row beyond what it holds

        table.setRows (computeChannelMapping (0));
        EXPECT_EQ (table.getNumRows(), 9);

        auto& header = table.getTable().getHeader();
        EXPECT_FALSE (header.isPopupMenuActive());
        ASSERT_EQ (header.getNumColumns (true), 2);
        // 171 + 170 = 341, the list's 343 less its outline of one pixel on each side.
        EXPECT_EQ (header.getColumnWidth (1), 171);
        EXPECT_EQ (header.getColumnWidth (2), 170);
        EXPECT_EQ (header.getColumnName (1), "USB input channel");
        EXPECT_EQ (header.getColumnName (2), "Name");
        // 28 of header and nine rows of 30 fill the list inside its outline exactly.
        EXPECT_EQ (table.getTable().getRowHeight(), 30);
        // 28 + 270 + 2 = 300: the header, nine rows of 30, and one pixel of outline above and
        // below.
        EXPECT_EQ (header.getHeight() + 9 * 30 + 2, 300);
    }

    TEST_F (ChannelMappingTest, theHeaderDrawsTheFrameworksLineAfterEachColumnTheLastBesideTheOutline)
    {
        ChannelMappingTable table (computeChannelMapping (0));
        table.setBounds (0, 0, 359, 316);
        const auto image = render (table);
        const auto line = table.findColour (colorid::kColorText);
        /** How many pixels of the outline's colour stand side by side at the table's right edge, on a row y. */
        auto edgeWidth = [&] (int y)
        {
            int width = 0;
            for (int x = 8 + 343 - 1; x > 8 && image.getPixelAt (x, y) == line; --x)
                ++width;
            return width;
        };
        // y = 22 lies in the middle of the 28-pixel header.
        EXPECT_EQ (edgeWidth (8 + 14), 2) << "in the header: its last column's line, then the outline";
        // y = 8 + 28 + 15 = 51 lies in the middle of the first 30-pixel row.
        EXPECT_EQ (edgeWidth (8 + 28 + 15), 1) << "in the first row: the outline alone";
        // x = 179 is the last pixel of column 1: the outline is at 8, and column 1 spans 171
        // pixels from 9 to 179.
        EXPECT_EQ (image.getPixelAt (8 + 1 + 171 - 1, 8 + 14), line) << "the columns stay apart in the header";
    }
} // namespace
} // namespace sorvik::test
