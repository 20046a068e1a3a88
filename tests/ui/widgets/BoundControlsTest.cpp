// Every bound control of the library on the real Kordan 2 tree: attaching a control to a
// property that holds a value the control cannot show (out of its range, its items, its
// values) leaves the property and the device's desired image exactly as they were.

#include "WidgetTestSupport.h"

#include "tree/Kordan2Fixture.h"
#include "ui/Fonts.h"
#include "ui/widgets/CapsuleSwitch.h"
#include "ui/widgets/CircleRadioButton.h"
#include "ui/widgets/ColourButton.h"
#include "ui/widgets/ComboBox.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/SorvikBitfieldButton.h"
#include "ui/widgets/SorvikToggleButton.h"

namespace sorvik::test
{
namespace
{
    using namespace component;
    namespace K2 = SRK::Kordan2::APIv1;

    class BoundControlsOnKordan2 : public tree_testing::Kordan2Tree
    {
    protected:
        void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
        void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

        std::vector<std::uint8_t> desired() const
        {
            const auto image = device.settings.copy (SRK::Image::desired);
            return {image.data(), image.data() + image.size()};
        }

        /** The values of the properties the controls below are bound to, as texts. */
        juce::StringArray boundValues()
        {
            return {valueOf (id::HardwareBox, id::MixToSpeakers).toString(),
                    valueOf (id::HardwareBox, id::CustomButton).toString(),
                    valueOf (id::Microphone, id::PhantomPower).toString(),
                    valueOf (id::Microphone, id::HighPassFilter).toString(),
                    valueOf (id::HardwareBox, id::LEDBrightness).toString(),
                    valueOf (id::HardwareBox, id::Icons).toString(),
                    valueOf (id::Microphone, id::Volume).toString()};
        }

        TNLookAndFeel lookAndFeel;
        Page page{ref::Path ({id::Main}, false)};
    };

    TEST_F (BoundControlsOnKordan2, AttachingToValuesOutOfTheirRangeWritesNothing)
    {
        pokeSettings ("speaker/source", 9);       // no such output source
        pokeSettings ("touch/custom_short", 200); // no such short-press action
        pokeSettings ("mic/phantom_enabled", 2);  // a switch byte that is neither 0 nor 1
        pokeSettings ("mic/hpf_enabled", 0x80);   // likewise
        pokeSettings ("led/brightness", 250);     // above the 0..100 the setter would clamp to
        pokeSettings ("led/color/icons/0", 0xff); // a colour
        pokeSettings ("mic/gain", 0x7fff);        // far above the 85 dB the setter allows
        refresh();
        const auto before = desired();
        const auto valuesBefore = boundValues();

        const std::vector<co::EnumItem> sources{{0, "Mix not to speakers", {}}, {1, "Mix to speakers", {}}};
        ComboBox source (pathTo ({id::HardwareBox, id::MixToSpeakers}), sources, false);
        EnumCircleRadioButton<K2::CustomButtonShortPress> showApp (pathTo ({id::HardwareBox, id::CustomButton}),
                                                                   K2::CustomButtonShortPress::ShowApplication);
        SorvikToggleButton phantom (pathTo ({id::Microphone, id::PhantomPower}), SorvikTextButton::Standard, "48V",
                                    fonts::Default (12.0f));
        CapsuleToggleButton highPass (pathTo ({id::Microphone, id::HighPassFilter}));
        SorvikBitfieldButton brightBit (pathTo ({id::HardwareBox, id::LEDBrightness}), 4, SorvikTextButton::Standard,
                                        "4", {});
        ColorButton icons (
            pathTo ({id::HardwareBox, id::Icons}),
            [] (const juce::var& v) { return juce::Colour ((juce::uint32) (int)v).withAlpha ((juce::uint8)0xff); },
            [] (const juce::Colour& c) { return juce::var ((int)(c.getARGB() & 0xffffff)); });
        Label gain (pathTo ({id::Microphone, id::Volume}), "gain", {}, juce::Justification::centred,
                    fonts::Default (12.0f), colorid::kColorText);
        juce::Component* controls[] = {&source, &showApp, &phantom, &highPass, &brightBit, &icons, &gain};
        for (auto* control : controls)
            page.addAndMakeVisible (control);

        tree::bindPropertiesToComponents (&page, root.get());

        EXPECT_EQ (source.getSelectedId(), 0);
        EXPECT_FALSE (showApp.getToggleState());
        EXPECT_TRUE (phantom.getToggleState());
        EXPECT_TRUE (highPass.getToggleState());
        EXPECT_FALSE (brightBit.getToggleState()); // 250 = 0b11111010: bit 2 is clear
        EXPECT_EQ (icons.getColor().getRed(), 0xff);
        EXPECT_EQ (gain.getText(), valuesBefore[6]);

        EXPECT_EQ (boundValues(), valuesBefore);
        EXPECT_EQ (desired(), before);

        // The same holds when such values arrive later from the device.
        pokeSettings ("speaker/source", 7);
        pokeSettings ("touch/custom_short", 99);
        pokeSettings ("led/brightness", 251);
        refresh();
        const auto later = desired();
        tree::bindPropertiesToComponents (&page, root.get());
        EXPECT_EQ (desired(), later);
        EXPECT_EQ (source.getSelectedId(), 0);
    }

    TEST_F (BoundControlsOnKordan2, AChoiceListWithNothingChosenNeverWritesMinusOneIntoAnEnumerationByte)
    {
        pokeSettings ("speaker/source", 1);
        refresh();

        const std::vector<co::EnumItem> sources{{0, "Mix not to speakers", {}}, {1, "Mix to speakers", {}}};
        ComboBox source (pathTo ({id::HardwareBox, id::MixToSpeakers}), sources, false);
        page.addAndMakeVisible (source);
        tree::bindPropertiesToComponents (&page, root.get());
        ASSERT_EQ (source.getText(), "Mix to speakers");

        source.setSelectedId (0, juce::sendNotificationSync);
        EXPECT_EQ ((int)valueOf (id::HardwareBox, id::MixToSpeakers), 1);
        EXPECT_EQ (settingsField ("speaker/source"), 1);

        source.setSelectedId (1, juce::sendNotificationSync);
        EXPECT_EQ ((int)valueOf (id::HardwareBox, id::MixToSpeakers), 0);
        EXPECT_EQ (settingsField ("speaker/source"), 0);
    }
} // namespace
} // namespace sorvik::test
