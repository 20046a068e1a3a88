// The library's knobs, faders, meters, clip marks and picture buttons, bound to values
// as a page binds them, in each of their states.

#include "BoundScene.h"

#include "ui/Artwork.h"
#include "ui/ColourIds.h"
#include "ui/Fonts.h"
#include "ui/Panels.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ButtonOverlays.h"
#include "ui/widgets/ClipMark.h"
#include "ui/widgets/HackyKnob.h"
#include "ui/widgets/InvisibleVertSlider.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/Meter.h"
#include "ui/widgets/RotaryMeter.h"
#include "ui/widgets/VertSlider.h"

namespace tonvane::snapshot
{
namespace
{
    using namespace sorvik::component;
    using namespace sorvik::colorid;
    using sorvik::ControlId;
    namespace ref = sorvik::ref;
    namespace fonts = sorvik::fonts;

    /** A control with a component laid over it (a disabled overlay, a ring around a knob). */
    class Stack : public juce::Component
    {
    public:
        // Owns both components. The lower one is added first, so the upper one sits above it and
        // is painted over it.
        Stack (std::unique_ptr<juce::Component> below, std::unique_ptr<juce::Component> above)
            : lower (std::move (below))
            , upper (std::move (above))
        {
            addAndMakeVisible (*lower);
            addAndMakeVisible (*upper);
        }
        // Both children take the full bounds, so the overlay covers the control exactly, at
        // whatever size the board gives the stack.
        void resized() override
        {
            lower->setBounds (getLocalBounds());
            upper->setBounds (getLocalBounds());
        }
        // The dynamic_cast to a reference throws std::bad_cast if the child is not a T. Callers
        // therefore name the type they built, for example below<Knob>() on a stack made with a
        // gain knob below.
        template <typename T>
        T& below()
        {
            return dynamic_cast<T&> (*lower);
        }
        template <typename T>
        T& above()
        {
            return dynamic_cast<T&> (*upper);
        }

    private:
        std::unique_ptr<juce::Component> lower, upper;
    };

    // One decimal place with "dB" as the unit, so -12 shows as "-12.0" "dB".
    Knob::ValueDisplay decibels (double v)
    {
        return {juce::String (v, 1), "dB"};
    }

    // Large face over -60..0, with labels and a 16-point font. The caption of knobsScene gives 33
    // as the pointer; 2.7 is passed alongside it to every knob here.
    std::unique_ptr<Knob> dynamicsKnob()
    {
        return std::make_unique<Knob> (ControlId::none, ref::Paths{}, loadPicture ("knob_face_large"), -60.0, 0.0,
                                       33.0f, 2.7f, true, fonts::Default (16.0f), decibels, "dB", Knob::ValueMapping());
    }

    // Passes an empty Formatter. The section caption in knobsScene says such a knob shows whole
    // numbers, with halves rounded to even.
    std::unique_ptr<Knob> gainKnob (double min, double max, bool withLabels = true)
    {
        return std::make_unique<Knob> (ControlId::none, ref::Paths{}, loadPicture ("knob_face"), min, max, 27.0f, 2.7f,
                                       withLabels, fonts::Default (13.0f), Knob::Formatter(), "dB",
                                       Knob::ValueMapping());
    }

    /** A knob on a face without a scale, for the ring meters around it. */
    std::unique_ptr<Knob> plainKnob (double min, double max)
    {
        // Labels off and an empty unit, so only the face and the pointer sit under the ring
        // meters.
        return std::make_unique<Knob> (ControlId::none, ref::Paths{}, loadPicture ("knob_face_plain"), min, max, 27.0f,
                                       2.7f, false, fonts::Default (13.0f), Knob::Formatter(), "",
                                       Knob::ValueMapping());
    }

    std::unique_ptr<juce::Component> knobsScene()
    {
        auto board = std::make_unique<BoundBoard> (900);

        board->section ("Dynamics knobs (112 x 112, pointer 33): minimum, middle, maximum");
        // The bottom, middle and top of -60..0. The captions use one decimal place, for example
        // "-30.0 dB".
        for (double v : {-60.0, -30.0, 0.0})
            board->bound (board->add (dynamicsKnob(), 112, 112, juce::String (v, 1) + " dB"), {v});
        // Same arguments as the dynamics knob, but over 1..20 with a ":1" formatter, so 4.0 shows
        // as "4.0" ":1".
        auto ratio = std::make_unique<HackyKnob> (
            ControlId::none, ref::Paths{}, loadPicture ("knob_face_large"), 1.0, 20.0, 33.0f, 2.7f, true,
            fonts::Default (16.0f),
            [] (double v) {
                return Knob::ValueDisplay{juce::String (v, 1), ":1"};
            },
            ":1", Knob::ValueMapping());
        // Set while ratio still owns the knob, before it is moved onto the board.
        ratio->decoupled = true;
        board->bound (board->add (std::move (ratio), 112, 112, "decoupled ratio knob, 4:1"), {4.0});

        board->section ("Gain knobs (76 x 76, pointer 27, no formatter: whole numbers, halves to even)");
        // 36.5 and 37.5 are both halves, chosen so the rounding to even shows in each direction:
        // down to 36 and up to 38.
        const std::pair<double, const char*> gains[] = {
            {0.0, "0"}, {36.5, "36.5 shows 36"}, {37.5, "37.5 shows 38"}, {72.0, "72"}};
        for (const auto& [v, caption] : gains)
            board->bound (board->add (gainKnob (0.0, 72.0), 76, 76, caption), {v});

        // -12 lies below 0..72, 90 lies above it, and +12 lies above -60..0. A 5..5 knob has a
        // range of zero width.
        board->section ("Values outside the range turn the pointer past its ends; nothing is clamped");
        board->bound (board->add (gainKnob (0.0, 72.0), 76, 76, "-12 in 0..72"), {-12.0});
        board->bound (board->add (gainKnob (0.0, 72.0), 76, 76, "90 in 0..72"), {90.0});
        board->bound (board->add (dynamicsKnob(), 112, 112, "+12 dB in -60..0"), {12.0});
        board->bound (board->add (gainKnob (5.0, 5.0), 76, 76, "range 5..5"), {5.0});

        board->section ("Without labels; disabled under the disabled overlay (a knob draws no hover or pressed look)");
        board->bound (board->add (gainKnob (0.0, 10.0, false), 76, 76, "no labels"), {7.0});
        // The stack owns both the knob and the overlay. add returns the stack, so the knob is
        // reached through below<Knob>() to bind it.
        auto& covered = board->add (
            std::make_unique<Stack> (gainKnob (0.0, 72.0), std::make_unique<ButtonDisabledOverlay> (ControlId::none)),
            76, 76, "disabled overlay");
        board->bound (covered.below<Knob>(), {48.0});

        board->finish();
        return board;
    }

    // Two pictures, normal and disabled.
    VertSlider::ImageSet upperTrack()
    {
        return {loadPicture ("fader_track"), loadPicture ("fader_track_disabled")};
    }
    // The lit lower part has no disabled picture; an empty image goes in that place.
    VertSlider::ImageSet lowerTrack()
    {
        return {loadPicture ("fader_track_lit"), {}};
    }
    // Three pictures: normal, pressed and disabled.
    VertSlider::TripleSet thumb()
    {
        return {loadPicture ("fader_thumb"), loadPicture ("fader_thumb_pressed"), loadPicture ("fader_thumb_disabled")};
    }

    /** A fader that shows its thumb pressed, as it looks while the user holds it. */
    class HeldFader : public VertSlider
    {
    public:
        using VertSlider::VertSlider;

    protected:
        // Always reports the thumb as pressed, so the pressed picture is drawn without any mouse.
        bool isThumbPressed() const override { return true; }
    };

    // No partner fader and no link button: the first two of the three null pointers are the ones
    // LinkedFaders fills with its other fader and its link. The paths default to empty.
    std::unique_ptr<VertSlider> fader (double max, ref::Paths paths = {})
    {
        return std::make_unique<VertSlider> (std::move (paths), max, upperTrack(), lowerTrack(), thumb(), nullptr,
                                             nullptr, nullptr);
    }

    /** A Mix A / Mix B pair with its link button between them, as on a strip. */
    class LinkedFaders : public juce::Component
    {
    public:
        LinkedFaders()
        {
            // Shown as linked. dontSendNotification keeps any listener from being called.
            link.setToggleState (true, juce::dontSendNotification);
            for (auto* c : std::initializer_list<juce::Component*>{&mixA, &link, &mixB})
                addAndMakeVisible (*c);
        }
        void resized() override
        {
            // Each fader is 20 x 163 at one edge, and the link button is centred below them. In
            // the 90-wide pair of fadersScene the link sits at x (90 - 26) / 2 = 32, y 172, so it
            // needs 190 pixels of height; the board gives 192.
            mixA.setBounds (0, 0, 20, 163);
            mixB.setBounds (getWidth() - 20, 0, 20, 163);
            link.setBounds ((getWidth() - 26) / 2, 172, 26, 18);
        }

        // Declared before link, mixA and mixB, so it is initialised before the faders that take
        // it. All three faders share the A, B and Linked paths.
        const ref::Paths paths{ref::Path ("A", true), ref::Path ("B", true), ref::Path ("Linked", true)};
        Button link{ControlId::none,
                    {},
                    {loadPicture ("button_link_off"), {}, {}, loadPicture ("button_link_on")},
                    true,
                    false,
                    {},
                    {},
                    {},
                    0};
        // mixA takes the address of mixB before mixB is constructed. Only the address is used
        // here, and the storage of that member already exists. Each fader points at the other and
        // both point at the link button.
        VertSlider mixA{paths, 12.0, upperTrack(), lowerTrack(), thumb(), &mixB, &link, nullptr};
        VertSlider mixB{paths, 12.0, upperTrack(), lowerTrack(), thumb(), &mixA, &link, nullptr};
    };

    /** A plain graph-coloured box with the threshold handle over it. */
    std::unique_ptr<Stack> thresholdOverGraph()
    {
        // The panel is painted below and the invisible slider above it with only its handle
        // picture. fadersScene reaches that slider through above<Slider>().
        return std::make_unique<Stack> (
            std::make_unique<Panel> (MultiRes(), true),
            std::make_unique<InvisibleVertSlider> (ref::Paths{}, nullptr, loadPicture ("threshold_handle")));
    }

    std::unique_ptr<juce::Component> fadersScene()
    {
        constexpr int faderWidth = 48; // room for the captions; the track and thumb stay centred
        auto board = std::make_unique<BoundBoard> (900);

        board->section ("Faders, -60..+12: bottom, middle, 0 dB, top; pressed; disabled");
        // The bottom, the middle, 0 dB and the top of a fader ending at +12. The captions have no
        // decimals, for example "-24".
        for (double v : {-60.0, -24.0, 0.0, 12.0})
            board->bound (board->add (fader (12.0), faderWidth, 163, juce::String (v, 0)), {v});
        // HeldFader inherits VertSlider's constructor, so it takes the same arguments that
        // fader(12.0) passes.
        board->bound (board->add (std::make_unique<HeldFader> (ref::Paths{}, 12.0, upperTrack(), lowerTrack(), thumb(),
                                                               nullptr, nullptr, nullptr),
                                  faderWidth, 163, "pressed"),
                      {-10.0});
        auto disabled = fader (12.0, ref::Paths{ref::Path ("Level", true)});
        // Gives the fader a second path, Muted, for its enabled state. The two values bound below,
        // -10 and true, go with its two paths, Level and Muted; the caption has it drawn disabled.
        disabled->bindEnable (ref::Path ("Muted", true), true);
        board->bound (board->add (std::move (disabled), faderWidth, 163, "disabled"), {-10.0, true});

        board->section ("Out of range (not clamped): below the bottom, above the top of an input fader ending at 0");
        board->bound (board->add (fader (12.0), faderWidth, 163, "-75"), {-75.0});
        // A fader whose top is 0, given +6, which lies beyond that top.
        board->bound (board->add (fader (0.0), faderWidth, 163, "+6 of 0"), {6.0});

        board->section ("A linked pair 6 dB apart; threshold handles over a graph at -1, -20 and -60 dB");
        // 90 x 192 is the room that LinkedFaders::resized lays its children out in.
        auto& pair = board->add (std::make_unique<LinkedFaders>(), 90, 192, "linked pair");
        // Each fader gets three values for the three shared paths. The lists mirror each other,
        // -10 then -4 for mixA and -4 then -10 for mixB, both with true for linked, so the pair
        // sits 6 dB apart.
        board->bound (pair.mixA, {-10.0, -4.0, true});
        board->bound (pair.mixB, {-4.0, -10.0, true});
        for (double v : {-1.0, -20.0, -60.0})
            board->bound (board->add (thresholdOverGraph(), 60, 192, juce::String (v, 0) + " dB").above<Slider>(), {v});

        board->finish();
        return board;
    }

    Meter::ImageSet levelPictures()
    {
        return {loadPicture ("meter_background"), loadPicture ("meter_lit")};
    }

    // The inverted meter swaps the lit picture for the reduction picture and passes the flag on.
    // The board caption has it draw from the top.
    std::unique_ptr<Meter> meter (bool inverted = false)
    {
        return std::make_unique<Meter> (
            ref::Paths{},
            inverted ? Meter::ImageSet{loadPicture ("meter_background"), loadPicture ("meter_reduction_lit")}
                     : levelPictures(),
            Meter::ValueProvider(), inverted);
    }

    /** The left and right meters of a stereo strip, 9 x 158 each with a one-pixel gap. */
    std::unique_ptr<Meter> narrowMeter()
    {
        return std::make_unique<Meter> (
            ref::Paths{}, Meter::ImageSet{loadPicture ("meter_narrow_background"), loadPicture ("meter_narrow_lit")},
            Meter::ValueProvider(), false);
    }

    /** A stereo strip's pair: left and right, one pixel apart. */
    struct StereoMeters : juce::Component
    {
        StereoMeters()
        {
            addAndMakeVisible (*left);
            addAndMakeVisible (*right);
        }
        void resized() override
        {
            // Left at x 0 and right at x 10, each 9 wide: 9 + 1 + 9 = 19, the width the board
            // gives the pair.
            left->setBounds (0, 0, 9, getHeight());
            right->setBounds (10, 0, 9, getHeight());
        }
        // Member initialisers run before the constructor body, so both meters exist when they are
        // added.
        std::unique_ptr<Meter> left = narrowMeter(), right = narrowMeter();
    };

    std::unique_ptr<RotaryMeter> ring (float min, float max, ColorIds colour, float radius, float thickness,
                                       float start, float end, bool fromEnd)
    {
        return std::make_unique<RotaryMeter> (ref::Path ("Level", true), min, max, colour, radius, thickness, start,
                                              end, fromEnd);
    }

    std::unique_ptr<juce::Component> metersScene()
    {
        auto board = std::make_unique<BoundBoard> (900);

        // Seven values from the bottom to past the top. -0.5 lies just under 0, and 3.0 lies above
        // it, so it shows full.
        board->section ("Bar meters, 21 x 163, -60..0 dB; the last is above 0 and shows full");
        for (float v : {-60.0f, -45.0f, -30.0f, -18.0f, -6.0f, -0.5f, 3.0f})
            board->bound (board->add (meter(), 21, 163, juce::String (v, 1)), {v});

        board->section ("Gain reduction from the top; a stereo pair (9 x 158); 21 x 163 pictures stretched; unbound");
        for (float v : {0.0f, -6.0f, -20.0f})
            board->bound (board->add (meter (true), 21, 163, "GR " + juce::String (v, 0)), {v});
        // Added but never bound, so it shows a meter with no value given.
        board->add (meter(), 21, 163, "none");
        auto& stereo = board->add (std::make_unique<StereoMeters>(), 19, 158, "L/R");
        board->bound (*stereo.left, {-12.0});
        board->bound (*stereo.right, {-9.0});
        // The wide meter's pictures drawn at the narrow 9 x 158 size, so they are stretched to
        // fit.
        board->bound (board->add (meter(), 9, 158, "stretched"), {-12.0});

        board->section ("Ring meters: mixer level and gain around its knob, input gain ring, countdown; clip marks");
        // Stacks nest here: the plain knob is below, and above it is a stack of two rings. The
        // accent ring has radius 35.5 and the gain-reduction ring radius 40.5, both over
        // -141..141, with the second drawn from its end.
        auto mixer = std::make_unique<Stack> (
            plainKnob (0.0, 10.0),
            std::make_unique<Stack> (ring (-60, 0, kColorAccent, 35.5f, 3.0f, -141, 141, false),
                                     ring (-60, 0, kColorGainReduction, 40.5f, 3.0f, -141, 141, true)));
        auto& mixerRef = board->add (std::move (mixer), 92, 92, "mixer -20, -12");
        board->bound (mixerRef.below<Knob>(), {6.0});
        // Reached through both stacks: the outer stack's upper child, then that inner stack's
        // lower ring.
        board->bound (mixerRef.above<Stack>().below<RotaryMeter>(), {-20.0f});
        board->bound (mixerRef.above<Stack>().above<RotaryMeter>(), {-12.0f});

        // The start and end are swapped to 141 and -141, so this ring runs the other way from the
        // mixer's rings.
        auto input = std::make_unique<Stack> (plainKnob (0.0, 72.0),
                                              ring (0, 20, kColorGainReduction, 36.5f, 2.0f, 141, -141, false));
        auto& inputRef = board->add (std::move (input), 92, 92, "input, 8 dB");
        board->bound (inputRef.below<Knob>(), {40.0});
        board->bound (inputRef.above<RotaryMeter>(), {8.0f});

        // A full circle, 0 to 360, of radius 72 in a 150 x 150 place. The ring is never bound.
        auto& countdown =
            board->add (ring (0, 10, kColorAccent, 72, 5, 0, 360, false), 150, 150, "countdown, 6 of 10 s");
        // Set directly instead of bound: 6 of 0..10, as the caption gives.
        countdown.value = 6.0f;

        // A clip mark on an empty path, bound to false here and to true on the next line.
        board->bound (board->add (std::make_unique<ClipMark> (ref::Path()), 21, 4, "clip, off"), {false});
        board->bound (board->add (std::make_unique<ClipMark> (ref::Path()), 21, 4, "clip, lit"), {true});

        board->finish();
        return board;
    }

    Button::ImageSet powerPictures()
    {
        // Four pictures: off, down, over and on.
        return {loadPicture ("button_power_off"), loadPicture ("button_power_down"), loadPicture ("button_power_over"),
                loadPicture ("button_power_on")};
    }

    Button::ImageSet widePictures()
    {
        return {loadPicture ("button_wide"), loadPicture ("button_wide_down"), loadPicture ("button_wide_over"),
                loadPicture ("button_wide_on")};
    }

    // Sets the toggle state without notifying anyone, then forces the button state, so the hover
    // or pressed look is drawn with no mouse present.
    void inState (juce::Button& button, juce::Button::ButtonState state, bool on)
    {
        button.setToggleState (on, juce::dontSendNotification);
        button.setState (state);
    }

    std::unique_ptr<juce::Component> buttonsScene()
    {
        auto board = std::make_unique<BoundBoard> (900);
        // Every pairing of normal, over and down with off and on: six in all.
        const struct
        {
            const char* caption;
            juce::Button::ButtonState state;
            bool on;
        } states[] = {
            {"off", juce::Button::buttonNormal, false},  {"over", juce::Button::buttonOver, false},
            {"down", juce::Button::buttonDown, false},   {"on", juce::Button::buttonNormal, true},
            {"on+over", juce::Button::buttonOver, true}, {"on+down", juce::Button::buttonDown, true},
        };

        board->section ("Processor on/off switch: the picture by state");
        for (const auto& s : states)
            inState (board->add (std::make_unique<Button> (ControlId::none, ref::Paths{}, powerPictures(), true, false,
                                                           "", Button::TextColorIds{}, juce::Font(), 0),
                                 28, 28, s.caption),
                     s.state, s.on);

        board->section ("Picture buttons with text: centred, and from x 42; text colours white, accent when on");
        // The text colour for normal is the ordinary text colour; the other three are the accent
        // colour.
        const Button::TextColorIds accentWhenActive{kColorText, kColorAccent, kColorAccent, kColorAccent};
        for (const auto& s : states)
            inState (board->add (std::make_unique<Button> (ControlId::none, ref::Paths{}, widePictures(), true, false,
                                                           "Compressor", accentWhenActive, fonts::Default (13.0f), 0),
                                 120, 26, s.caption),
                     s.state, s.on);
        // The last constructor argument, 42, is where the caption says the text begins, in place
        // of centring it.
        inState (board->add (std::make_unique<Button> (ControlId::none, ref::Paths{}, widePictures(), true, false,
                                                       "Expander", accentWhenActive, fonts::Default (13.0f), 42),
                             120, 26, "text from 42, on"),
                 juce::Button::buttonNormal, true);

        board->section ("Bound: inverted (on while the property is false); link switch; overlays");
        // Unlike the buttons above, the second of the two booleans is true; the section calls this
        // button inverted. Bound to false, it shows on.
        auto& inverted = board->add (std::make_unique<Button> (ControlId::none, ref::Paths{ref::Path ("Bypass", true)},
                                                               powerPictures(), true, true, "", Button::TextColorIds{},
                                                               juce::Font(), 0),
                                     28, 28, "inverted");
        board->bound (inverted, {false});
        // Link buttons bound to a Linked path, once false and once true, with the captions
        // following the value.
        for (bool on : {false, true})
            board->bound (board->add (std::make_unique<Button> (
                                          ControlId::none, ref::Paths{ref::Path ("Linked", true)},
                                          Button::ImageSet{
                                              loadPicture ("button_link_off"), {}, {}, loadPicture ("button_link_on")},
                                          true, false, "", Button::TextColorIds{}, juce::Font(), 0),
                                      26, 18, on ? "linked" : "unlinked"),
                          {on});
        // The button is set on beneath the disabled overlay, reached through below<Button>() after
        // the stack is placed.
        auto& dimmed =
            board->add (std::make_unique<Stack> (std::make_unique<Button> (ControlId::none, ref::Paths{},
                                                                           widePictures(), true, false, "Ducker",
                                                                           accentWhenActive, fonts::Default (13.0f), 0),
                                                 std::make_unique<ButtonDisabledOverlay> (ControlId::none)),
                        120, 26, "disabled overlay");
        inState (dimmed.below<Button>(), juce::Button::buttonNormal, true);
        // The same button under the transparent overlay, for comparison with the one before it.
        auto& hidden =
            board->add (std::make_unique<Stack> (std::make_unique<Button> (ControlId::none, ref::Paths{},
                                                                           widePictures(), true, false, "Ducker",
                                                                           accentWhenActive, fonts::Default (13.0f), 0),
                                                 std::make_unique<ButtonTransparentOverlay>()),
                        120, 26, "transparent overlay");
        inState (hidden.below<Button>(), juce::Button::buttonNormal, true);

        board->finish();
        return board;
    }

    // Each scene function is registered by name and runs anew whenever its scene is built.
    const SceneRegistration knobs{"widget_knobs", "knobs: values, labels, out-of-range values, no labels, disabled",
                                  knobsScene};
    const SceneRegistration faders{"widget_faders", "faders in each state, a linked pair, threshold handles",
                                   fadersScene};
    const SceneRegistration meters{"widget_meters", "bar meters, gain reduction, ring meters and clip marks",
                                   metersScene};
    const SceneRegistration imageButtons{"widget_picture_buttons",
                                         "picture buttons by state, with text, bound, overlays", buttonsScene};
} // namespace
} // namespace tonvane::snapshot
