/*
 * Tests the Kordan 2 settings sections for audio, LEDs and the custom button. It checks what their
 * controls show from the interface, what they write to page properties and, on a page tick, to the
 * emulated interface, and how they lay out at several widths. BoundSection puts a section in a
 * holder carrying the HardwareBox identity and binds the page's property tree to it, which is what
 * makes controls follow and write properties. Other tests build a section on its own, for layout
 * and for the macOS switch. Values reach the interface only when page.tick() runs.
 */
#include "Kordan2Rig.h"

#include "surface/kordan2/Kordan2AudioSettings.h"
#include "surface/kordan2/Kordan2CustomButtonSettings.h"
#include "surface/kordan2/Kordan2LedSettings.h"
#include "surface/kordan2/Kordan2PowerCycleWindow.h"

namespace sorvik::test
{
namespace
{
    using namespace component::kordan2;

    /** A section placed on the stand-in page under an identity HardwareBox, bound as the settings window binds it. */
    template <typename Section>
    struct BoundSection
    {
        explicit BoundSection (StandInPage& p)
            : page (p)
        {
            // The holder gets the page as its explicit parent and the section as a child before
            // binding; bindPropertiesToComponents runs last, on the finished holder.
            holder.explicitParent = &page;
            holder.addAndMakeVisible (section);
            holder.setSize (450, 300);
            section.setBounds (0, 0, 450, 300);
            tree::bindPropertiesToComponents (&holder, page.getTreeData().root.get());
        }

        // Carries the HardwareBox identity under which the section's properties are bound.
        struct Holder : juce::Component, ref::ComponentIdentity<ref::Identity>
        {
            Holder()
                : ComponentIdentity (id::HardwareBox, true)
            {
            }
        };

        StandInPage& page;
        Holder holder;
        // Declared after page and holder, so it is built from a page reference that is already
        // set.
        Section section{page};
    };

    class SectionsTest : public ShellTest
    {
    protected:
        void TearDown() override
        {
            // Closes any power-cycle window a test left open before the base teardown runs.
            closeModalWindows();
            ShellTest::TearDown();
        }
    };

    TEST_F (SectionsTest, theMacOSSwitchShowsTheModeTheSwitchAsksForTheOtherOneAndStaysPut)
    {
        for (const int mode : {0, 1})
        {
            SCOPED_TRACE (mode);
            EmulatedKordan2 k2 (mode);
            StandInPage page (k2.device.get());
            AudioSettingsComponent audio (page);
            // In both modes the switch shows on only for mode 1. A click opens the power-cycle
            // window without flipping the switch, and Cancel leaves both the interface and the
            // switch unchanged.
            EXPECT_EQ (audio.macOSSwitch.getToggleState(), mode == 1);

            audio.macOSSwitch.triggerClick();
            // The window is looked up by pumping the loop, because it may not exist yet right
            // after the click.
            ASSERT_TRUE (pumpUntil ([] { return findWindow<PowerCycleWindow>() != nullptr; }));
            EXPECT_EQ (audio.macOSSwitch.getToggleState(), mode == 1) << "the switch waits for the restart";
            const auto& message = findWindow<PowerCycleWindow>()->getContent().getMessageLabel().getText();
            EXPECT_TRUE (message.startsWith (mode == 0 ? "Turning on macOS" : "Turning off macOS")) << message;

            // Cancel: nothing reaches the interface.
            auto* window = findWindow<PowerCycleWindow>();
            // Cancel is only offered once the wait has passed.
            for (int i = 0; i < PowerCycleComponent::waitingTicks; ++i)
                window->getContent().timerCallback();
            window->getContent().onCancelButtonClicked();
            pumpFor (30);
            page.tick();
            EXPECT_EQ (k2.commandWrites.load(), 0);
            EXPECT_EQ (audio.macOSSwitch.getToggleState(), mode == 1);
        }
    }

    TEST_F (SectionsTest, theAudioControlsWriteTheirPropertiesAndFollowThem)
    {
        EmulatedKordan2 k2;
        StandInPage page (k2.device.get());
        BoundSection<AudioSettingsComponent> bound (page);
        auto& audio = bound.section;

        EXPECT_EQ (audio.volumeKeyBox.getText(), "Headphones") << "the interface's own value at binding";
        // Item id 1 is "None", which writes 0 to the property.
        audio.volumeKeyBox.setSelectedId (1, juce::sendNotificationSync); // "None"
        EXPECT_EQ ((int)page.property (id::MasterSliderMap).getValueObject().getValue(), 0);

        EXPECT_TRUE (audio.mixSwitch.getToggleState()) << "any speaker source but 0 shows on";
        // The switch shows on for any nonzero speaker source. Clicking it off and ticking writes 0
        // both as the source and as the native volume mapping.
        audio.mixSwitch.triggerClick();
        pumpFor (20);
        page.tick();
        EXPECT_EQ (k2.iface->settings().speaker.source, 0);
        EXPECT_EQ (k2.iface->settings().general.native_vol_mapping, 0);

        // Setting the property directly shows that the switch follows the property itself, not
        // only the interface.
        page.property (id::ExternalGainControl).getValueObject() = true;
        EXPECT_TRUE (audio.gainLockSwitch.getToggleState());
    }

    TEST_F (SectionsTest, theAudioLayoutFollowsTheWidth)
    {
        EmulatedKordan2 k2;
        StandInPage page (k2.device.get());
        AudioSettingsComponent audio (page);
        using R = juce::Rectangle<int>;
        const struct
        {
            int width;
            R box, gainSwitch, gainLabel, note, macOSSwitch;
        } cases[] = {
            {400, {280, 0, 100, 27}, {346, 56, 34, 18}, {20, 57, 326, 15}, {20, 72, 360, 15}, {346, 216, 34, 18}},
            {300, {280, 0, 0, 27}, {246, 56, 34, 18}, {20, 57, 226, 15}, {20, 72, 260, 15}, {246, 216, 34, 18}},
            {30, {20, 0, 0, 27}, {3, 56, 34, 18}, {20, 57, 0, 15}, {20, 72, 0, 15}, {3, 216, 34, 18}},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.width);
            audio.setSize (c.width, 262);
            EXPECT_EQ (audio.volumeKeyBox.getBounds(), c.box);
            EXPECT_EQ (audio.gainLockSwitch.getBounds(), c.gainSwitch);
            EXPECT_EQ (audio.gainLockLabel.getBounds(), c.gainLabel);
            EXPECT_EQ (audio.gainLockNote.getBounds(), c.note);
            EXPECT_EQ (audio.macOSSwitch.getBounds(), c.macOSSwitch);
            EXPECT_EQ (audio.headphoneLabel.getBounds().getHeight(), 30);
        }
    }

    TEST_F (SectionsTest, ledColoursAndBrightnessGoToTheInterfaceAndResetComesBackOnce)
    {
        EmulatedKordan2 k2;
        StandInPage page (k2.device.get());
        BoundSection<LEDsSettingsComponent> bound (page);
        auto& leds = bound.section;

        EXPECT_EQ (leds.brightnessBox.getText(), "Medium");
        EXPECT_EQ (leds.muteButton.getColor(), juce::Colour (0xFFFF0000)) << "the interface's red";

        // Item id 101 sends brightness 100.
        leds.brightnessBox.setSelectedId (101, juce::sendNotificationSync);
        // Only the three colour bytes after the alpha byte are checked on the interface.
        leds.iconsButton.setColor (juce::Colour (0x80123456)); // a pick in the selector, half transparent
        page.tick();
        const auto sent = k2.iface->settings();
        EXPECT_EQ (sent.led.brightness, 100);
        EXPECT_EQ (sent.led.color.icons[0], 0x12);
        EXPECT_EQ (sent.led.color.icons[1], 0x34);
        EXPECT_EQ (sent.led.color.icons[2], 0x56);

        // The reset button is a toggle. It stays on until a page tick writes the one command and
        // the following refresh turns it off. A further tick reads the interface's own colour back
        // and writes nothing more.
        leds.resetButton.triggerClick();
        pumpFor (20);
        EXPECT_TRUE (leds.resetButton.getToggleState());
        page.tick();
        EXPECT_EQ (k2.commandWrites.load(), 1);
        EXPECT_FALSE (leds.resetButton.getToggleState()) << "the next refresh turns it off";
        page.tick();
        EXPECT_EQ (leds.iconsButton.getColor(), juce::Colour (0xFFFFFFFF)) << "the interface's own colour again";
        EXPECT_EQ (k2.commandWrites.load(), 1);
    }

    TEST_F (SectionsTest, theLedLayoutRightAlignsTheSwatchesAndTheResetButton)
    {
        EmulatedKordan2 k2;
        StandInPage page (k2.device.get());
        LEDsSettingsComponent leds (page);
        leds.setSize (400, 270);
        // Controls right-align to 380 at width 400, leaving 20 px margins on both sides.
        EXPECT_EQ (leds.brightnessBox.getBounds(), juce::Rectangle<int> (280, 0, 100, 27));
        EXPECT_EQ (leds.meteringButton.getBounds(), juce::Rectangle<int> (320, 99, 60, 26));
        EXPECT_EQ (leds.meteringLabel.getBounds(), juce::Rectangle<int> (20, 97, 300, 30));
        EXPECT_EQ (leds.resetButton.getRight(), 380);
        EXPECT_GE (leds.resetButton.getWidth(), 156) << "at least 140 and the room beside the text";

        // Here W is the width minus both 20 px margins. At 100, W = 60 equals the swatch's width,
        // so the label gets 0 and the swatch starts at the margin. At 80, W = 40, and the 60 px
        // swatch is centred: 20 + (40 - 60) / 2 = 10.
        leds.setSize (100, 270); // W = 60
        EXPECT_EQ (leds.iconsLabel.getWidth(), 0);
        EXPECT_EQ (leds.iconsButton.getX(), 20);
        leds.setSize (80, 270); // W = 40: the swatch keeps its width, centred on its slot
        EXPECT_EQ (leds.iconsButton.getBounds(), juce::Rectangle<int> (10, 69, 60, 26));
    }

    TEST_F (SectionsTest, theCustomButtonRadiosSelectOneActionAndShowNoneForAnActionWithoutARow)
    {
        EmulatedKordan2 k2;
        StandInPage page (k2.device.get());
        BoundSection<CustomSettingsComponent> bound (page);
        auto& custom = bound.section;
        // Returns one character per row, 1 for a selected radio, so each expected string shows the
        // row an action maps to.
        auto selected = [&]
        {
            juce::String on;
            for (const auto& row : custom.rows)
                on << (row.button.getToggleState() ? "1" : "0");
            return on;
        };
        EXPECT_EQ (selected(), "10000000") << "the interface starts on Show TONVANE";

        const struct
        {
            int row;
            int action;
            const char* shown;
        } clicks[] = {
            {1, 12, "01000000"}, {2, 13, "00100000"}, {7, 14, "00000001"}, {4, 2, "00001000"}, {4, 2, "00001000"}};
        for (const auto& c : clicks)
        {
            custom.rows[(std::size_t)c.row].button.triggerClick();
            pumpFor (10);
            EXPECT_EQ (selected(), c.shown);
            EXPECT_EQ ((int)page.property (id::CustomButton).getValueObject().getValue(), c.action);
        }
        page.tick();
        // Only the action in force at the tick reaches the interface.
        EXPECT_EQ (k2.iface->settings().touch.custom_short, 2);

        // Actions with no row leave every radio off instead of keeping the previous one.
        for (const int without : {3, 10, 15})
        {
            page.property (id::CustomButton).getValueObject() = without;
            EXPECT_EQ (selected(), "00000000") << without;
        }

        EXPECT_EQ (custom.rows[3].label.getText(), custom.rows[4].label.getText());
        EXPECT_EQ (custom.bullets[0].getText(),
                   juce::String::fromUTF8 ("\xe2\x80\xa2  mute headphone, unmute speakers"));
    }

    TEST_F (SectionsTest, theCustomButtonLayoutKeepsTheRadiosAtTheirSize)
    {
        EmulatedKordan2 k2;
        StandInPage page (k2.device.get());
        CustomSettingsComponent custom (page);
        custom.setSize (400, 260);
        // At width 400 the 26 px radio sits at 380 - 26 = 354, and its label fills x 20 to 354.
        // The bullets are indented 15 further, to x 35.
        EXPECT_EQ (custom.rows[4].button.getBounds(), juce::Rectangle<int> (354, 125, 26, 26));
        EXPECT_EQ (custom.rows[4].label.getBounds(), juce::Rectangle<int> (20, 125, 334, 25));
        EXPECT_EQ (custom.bullets[3].getBounds(), juce::Rectangle<int> (35, 160, 345, 15));
        EXPECT_EQ (custom.rows[7].button.getY(), 225);

        // The radio keeps its 26 px and is centred on W = 10: 20 + (10 - 26) / 2 = 12. The label's
        // width goes to 0.
        custom.setSize (50, 260); // W = 10
        EXPECT_EQ (custom.rows[0].button.getBounds(), juce::Rectangle<int> (12, 0, 26, 26));
        EXPECT_EQ (custom.rows[0].label.getWidth(), 0);
    }
} // namespace
} // namespace sorvik::test
