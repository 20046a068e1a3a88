/*
 * Tests the general settings section of the interface: two lists, the mobile streaming switch, and
 * the Input 1/2 override, which is a switch over a source box. open builds the section and the
 * mapping beside it, then binds both to the emulated tree, so every control writes its own
 * HardwareBox property. Input12Source 0 means no override. Switching off writes 0 but keeps the
 * last source in view under a cover, and switching on writes it back, with Mix A (4) as the
 * default for each new window. The last test pins the layout in a wide section and a narrow one.
 */
#include "Kordan6SettingsRig.h"

#include "surface/kordan6/ChannelMapping.h"
#include "surface/kordan6/GeneralSettings.h"
#include "tree/Binding.h"

namespace sorvik::test
{
namespace
{
    using component::kordan6::GeneralSettingsComponent;
    using component::kordan6::MappingInfoComponent;
    using Items = std::vector<std::pair<int, juce::String>>;

    Items valuesAndTexts (const std::vector<co::EnumItem>& items)
    {
        Items result;
        for (const auto& item : items)
            result.emplace_back (item.value, item.text);
        return result;
    }

    Items shownItems (const juce::ComboBox& box)
    {
        Items result;
        for (int i = 0; i < box.getNumItems(); ++i)
            result.emplace_back (box.getItemId (i) - 1, box.getItemText (i));
        return result;
    }

    /** Clicks a button as the user would and lets the click arrive. */
    void click (juce::Button& button)
    {
        button.triggerClick();
        // The click is delivered asynchronously, so the message loop runs for 30 ms to let it
        // arrive.
        pumpFor (std::chrono::milliseconds (30));
    }

    class GeneralSettingsTest : public SettingsTest
    {
    protected:
        tree_testing::Kordan6Rig rig;
        FakeKordan6Page page{&rig.device, rig.root.get()};
        HardwareBoxHolder box;
        std::unique_ptr<GeneralSettingsComponent> general;
        std::unique_ptr<MappingInfoComponent> mapping;

        GeneralSettingsTest() { page.addAndMakeVisible (box); }

        /** Opens the section (and the mapping beside it) as a settings window would: built, then bound. */
        GeneralSettingsComponent& open()
        {
            general = std::make_unique<GeneralSettingsComponent> (page);
            mapping = std::make_unique<MappingInfoComponent> (page);
            box.addAndMakeVisible (*general);
            box.addAndMakeVisible (*mapping);
            tree::bindPropertiesToComponents (&page, rig.root.get());
            return *general;
        }

        int input12Source() { return rig.valueOf ("HardwareBox/Input12Source"); }

        bool overrideShownOn() const
        {
            const bool on = general->overwriteInput12Button.getToggleState();
            // The cover over the source box is visible exactly when the switch is off, and every
            // check of the switch also checks that rule.
            EXPECT_EQ (general->input12SourceOverlay.isVisible(), ! on) << "the cover shows exactly while off";
            return on;
        }

        /** What the source box shows: its item, or its text for no item. */
        juce::String sourceShown() const
        {
            const auto& box = *general->input12SourceComboBox;
            // Selected id 0 means no item is chosen, and the placeholder text shows instead.
            return box.getSelectedId() != 0 ? box.getText() : box.getTextWhenNothingSelected();
        }
    };

    TEST_F (GeneralSettingsTest, theListsCarryTheInterfacesValuesInTheirOrder)
    {
        EXPECT_EQ (valuesAndTexts (co::getMasterSliderMappings()),
                   (Items{{0, "None"}, {1, "Speakers"}, {2, "Headphone 1"}, {4, "Headphone 2"}}));
        // The list order, not the values, fixes the display order: Low carries 1 but comes first.
        EXPECT_EQ (valuesAndTexts (co::getLEDBrightnesses()), (Items{{1, "Low"}, {0, "Medium"}, {2, "High"}}));

        channelNames().setValue ("Main.AuxIn.Name", "Guitar");
        // A name stored empty falls back to the default, here Mix B.
        channelNames().setValue ("Main.MixerB.Name", ""); // stored empty: no name
        // The loopbacks have no name path: they share the key "ChannelNames." itself.
        settings::UserSettings::getInstance()->getUserSettings()->setValue ("ChannelNames.", "Studio");
        auto& section = open();
        // Ids minus one give the Input12Source values 1 to 7. Value 0 has no item, because 0 is
        // the switch's off state.
        EXPECT_EQ (shownItems (*section.input12SourceComboBox), (Items{{1, "Guitar"},
                                                                       {2, "Mobile in"},
                                                                       {3, "Studio"},
                                                                       {4, "Mix A"},
                                                                       {5, "Mix B"},
                                                                       {6, "Studio"},
                                                                       {7, "Studio"}}));
        EXPECT_EQ (shownItems (section.ledBrightnessComboBox), (Items{{1, "Low"}, {0, "Medium"}, {2, "High"}}))
            << "shown from top to bottom in list order, whatever the values";
    }

    TEST_F (GeneralSettingsTest, eachControlWritesItsOwnProperty)
    {
        // No item carries 3, so the box shows no selection and empty text rather than a wrong
        // item.
        rig.set ("HardwareBox/MasterSliderMap", 3); // a value no item carries
        auto& section = open();
        EXPECT_EQ (section.masterSliderMapComboBox.getSelectedId(), 0);
        EXPECT_EQ (section.masterSliderMapComboBox.getText(), "");

        // The id is the value plus one, so id 5 writes MasterSliderMap 4.
        section.masterSliderMapComboBox.setSelectedId (4 + 1, juce::sendNotificationSync); // "Headphone 2"
        EXPECT_EQ ((int)rig.valueOf ("HardwareBox/MasterSliderMap"), 4);
        section.ledBrightnessComboBox.setSelectedId (0 + 1, juce::sendNotificationSync); // "Medium"
        EXPECT_EQ ((int)rig.valueOf ("HardwareBox/LEDBrightness"), 0);

        const bool before = rig.valueOf ("HardwareBox/MobileStreamingMode");
        click (section.mobileStreamingModeButton);
        EXPECT_EQ ((bool)rig.valueOf ("HardwareBox/MobileStreamingMode"), ! before);
    }

    TEST_F (GeneralSettingsTest, theOverrideRemembersTheSourceInUse)
    {
        // Opened with the override off: nothing chosen under the cover, Mix A waits to be written.
        rig.set ("HardwareBox/Input12Source", 0);
        open();
        EXPECT_FALSE (overrideShownOn());
        EXPECT_EQ (sourceShown(), " - - - ");

        click (general->overwriteInput12Button);
        // With no earlier source, switching on writes Mix A (4).
        EXPECT_EQ (input12Source(), 4);
        EXPECT_TRUE (overrideShownOn());
        EXPECT_EQ (sourceShown(), "Mix A");
        EXPECT_EQ (mapping->getMapping()[0].second, "Mix A") << "the mapping follows the same write";

        // A source chosen while on is the one switching off and on again restores.
        general->input12SourceComboBox->setSelectedId (5 + 1, juce::sendNotificationSync);
        EXPECT_EQ (input12Source(), 5);
        click (general->overwriteInput12Button);
        // Switching off writes 0, but the box keeps showing Mix B.
        EXPECT_EQ (input12Source(), 0);
        EXPECT_FALSE (overrideShownOn());
        EXPECT_EQ (sourceShown(), "Mix B") << "the last source stays in view under the cover";
        // Five refresh periods let the write reach the interface and its 0 come back, and
        // pumpMessages then runs anything the answer posted.
        for (int period = 0; period < 5; ++period)
            rig.refresh(); // the write goes out and the interface's 0 comes back
        pumpMessages();    // and what the answer posts
        EXPECT_FALSE (overrideShownOn());
        EXPECT_EQ (sourceShown(), "Mix B") << "and stays once the interface answers";
        click (general->overwriteInput12Button);
        // Switching on restores the 5 chosen while it was on.
        EXPECT_EQ (input12Source(), 5);
    }

    TEST_F (GeneralSettingsTest, anOverrideFoundOnOpeningIsShownAndKept)
    {
        rig.set ("HardwareBox/Input12Source", 6);
        open();
        EXPECT_TRUE (overrideShownOn());
        EXPECT_EQ (sourceShown(), "Loopback2");

        click (general->overwriteInput12Button);
        // The source found at opening is the one switching on restores.
        EXPECT_EQ (input12Source(), 0);
        EXPECT_EQ (sourceShown(), "Loopback2");
        click (general->overwriteInput12Button);
        EXPECT_EQ (input12Source(), 6);
    }

    TEST_F (GeneralSettingsTest, switchedOffByAClickTheBoxKeepsItsSourceThroughWhatTheInterfaceReportsAfter)
    {
        rig.set ("HardwareBox/Input12Source", 6);
        rig.refresh();
        open();
        ASSERT_EQ (sourceShown(), "Loopback2");

        click (general->overwriteInput12Button);
        EXPECT_EQ (input12Source(), 0);
        EXPECT_EQ (sourceShown(), "Loopback2");
        // Pulling values before the write has gone out still reads 6. The box must not treat that
        // stale value as a new choice.
        rig.root->pullValues(); // before the write has gone out: the interface still reports 6
        EXPECT_EQ (sourceShown(), "Loopback2");
        rig.refresh(); // the 0 reaches the interface and comes back
        EXPECT_EQ (input12Source(), 0);
        EXPECT_EQ (sourceShown(), "Loopback2") << "under the cover, the source in use before";
        EXPECT_EQ (general->input12SourceComboBox->getSelectedId(), 6 + 1) << "as its item, drawn as it was";
        EXPECT_FALSE (overrideShownOn());

        // Another source chosen elsewhere, then 0: that one went, and nothing is kept in view.
        rig.set ("HardwareBox/Input12Source", 5);
        EXPECT_EQ (sourceShown(), "Mix B");
        rig.set ("HardwareBox/Input12Source", 0);
        EXPECT_EQ (sourceShown(), " - - - ");
        click (general->overwriteInput12Button);
        EXPECT_EQ (input12Source(), 5);
    }

    TEST_F (GeneralSettingsTest, theSwitchFollowsInput12SourceChangedByAnotherRoute)
    {
        rig.set ("HardwareBox/Input12Source", 0);
        open();

        rig.set ("HardwareBox/Input12Source", 7);
        EXPECT_TRUE (overrideShownOn());
        EXPECT_EQ (sourceShown(), "Loopback3");

        rig.set ("HardwareBox/Input12Source", 0);
        // The switch follows a 0 that came from elsewhere, as well as its own clicks.
        EXPECT_FALSE (overrideShownOn()) << "a switch showing on over a source of 0 would lie";
        EXPECT_EQ (sourceShown(), " - - - ") << "the box follows its own value";

        // Switching on restores the last source that was in use, never 0.
        click (general->overwriteInput12Button);
        EXPECT_EQ (input12Source(), 7);
        EXPECT_TRUE (overrideShownOn());
    }

    TEST_F (GeneralSettingsTest, everySettingsWindowStartsWithMixAAsTheSourceToBringBack)
    {
        rig.set ("HardwareBox/Input12Source", 0);
        open();
        click (general->overwriteInput12Button);
        general->input12SourceComboBox->setSelectedId (5 + 1, juce::sendNotificationSync); // "Mix B"
        click (general->overwriteInput12Button);
        ASSERT_EQ (input12Source(), 0);
        // Destroying the section ends the window. The remembered source lives only in that
        // window's section.
        general.reset(); // the window is closed
        mapping.reset();
        for (int period = 0; period < 5; ++period)
            rig.refresh();

        open();
        EXPECT_FALSE (overrideShownOn());
        EXPECT_EQ (sourceShown(), " - - - ") << "no source is kept from the window before";
        click (general->overwriteInput12Button);
        // A new window forgets Mix B and restores the default, Mix A (4).
        EXPECT_EQ (input12Source(), 4);
        EXPECT_EQ (sourceShown(), "Mix A");

        // A value that no item carries shows as nothing chosen.
        rig.set ("HardwareBox/Input12Source", 99);
        EXPECT_EQ (sourceShown(), " - - - ");
    }

    TEST_F (GeneralSettingsTest, theSwitchesStayFlushRightAndKeepTheirSizeInANarrowSection)
    {
        auto& section = open();
        section.setSize (400, 200);
        EXPECT_EQ (section.masterSliderMapLabel.getBounds(), juce::Rectangle<int> (20, 0, 240, 27));
        // In a width of 400, the label runs from 20 to 260 and the box from 260 to 380, leaving a
        // margin of 20 on the right.
        EXPECT_EQ (section.masterSliderMapComboBox.getBounds(), juce::Rectangle<int> (260, 0, 120, 27));
        // 346 + 34 = 380: the switches keep their 34 by 18 size and end flush with the box.
        EXPECT_EQ (section.mobileStreamingModeButton.getBounds(), juce::Rectangle<int> (346, 85, 34, 18));
        EXPECT_EQ (section.overwriteInput12Button.getBounds(), juce::Rectangle<int> (346, 130, 34, 18));
        EXPECT_EQ (section.input12SourceOverlay.getBounds(), section.input12SourceComboBox->getBounds());
        EXPECT_EQ (section.hintLabel3.getBounds(), juce::Rectangle<int> (20, 176, 360, 15));

        section.setSize (60, 200); // a content column of 20, narrower than a switch
        // The content column spans 20 to 40. The 34-wide switch is centred on its middle at 30, so
        // it starts at 30 - 17 = 13, and the label beside it gets no width.
        EXPECT_EQ (section.overwriteInput12Button.getBounds(), juce::Rectangle<int> (13, 130, 34, 18));
        EXPECT_EQ (section.overwriteInput12Label.getWidth(), 0);
    }
} // namespace
} // namespace sorvik::test
