// Every bound control of the library, bound to a Kordan 6 tree whose properties hold
// values outside the controls' ranges: binding writes nothing back, so neither the
// properties nor the device's desired images change.

#include "WidgetTestSupport.h"

#include "tree/Binding.h"
#include "tree/Kordan6Rig.h"
#include "ui/Fonts.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ClipMark.h"
#include "ui/widgets/HackyKnob.h"
#include "ui/widgets/InvisibleVertSlider.h"
#include "ui/widgets/Meter.h"
#include "ui/widgets/RotaryMeter.h"
#include "ui/widgets/VertSlider.h"

namespace sorvik::test
{
namespace
{
    using namespace sorvik::component;
    using tree_testing::Msg;

    /** The strip of input 1, placed at Main/Input1 as the page places it. */
    struct Strip : juce::Component, ref::ComponentIdentity<>
    {
        // The identity places the strip at Main/Input1, so the relative paths its controls carry,
        // such as Volume, resolve to the tree's Input1/Volume and the other entries of the held
        // table below.
        Strip()
            : ComponentIdentity (ref::Path ({id::Main, id::Input1}, false))
        {
        }

        // Takes ownership of a control, shows it in the strip and hands back a reference of the
        // control's own type, so the test can keep using it, as the faders use the link button.
        template <typename Control>
        Control& add (std::unique_ptr<Control> control)
        {
            // The reference is taken before the pointer is moved into the list, which leaves the
            // moved-from pointer empty.
            auto& ref = *control;
            addAndMakeVisible (ref);
            // The order of insertion is the index the test reads back later: 0 is the volume knob,
            // 1 the ratio knob, 6 the compressor switch.
            controls.push_back (std::move (control));
            return ref;
        }

        std::vector<std::unique_ptr<juce::Component>> controls;
    };

    // Turns each slash-separated text into one path whose elements are its parts, in order;
    // "Compressor/Ratio" becomes two elements, Compressor then Ratio.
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

    struct BoundControlTest : UiTest, tree_testing::Kordan6Rig
    {
        // Takes the desired images of all three messages, so a write through any part of the tree
        // shows up as a difference.
        std::vector<std::vector<std::uint8_t>> images()
        {
            return {desired (Msg::settings), desired (Msg::mixer), desired (Msg::processor)};
        }
    };

    TEST_F (BoundControlTest, bindingToOutOfRangeValuesChangesNeitherTheTreeNorTheDevice)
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
        // The values are stored before any control exists, and the images and values taken right
        // after are the baseline every expectation compares against.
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
        // Set before binding, so binding meets the knob in its decoupled form, whose 1..20 range
        // the held 40 exceeds.
        ratio->decoupled = true;
        strip.add (std::move (ratio));
        auto& link =
            strip.add (std::make_unique<Button> (ControlId::none, pathsOf ({"MixABLinked"}), Button::ImageSet{}, true,
                                                 false, "", Button::TextColorIds{}, juce::Font(), 0));
        VertSlider* mixB = nullptr;
        // Each fader is bound to its own level, its partner's and the link flag; the second fader
        // also gets a pointer to the first, and both get the link button.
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
        // Every control gets the same non-empty size before binding.
        for (auto& c : strip.controls)
            c->setSize (40, 160);

        // Binding walks the strip and attaches each control to its properties under Main/Input1;
        // this is the step that must leave the tree and the images untouched.
        tree::bindPropertiesToComponents (&strip, root.get());

        EXPECT_EQ (images(), before);
        // Each property is checked by name, so a failure says which one changed.
        for (std::size_t i = 0; i < std::size (held); ++i)
            EXPECT_EQ (valueOf (held[i].first), values[i]) << held[i].first;

        // What was bound shows the values as they are.
        EXPECT_EQ (dynamic_cast<Knob&> (*strip.controls[0]).getShownValue(), 30.0);
        // The shown values lie outside the controls' ranges as held: 40 on the 1..20 knob, and 6
        // above and -70 below the faders' -60..0.
        EXPECT_EQ (dynamic_cast<HackyKnob&> (*strip.controls[1]).getShownValue(), 40.0);
        EXPECT_EQ (mixA.getShownValue(), 6.0);
        EXPECT_EQ (mixB->getShownValue(), -70.0);
        EXPECT_TRUE (dynamic_cast<Button&> (*strip.controls[6]).getToggleState()); // inverted: on while false

        // A pull of the device's own values changes nothing either.
        refresh();
        // After refresh pulls the device's values into the tree again, the desired images must
        // still match the same baseline.
        EXPECT_EQ (images(), before);
    }
} // namespace
} // namespace sorvik::test
