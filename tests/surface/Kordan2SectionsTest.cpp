/*
 * Tests the three panels of the Kordan2 settings window: audio, LEDs and the custom button.
 * Behaviour tests open the settings from a page built in a device mode and change controls. After
 * cycle, they compare the fixture's view of the interface settings and the logged commands. They
 * also check that values poked into the endpoint show back in the controls. Layout tests build a
 * panel on its own, resize it, and check exact bounds, which mostly keep a 20-pixel margin on each
 * side with controls aligned to the right.
 */
#include "Kordan2SettingsFixture.h"

#include "surface/kordan2/Kordan2AudioSettings.h"
#include "surface/kordan2/Kordan2CustomButtonSettings.h"
#include "surface/kordan2/Kordan2LedSettings.h"
#include "surface/kordan2/Kordan2PowerCycleWindow.h"

namespace
{
using namespace kordan2_testing;
using namespace sorvik::component::kordan2;
using Commands = std::vector<std::uint16_t>;
using R = juce::Rectangle<int>;

template <typename Section>
Section& sectionOf (SettingsComponent& s, int index)
{
    // Fetches a panel by index and casts it to its type; these tests use 0 for audio, 1 for LEDs
    // and 2 for the custom button.
    return *dynamic_cast<Section*> (s.sections.getPanel (index));
}

TEST_F (Kordan2Settings, theMacOSSwitchShowsTheDeviceModeAsksForTheOtherOneAndStaysPut)
{
    for (const int mode : {0, 1})
    {
        SCOPED_TRACE (mode);
        buildInMode (mode);
        auto& audio = sectionOf<AudioSettingsComponent> (openSettings(), 0);
        EXPECT_EQ (audio.macOSSwitch.getToggleState(), mode == 1);

        // The click asks for the other mode through a power-cycle window whose message is
        // switchMessage(mode == 0); Cancel later leaves both the toggle and the command log
        // untouched.
        audio.macOSSwitch.triggerClick();
        ASSERT_TRUE (pumpUntil ([] { return findWindow<PowerCycleWindow>() != nullptr; }));
        EXPECT_EQ (audio.macOSSwitch.getToggleState(), mode == 1) << "the switch waits for the restart";
        auto& content = findWindow<PowerCycleWindow>()->getContent();
        EXPECT_EQ (content.getMessageLabel().getText(), AudioSettingsComponent::switchMessage (mode == 0));

        for (int i = 0; i < PowerCycleComponent::waitingTicks; ++i)
            content.timerCallback();
        content.onCancelButtonClicked();
        pumpFor (30);
        cycle();
        EXPECT_EQ (commandsSent(), Commands{}) << "Cancel sends nothing";
        EXPECT_EQ (audio.macOSSwitch.getToggleState(), mode == 1);

        page->StopProcessing();
        page.reset();
    }
}

TEST_F (Kordan2Settings, theAudioControlsWriteTheirPropertiesAndFollowThem)
{
    // These are poked before building so the controls bind to them: mapping 2 shows as Headphones,
    // and source 1 turns the mix switch on.
    pokeSettings ("general/native_vol_mapping", 2);
    pokeSettings ("speaker/source", 1);
    buildInMode (0);
    auto& audio = sectionOf<AudioSettingsComponent> (openSettings(), 0);

    EXPECT_EQ (audio.volumeKeyBox.getText(), "Headphones") << "the interface's own value at binding";
    EXPECT_TRUE (audio.mixSwitch.getToggleState()) << "any speaker source but 0 shows on";
    // Item id 1 is None and writes 0, so the ids run one above the stored value.
    audio.volumeKeyBox.setSelectedId (1, juce::sendNotificationSync); // "None"
    audio.mixSwitch.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! audio.mixSwitch.getToggleState(); }));
    cycle();
    EXPECT_EQ (interfaceSetting ("general/native_vol_mapping"), 0);
    EXPECT_EQ (interfaceSetting ("speaker/source"), 0);

    // A change coming from the interface flips the gain-lock switch within one cycle.
    pokeSettings ("general/gain_lock", 1);
    cycle();
    EXPECT_TRUE (audio.gainLockSwitch.getToggleState());
}

TEST_F (Kordan2Settings, theAudioLayoutFollowsTheWidth)
{
    build();
    AudioSettingsComponent audio (*page);
    const struct
    {
        int width;
        R box, gainSwitch, gainLabel, note, macOSSwitch;
    } cases[] = {
        {400, {280, 0, 100, 27}, {346, 56, 34, 18}, {20, 57, 326, 15}, {20, 72, 360, 15}, {346, 216, 34, 18}},
        {300, {280, 0, 0, 27}, {246, 56, 34, 18}, {20, 57, 226, 15}, {20, 72, 260, 15}, {246, 216, 34, 18}},
        {30, {20, 0, 0, 27}, {3, 56, 34, 18}, {20, 57, 0, 15}, {20, 72, 0, 15}, {3, 216, 34, 18}},
    };
    // At width 400 the box spans 280 to 380, the gain switch sits at 400 - 20 - 34 = 346, and its
    // label fills 20 to 346; narrower widths keep the box's left edge at 280 until its width
    // reaches 0, and at width 30 the label and note also shrink to 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        audio.setSize (c.width, 262);
        EXPECT_EQ (audio.volumeKeyBox.getBounds(), c.box);
        EXPECT_EQ (audio.gainLockSwitch.getBounds(), c.gainSwitch);
        EXPECT_EQ (audio.gainLockLabel.getBounds(), c.gainLabel);
        EXPECT_EQ (audio.gainLockNote.getBounds(), c.note);
        EXPECT_EQ (audio.macOSSwitch.getBounds(), c.macOSSwitch);
        // The headphone label keeps its 30-pixel height at every width.
        EXPECT_EQ (audio.headphoneLabel.getBounds().getHeight(), 30);
    }
}

TEST_F (Kordan2Settings, ledColoursAndBrightnessReachTheInterfaceAndTheResetGoesOnce)
{
    // Brightness 80 shows as Medium, and a red value of 255 in mute slot 0 shows as opaque red.
    pokeSettings ("led/brightness", 80);
    pokeSettings ("led/color/mute/0", 255);
    buildInMode (0);
    auto& leds = sectionOf<LEDsSettingsComponent> (openSettings(), 1);

    EXPECT_EQ (leds.brightnessBox.getText(), "Medium");
    EXPECT_EQ (leds.muteButton.getColor(), juce::Colour (0xFFFF0000));

    // Item id 101 stores 100, one below the id.
    leds.brightnessBox.setSelectedId (101, juce::sendNotificationSync);
    leds.iconsButton.setColor (juce::Colour (0x80123456)); // a pick in the selector, half transparent
    cycle();
    EXPECT_EQ (interfaceSetting ("led/brightness"), 100);
    // The picked 0x80123456 splits into red 0x12, green 0x34 and blue 0x56 in slots 0 to 2, and
    // its alpha 0x80 is not written.
    EXPECT_EQ (interfaceSetting ("led/color/icons/0"), 0x12);
    EXPECT_EQ (interfaceSetting ("led/color/icons/1"), 0x34);
    EXPECT_EQ (interfaceSetting ("led/color/icons/2"), 0x56);

    leds.resetButton.triggerClick();
    // The reset button turns on after the click and off again at the next refresh, and its command
    // goes out once.
    EXPECT_TRUE (pumpUntil ([&] { return leds.resetButton.getToggleState(); }));
    cycle();
    EXPECT_EQ (commandsSent(), Commands{Command::resetLedColors});
    EXPECT_FALSE (leds.resetButton.getToggleState()) << "the next refresh turns it off";
    // After the interface's colours come back and two more cycles pass, the log still holds the
    // single reset.
    pokeSettings ("led/color/icons/0", 255); // the interface's colours come back
    cycle();
    cycle();
    EXPECT_EQ (leds.iconsButton.getColor().getRed(), 255);
    EXPECT_EQ (commandsSent(), Commands{Command::resetLedColors});
}

TEST_F (Kordan2Settings, theLedLayoutRightAlignsTheSwatchesAndTheResetButton)
{
    build();
    LEDsSettingsComponent leds (*page);
    leds.setSize (400, 270);
    // At width 400 the 60-pixel metering swatch ends at 380, and its label fills 20 to 320.
    EXPECT_EQ (leds.brightnessBox.getBounds(), R (280, 0, 100, 27));
    EXPECT_EQ (leds.meteringButton.getBounds(), R (320, 99, 60, 26));
    EXPECT_EQ (leds.meteringLabel.getBounds(), R (20, 97, 300, 30));
    EXPECT_EQ (leds.resetButton.getRight(), 380);
    EXPECT_GE (leds.resetButton.getWidth(), 156) << "at least 140 and the room beside the text";

    leds.setSize (100, 270); // 60 wide inside the margins
    // With 60 pixels between the margins the label gets no width and the swatch starts at x 20.
    EXPECT_EQ (leds.iconsLabel.getWidth(), 0);
    EXPECT_EQ (leds.iconsButton.getX(), 20);
    leds.setSize (80, 270); // narrower: the swatch keeps its width, centred on its slot
    // At width 80 the slot runs from 20 to 60; the 60-pixel swatch, centred on 40, starts at 10.
    EXPECT_EQ (leds.iconsButton.getBounds(), R (10, 69, 60, 26));
}

TEST_F (Kordan2Settings, theCustomButtonRadiosSelectOneActionAndNoneForAnActionWithoutARow)
{
    buildInMode (0);
    auto& custom = sectionOf<CustomSettingsComponent> (openSettings(), 2);
    // Reads the eight radios from top to bottom as a string of 1s and 0s.
    auto selected = [&]
    {
        juce::String on;
        for (const auto& row : custom.rows)
            on << (row.button.getToggleState() ? "1" : "0");
        return on;
    };
    EXPECT_EQ (selected(), "10000000") << "action 0, Show TONVANE";

    const struct
    {
        int row, action;
        const char* shown;
    } clicks[] = {
        {1, 12, "01000000"}, {2, 13, "00100000"}, {7, 14, "00000001"}, {4, 2, "00001000"}, {4, 2, "00001000"}};
    // Rows map to actions 1 to 12, 2 to 13, 7 to 14 and 4 to 2; a second click on row 4 keeps it
    // on, and the interface stores the last action, 2.
    for (const auto& c : clicks)
    {
        custom.rows[(std::size_t)c.row].button.triggerClick();
        pumpUntil ([&] { return selected() == c.shown; });
        EXPECT_EQ (selected(), c.shown);
    }
    cycle();
    EXPECT_EQ (interfaceSetting ("touch/custom_short"), 2);

    // Actions 3, 10 and 15 have no row, so every radio turns off.
    for (const int without : {3, 10, 15})
    {
        pokeSettings ("touch/custom_short", (std::uint8_t)without);
        cycle();
        EXPECT_EQ (selected(), "00000000") << without;
    }
    // Rows 3 and 4 carry the same label.
    EXPECT_EQ (custom.rows[3].label.getText(), custom.rows[4].label.getText());
    EXPECT_EQ (custom.bullets[0].getText(), juce::String::fromUTF8 ("\xe2\x80\xa2  mute headphone, unmute speakers"));
}

TEST_F (Kordan2Settings, theCustomButtonLayoutKeepsTheRadiosAtTheirSize)
{
    build();
    CustomSettingsComponent custom (*page);
    custom.setSize (400, 260);
    // At width 400 each 26-pixel radio ends at 380, which puts it at x 354, and its label fills 20
    // to 354; row 7 lands at y 225, below the bullets.
    EXPECT_EQ (custom.rows[4].button.getBounds(), R (354, 125, 26, 26));
    EXPECT_EQ (custom.rows[4].label.getBounds(), R (20, 125, 334, 25));
    EXPECT_EQ (custom.bullets[3].getBounds(), R (35, 160, 345, 15));
    EXPECT_EQ (custom.rows[7].button.getY(), 225);

    custom.setSize (50, 260); // 10 wide inside the margins
    // At width 50 the slot runs from 20 to 30, so the 26-pixel radio is centred on 25 at x 25 - 13
    // = 12, and the label gets no width.
    EXPECT_EQ (custom.rows[0].button.getBounds(), R (12, 0, 26, 26));
    EXPECT_EQ (custom.rows[0].label.getWidth(), 0);
}
} // namespace
