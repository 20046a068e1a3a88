// Every bound control of the library on the real Kordan 2 and Kordan 6 trees: attaching a
// control to a property that holds a value the control cannot show (out of its range, its
// items, its values) leaves the property and the device's desired image exactly as they were.

#include "WidgetTestSupport.h"

#include "tree/Binding.h"
#include "tree/Kordan2Fixture.h"
#include "tree/Kordan6Rig.h"
#include "ui/Fonts.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/CapsuleSwitch.h"
#include "ui/widgets/CircleRadioButton.h"
#include "ui/widgets/ClipMark.h"
#include "ui/widgets/ColourButton.h"
#include "ui/widgets/ComboBox.h"
#include "ui/widgets/HackyKnob.h"
#include "ui/widgets/InvisibleVertSlider.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Meter.h"
#include "ui/widgets/RotaryMeter.h"
#include "ui/widgets/SorvikBitfieldButton.h"
#include "ui/widgets/SorvikToggleButton.h"
#include "ui/widgets/VertSlider.h"

namespace sorvik::test
{
namespace
{
    using namespace component;
    namespace K2 = SRK::Kordan2::APIv1;

    // Kordan 2 fixture that installs the application's look and feel for the length of each test
    // and gives the controls a page at Main to bind under.
    class BoundControlsOnKordan2 : public tree_testing::Kordan2Tree
    {
    protected:
        // SetUp and TearDown pair up: the default look and feel is set before each test body and
        // cleared after it, so the default is not left pointing at this member once the fixture is
        // gone.
        void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
        void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

        // Copies the settings message's desired image into a plain byte vector, so two snapshots
        // compare byte for byte with EXPECT_EQ.
        std::vector<std::uint8_t> desired() const
        {
            const auto image = device.settings.copy (SRK::Image::desired);
            return {image.data(), image.data() + image.size()};
        }

        /** The values of the properties the controls below are bound to, as texts. */
        juce::StringArray boundValues()
        {
            // The seven entries follow the order of the controls array in the first test; entry 6,
            // the microphone volume, is the text the label must show.
            return {valueOf (id::HardwareBox, id::MixToSpeakers).toString(),
                    valueOf (id::HardwareBox, id::CustomButton).toString(),
                    valueOf (id::Microphone, id::PhantomPower).toString(),
                    valueOf (id::Microphone, id::HighPassFilter).toString(),
                    valueOf (id::HardwareBox, id::LEDBrightness).toString(),
                    valueOf (id::HardwareBox, id::Icons).toString(),
                    valueOf (id::Microphone, id::Volume).toString()};
        }

        TNLookAndFeel lookAndFeel;
        // Every control is added to this page, and binding starts from it.
        Page page{ref::Path ({id::Main}, false)};
    };

    TEST_F (BoundControlsOnKordan2, AttachingToValuesOutOfTheirRangeWritesNothing)
    {
        // Raw fields are poked into the device's settings and refresh pulls them into the tree, so
        // the tree holds values no control can show before any control exists.
        pokeSettings ("speaker/source", 9);       // no such output source
        pokeSettings ("touch/custom_short", 200); // no such short-press action
        pokeSettings ("mic/phantom_enabled", 2);  // a switch byte that is neither 0 nor 1
        pokeSettings ("mic/hpf_enabled", 0x80);   // likewise
        pokeSettings ("led/brightness", 250);     // above the 0..100 the setter would clamp to
        pokeSettings ("led/color/icons/0", 0xff); // a colour
        pokeSettings ("mic/gain", 0x7fff);        // far above the 85 dB the setter allows
        refresh();
        // Both baselines are taken after the pull: the desired image and the bound properties as
        // text.
        const auto before = desired();
        const auto valuesBefore = boundValues();

        const std::vector<co::EnumItem> sources{{0, "Mix not to speakers", {}}, {1, "Mix to speakers", {}}};
        // The combo box lists only the two sources; the held 9 matches neither item.
        ComboBox source (pathTo ({id::HardwareBox, id::MixToSpeakers}), sources, false);
        // The radio button stands for the ShowApplication action; the held 200 is another value,
        // so the button is expected off.
        EnumCircleRadioButton<K2::CustomButtonShortPress> showApp (pathTo ({id::HardwareBox, id::CustomButton}),
                                                                   K2::CustomButtonShortPress::ShowApplication);
        SorvikToggleButton phantom (pathTo ({id::Microphone, id::PhantomPower}), SorvikTextButton::Standard, "48V",
                                    fonts::Default (12.0f));
        CapsuleToggleButton highPass (pathTo ({id::Microphone, id::HighPassFilter}));
        // The 4 given here is the brightness bit this button follows; the expectation below reads
        // it as bit 2.
        SorvikBitfieldButton brightBit (pathTo ({id::HardwareBox, id::LEDBrightness}), 4, SorvikTextButton::Standard,
                                        "4", {});
        // Reading makes the held number an opaque colour; writing keeps only the low 24 bits,
        // dropping the alpha.
        ColorButton icons (
            pathTo ({id::HardwareBox, id::Icons}),
            [] (const juce::var& v) { return juce::Colour ((juce::uint32) (int)v).withAlpha ((juce::uint8)0xff); },
            [] (const juce::Colour& c) { return juce::var ((int)(c.getARGB() & 0xffffff)); });
        Label gain (pathTo ({id::Microphone, id::Volume}), "gain", {}, juce::Justification::centred,
                    fonts::Default (12.0f), colorid::kColorText);
        juce::Component* controls[] = {&source, &showApp, &phantom, &highPass, &brightBit, &icons, &gain};
        // All seven sit directly on the page, so the one bind call below reaches each of them.
        for (auto* control : controls)
            page.addAndMakeVisible (control);

        tree::bindPropertiesToComponents (&page, root.get());

        // Id 0 is the combo box's nothing-chosen state, since no item matches 9.
        EXPECT_EQ (source.getSelectedId(), 0);
        EXPECT_FALSE (showApp.getToggleState());
        // Both switch bytes, 2 and 0x80, are non-zero and show on.
        EXPECT_TRUE (phantom.getToggleState());
        EXPECT_TRUE (highPass.getToggleState());
        EXPECT_FALSE (brightBit.getToggleState()); // 250 = 0b11111010: bit 2 is clear
        EXPECT_EQ (icons.getColor().getRed(), 0xff);
        EXPECT_EQ (gain.getText(), valuesBefore[6]);

        // Texts and bytes still match the baselines: binding showed the values without writing any
        // of them back.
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

    // The combo box first shows an item that exists, then is driven to id 0 and to id 1 as a
    // user's choice would be.
    TEST_F (BoundControlsOnKordan2, AChoiceListWithNothingChosenNeverWritesMinusOneIntoAnEnumerationByte)
    {
        pokeSettings ("speaker/source", 1);
        refresh();

        const std::vector<co::EnumItem> sources{{0, "Mix not to speakers", {}}, {1, "Mix to speakers", {}}};
        ComboBox source (pathTo ({id::HardwareBox, id::MixToSpeakers}), sources, false);
        page.addAndMakeVisible (source);
        tree::bindPropertiesToComponents (&page, root.get());
        // An assertion, since the rest means nothing if binding did not select the item for value
        // 1.
        ASSERT_EQ (source.getText(), "Mix to speakers");

        // Id 0 clears the selection; the property and the settings byte must keep 1 rather than
        // take -1 from the empty choice.
        source.setSelectedId (0, juce::sendNotificationSync);
        EXPECT_EQ ((int)valueOf (id::HardwareBox, id::MixToSpeakers), 1);
        EXPECT_EQ (settingsField ("speaker/source"), 1);

        // Id 1 picks the first item, whose value is 0, so both the property and the byte become 0:
        // a real choice is written.
        source.setSelectedId (1, juce::sendNotificationSync);
        EXPECT_EQ ((int)valueOf (id::HardwareBox, id::MixToSpeakers), 0);
        EXPECT_EQ (settingsField ("speaker/source"), 0);
    }

    // The same on the Kordan 6 tree for the knobs, faders, meters, clip marks and picture buttons.
    using tree_testing::Msg;

    /** The strip of input 1, placed at Main/Input1 as the page places it. */
    struct Strip : juce::Component, ref::ComponentIdentity<>
    {
        // The identity at Main/Input1 lets the controls' relative paths, like Compressor/Ratio,
        // land on Input1/Compressor/Ratio from the held table.
        Strip()
            : ComponentIdentity (ref::Path ({id::Main, id::Input1}, false))
        {
        }

        // Adds and shows a control, keeps it alive in the list and returns it by its own type; the
        // reference is taken before the pointer is moved.
        template <typename Control>
        Control& add (std::unique_ptr<Control> control)
        {
            auto& ref = *control;
            addAndMakeVisible (ref);
            // The list position is the index read back later: 0 volume knob, 1 ratio knob, 6
            // compressor switch.
            controls.push_back (std::move (control));
            return ref;
        }

        std::vector<std::unique_ptr<juce::Component>> controls;
    };

    // One path per text, split at each slash into identifier elements in order.
    ref::Paths pathsOf (std::initializer_list<juce::String> texts)
    {
        ref::Paths paths;
        for (const auto& text : texts)
        {
            ref::Path path;
            for (const auto& part : juce::StringArray::fromTokens (text, "/", {}))
                path.elements.push_back ({juce::Identifier (part)});
            paths.push_back (path);
        }
        return paths;
    }

    struct BoundControlsOnKordan6 : UiTest, tree_testing::Kordan6Rig
    {
        // Settings, mixer and processor images together, so any write shows as a difference.
        std::vector<std::vector<std::uint8_t>> images()
        {
            return {desired (Msg::settings), desired (Msg::mixer), desired (Msg::processor)};
        }
    };

    TEST_F (BoundControlsOnKordan6, AttachingKnobsFadersMetersAndButtonsToValuesOutOfTheirRangeWritesNothing)
    {
        const std::pair<const char*, juce::var> held[] = {
            {"Input1/Volume", 30.0},           // the knob below covers 0..10
            {"Input1/Compressor/Ratio", 40.0}, // the decoupled ratio knob covers 1..20
            {"Input1/FaderMixA", 6.0},         // the faders end at 0
            {"Input1/FaderMixB", -70.0},       // and start at -60
            {"Input1/MixABLinked", true},
            {"Input1/Compressor/Threshold", -0.5}, // the threshold handle ends at -1
            {"Input1/Compressor/Active", false},
        };
        // The values go into the tree first; the images and values captured next are the baseline.
        for (const auto& [path, value] : held)
            set (path, value);
        const auto before = images();
        std::vector<juce::var> values;
        for (const auto& [path, value] : held)
            values.push_back (valueOf (path));

        Strip strip;
        strip.add (std::make_unique<Knob> (ControlId::none, pathsOf ({"Volume"}), MultiRes(), 0.0, 10.0, 27.0f, 2.7f,
                                           true, fonts::Default (13.0f), Knob::Formatter(), "dB",
                                           Knob::ValueMapping()));
        auto ratio = std::make_unique<HackyKnob> (ControlId::none, pathsOf ({"Compressor/Ratio"}), MultiRes(), 1.0,
                                                  20.0, 33.0f, 2.7f, true, fonts::Default (16.0f), Knob::Formatter(),
                                                  ":1", Knob::ValueMapping());
        // Decoupled before binding, so the bound knob is the 1..20 one that the held 40 exceeds.
        ratio->decoupled = true;
        strip.add (std::move (ratio));
        auto& link =
            strip.add (std::make_unique<Button> (ControlId::none, pathsOf ({"MixABLinked"}), Button::ImageSet{}, true,
                                                 false, "", Button::TextColorIds{}, juce::Font(), 0));
        VertSlider* mixB = nullptr;
        // The faders share the link button and bind three paths each; the second is also handed
        // the first as its partner.
        auto& mixA = strip.add (std::make_unique<VertSlider> (pathsOf ({"FaderMixA", "FaderMixB", "MixABLinked"}), 0.0,
                                                              VertSlider::ImageSet{}, VertSlider::ImageSet{},
                                                              VertSlider::TripleSet{}, nullptr, &link, nullptr));
        mixB = &strip.add (std::make_unique<VertSlider> (pathsOf ({"FaderMixB", "FaderMixA", "MixABLinked"}), 0.0,
                                                         VertSlider::ImageSet{}, VertSlider::ImageSet{},
                                                         VertSlider::TripleSet{}, &mixA, &link, nullptr));
        strip.add (std::make_unique<InvisibleVertSlider> (pathsOf ({"Compressor/Threshold"}), nullptr, MultiRes()));
        strip.add (std::make_unique<Button> (ControlId::none, pathsOf ({"Compressor/Active"}), Button::ImageSet{}, true,
                                             true, "", Button::TextColorIds{}, juce::Font(), 0));
        strip.add (std::make_unique<Meter> (pathsOf ({"Level"}), Meter::ImageSet{}, nullptr, false));
        strip.add (std::make_unique<RotaryMeter> (ref::Path ("Level", true), -60.0f, 0.0f, colorid::kColorAccent, 35.5f,
                                                  3.0f, -141.0f, 141.0f, false));
        strip.add (std::make_unique<ClipMark> (ref::Path ("Clipping", true)));
        for (auto& c : strip.controls)
            c->setSize (40, 160);

        tree::bindPropertiesToComponents (&strip, root.get());

        EXPECT_EQ (images(), before);
        // The streamed path names the property in a failure message.
        for (std::size_t i = 0; i < std::size (held); ++i)
            EXPECT_EQ (valueOf (held[i].first), values[i]) << held[i].first;

        // What was bound shows the values as they are.
        EXPECT_EQ (dynamic_cast<Knob&> (*strip.controls[0]).getShownValue(), 30.0);
        // The controls show the held values even past their ranges: 40 on 1..20, and 6 and -70
        // beyond the faders' -60..0.
        EXPECT_EQ (dynamic_cast<HackyKnob&> (*strip.controls[1]).getShownValue(), 40.0);
        EXPECT_EQ (mixA.getShownValue(), 6.0);
        EXPECT_EQ (mixB->getShownValue(), -70.0);
        EXPECT_TRUE (dynamic_cast<Button&> (*strip.controls[6]).getToggleState()); // inverted: on while false

        // A pull of the device's own values changes nothing either.
        refresh();
        // After refresh re-pulls the device's values, the images still equal the baseline.
        EXPECT_EQ (images(), before);
    }
} // namespace
} // namespace sorvik::test
