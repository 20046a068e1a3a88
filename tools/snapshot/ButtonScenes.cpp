// The library's own buttons: the six text-button looks, bound toggles and bitfields,
// capsule switches, circle radio buttons and colour buttons, in every state they draw.

#include "BoundScene.h"

#include "ui/Fonts.h"
#include "ui/widgets/CapsuleSwitch.h"
#include "ui/widgets/CircleRadioButton.h"
#include "ui/widgets/ColourButton.h"
#include "ui/widgets/SorvikBitfieldButton.h"
#include "ui/widgets/SorvikToggleButton.h"

namespace tonvane::snapshot
{
namespace
{
    using namespace sorvik::component;

    /** The mouse states a button is shown in, with their captions. */
    struct Look
    {
        // The caption shown under the button on the board.
        const char* caption;
        juce::Button::ButtonState state;
        bool enabled;
    };
    // Four looks, where "disabled" is the normal state with the button disabled, so this one list
    // serves every kind of button below.
    constexpr Look mouseLooks[] = {{"normal", juce::Button::buttonNormal, true},
                                   {"over", juce::Button::buttonOver, true},
                                   {"pressed", juce::Button::buttonDown, true},
                                   {"disabled", juce::Button::buttonNormal, false}};

    /** Shows a button in a state; called once it is on the board, which would otherwise reset its mouse state. */
    void show (juce::Button& button, juce::Button::ButtonState state, bool enabled = true)
    {
        // Enablement is set first: changing it makes the button work out its state anew, so the
        // state set after it is the one that stays.
        button.setEnabled (enabled);
        button.setState (state);
    }

    // Builds six looks times four mouse states plus two toggled-on states, 36 text buttons, each
    // with its own text and font.
    std::unique_ptr<juce::Component> textButtonsScene()
    {
        auto board = std::make_unique<Board> (960);
        // Each style is shown in the six states its section caption names.
        const std::pair<SorvikTextButton::SorvikStyle, const char*> styles[] = {
            {SorvikTextButton::Standard, "Standard"},           {SorvikTextButton::Accent, "Accent"},
            {SorvikTextButton::OutlineAccent, "OutlineAccent"}, {SorvikTextButton::OutlineWhite, "OutlineWhite"},
            {SorvikTextButton::Inactive, "Inactive"},           {SorvikTextButton::BlueToggle, "BlueToggle"},
        };
        for (const auto& [style, name] : styles)
        {
            board->section (juce::String (name) + ": normal, over, pressed, disabled, toggled on, on and pressed");
            // Four buttons per style, one per mouse state; the two toggled-on buttons follow.
            for (const auto& look : mouseLooks)
            {
                auto& button =
                    board->add (std::make_unique<SorvikTextButton> (style, "Continue", sorvik::fonts::Default (14.0f)),
                                120, 30, look.caption);
                // Called only after add(), as show() requires.
                show (button, look.state, look.enabled);
            }
            // buttonDown with the toggle on gives the "on, pressed" button.
            for (auto state : {juce::Button::buttonNormal, juce::Button::buttonDown})
            {
                auto& on =
                    board->add (std::make_unique<SorvikTextButton> (style, "Continue", sorvik::fonts::Default (14.0f)),
                                120, 30, state == juce::Button::buttonNormal ? "on" : "on, pressed");
                // Sent without notification, so no listener runs while the scene is built.
                on.setToggleState (true, juce::dontSendNotification);
                show (on, state);
            }
        }

        board->section (
            "Sized to their text: left at height 30 with minimum 80, centred at height 30 with minimum 160");
        auto& left = board->add (
            std::make_unique<SorvikTextButton> (SorvikTextButton::Accent, "Next", sorvik::fonts::Default (15.0f)), 140,
            30, "Next, min 80");
        // Resized from the 140 x 30 bounds the board gave it, with 80 as the least width, as the
        // section caption describes.
        TextButton::setBoundsAdjustWidthLeftForHeight (left, left.getBounds(), 80);
        auto& longer =
            board->add (std::make_unique<SorvikTextButton> (SorvikTextButton::OutlineWhite, "Start the measurement",
                                                            sorvik::fonts::Default (15.0f)),
                        260, 30, "long text, min 80");
        TextButton::setBoundsAdjustWidthLeftForHeight (longer, longer.getBounds(), 80);
        auto& centred = board->add (
            std::make_unique<SorvikTextButton> (SorvikTextButton::Standard, "Skip", sorvik::fonts::Default (18.0f)),
            400, 50, "Skip, own font 18, centred in 400 x 50");
        // Placed at 400 x 50 on the board, then brought to height 30 with a least width of 160,
        // centred in those bounds.
        TextButton::setBoundsCenteredAndAdjustWidthForHeight (centred, centred.getBounds(), 160, 30);

        board->finish();
        return board;
    }

    // Turns a bound value into a colour whose alpha is always forced opaque, so 0x7fff3000 becomes
    // 0xffff3000.
    juce::Colour rgbToColour (const juce::var& value)
    {
        return juce::Colour ((juce::uint32) (int)value).withAlpha ((juce::uint8)0xff);
    }

    juce::var colourToRgb (const juce::Colour& colour)
    {
        // The inverse keeps only the low 24 bits, so 0xff2184f5 gives 0x2184f5.
        return (int)(colour.getARGB() & 0xffffff);
    }

    std::unique_ptr<juce::Component> switchesScene()
    {
        // A BoundBoard, so every control here is bound to a property the board owns.
        auto board = std::make_unique<BoundBoard> (960);
        const auto font = sorvik::fonts::Default (13.0f);
        const sorvik::ref::Paths none;

        board->section ("Toggle buttons bound to a switch: off in each state, on in each state, and the value 2");
        for (bool on : {false, true})
            for (const auto& look : mouseLooks)
            {
                auto& toggle = board->add (
                    std::make_unique<SorvikToggleButton> (none, SorvikTextButton::BlueToggle, "Phantom", font), 96, 28,
                    juce::String (on ? "on, " : "off, ") + look.caption);
                // Bound before show(), so the value is in place and the mouse state is set last.
                board->bound (toggle, on);
                show (toggle, look.state, look.enabled);
            }
        // The value 2 is neither false nor true; the caption says how the button should read.
        board->bound (
            board->add (std::make_unique<SorvikToggleButton> (none, SorvikTextButton::Standard, "Standard", font), 96,
                        28, "value 2: on"),
            2);

        // 5 is binary 0101, so masks 1 and 4 share a bit with it and masks 2 and 8 do not.
        board->section ("Bitfield buttons over the value 5 (masks 1, 2, 4, 8), the value -1, and over and pressed");
        const std::pair<int, const char*> bits[] = {{1, "Input 1"}, {2, "Input 2"}, {4, "Aux L"}, {8, "Aux R"}};
        for (const auto& [mask, text] : bits)
            board->bound (board->add (std::make_unique<SorvikBitfieldButton> (none, (unsigned char)mask,
                                                                              SorvikTextButton::Standard, text, font),
                                      80, 28, juce::String ("mask ") + juce::String (mask)),
                          5);
        // -1 has every bit set, so both bits of mask 12 (4 and 8) are in it.
        board->bound (
            board->add (std::make_unique<SorvikBitfieldButton> (none, 12, SorvikTextButton::Standard, "Aux", font), 80,
                        28, "mask 12, -1"),
            -1);
        // The nesting runs add, then bind, then show, so the mouse state comes last; mask 1 shares
        // a bit with the value 1.
        show (board->bound (board->add (std::make_unique<SorvikBitfieldButton> (none, 1, SorvikTextButton::Standard,
                                                                                "Input 1", font),
                                        80, 28, "on, over"),
                            1),
              juce::Button::buttonOver);
        // Mask 2 shares no bit with the value 1, hence the caption "off".
        show (board->bound (board->add (std::make_unique<SorvikBitfieldButton> (none, 2, SorvikTextButton::Standard,
                                                                                "Input 2", font),
                                        80, 28, "off, pressed"),
                            1),
              juce::Button::buttonDown);

        board->section ("Capsule switches: off in each state, on in each state, the value 7, and other sizes");
        for (bool on : {false, true})
            for (const auto& look : mouseLooks)
            {
                // addInSlot returns the capsule, not its slot, so bound() and show() act on the
                // control itself, which is 40 x 20 and centred in an 80-wide slot.
                auto& capsule = addInSlot (*board, std::make_unique<CapsuleToggleButton> (none), 40, 20, 80,
                                           juce::String (on ? "on, " : "off, ") + look.caption);
                board->bound (capsule, on);
                show (capsule, look.state, look.enabled);
            }
        // An int rather than a bool: 7 in place of true.
        board->bound (addInSlot (*board, std::make_unique<CapsuleToggleButton> (none), 40, 20, 80, "value 7"), 7);
        board->bound (addInSlot (*board, std::make_unique<CapsuleToggleButton> (none), 60, 24, 80, "60 x 24"), true);
        // Narrower than twice its height, unlike the 40 x 20 capsules above.
        board->bound (addInSlot (*board, std::make_unique<CapsuleToggleButton> (none), 14, 20, 80, "14 x 20"), false);

        board->section ("Circle radio buttons of 0, 1, 2 over the value 1; the value 7 (none); selected over, pressed, "
                        "disabled; 14 x 14 and 40 x 40");
        // first, second and third are 0, 1 and 2, the numbers that (int)choice puts into the
        // captions below.
        enum class Choice
        {
            first,
            second,
            third,
            seventh = 7
        };
        using Radio = EnumCircleRadioButton<Choice>;
        // All three radios are bound to the value 1, which is second's number.
        for (auto choice : {Choice::first, Choice::second, Choice::third})
            board->bound (addInSlot (*board, std::make_unique<Radio> (none, choice), 20, 20, 80,
                                     "value " + juce::String ((int)choice)),
                          1);
        // The value 7 equals neither first nor second.
        for (auto choice : {Choice::first, Choice::second})
            board->bound (addInSlot (*board, std::make_unique<Radio> (none, choice), 20, 20, 80, "of 7"), 7);
        // The second radio, whose number matches the value 1, shown in the over, pressed and
        // disabled looks.
        for (const auto& look : {mouseLooks[1], mouseLooks[2], mouseLooks[3]})
            show (board->bound (
                      addInSlot (*board, std::make_unique<Radio> (none, Choice::second), 20, 20, 80, look.caption), 1),
                  look.state, look.enabled);
        // first (0) bound to the value 1: the unselected radio under the mouse.
        show (board->bound (
                  addInSlot (*board, std::make_unique<Radio> (none, Choice::first), 20, 20, 80, "unselected, over"), 1),
              juce::Button::buttonOver);
        board->bound (addInSlot (*board, std::make_unique<Radio> (none, Choice::second), 14, 14, 80, "14 x 14"), 1);
        board->bound (addInSlot (*board, std::make_unique<Radio> (none, Choice::second), 40, 40, 80, "40 x 40"), 1);

        board->section ("Colour buttons: normal, over, pressed, disabled, a value wider than a colour, and 11 wide");
        // One colour, 0x2184f5, shown in each of the four looks.
        for (const auto& look : mouseLooks)
            show (board->bound (addInSlot (*board, std::make_unique<ColorButton> (none, rgbToColour, colourToRgb), 40,
                                           24, 80, look.caption),
                                0x2184f5),
                  look.state, look.enabled);
        // Wider than 24 bits; rgbToColour forces it opaque, giving 0xffff3000.
        board->bound (addInSlot (*board, std::make_unique<ColorButton> (none, rgbToColour, colourToRgb), 40, 24, 80,
                                 "0x7FFF3000"),
                      0x7fff3000);
        board->bound (
            addInSlot (*board, std::make_unique<ColorButton> (none, rgbToColour, colourToRgb), 11, 24, 80, "11 wide"),
            0xff0000);
        // Added straight to the board at 80 x 30, without a slot.
        board->bound (board->add (std::make_unique<ColorButton> (none, rgbToColour, colourToRgb), 80, 30, "80 x 30"),
                      0x96be0d);

        board->finish();
        return board;
    }

    // The builder function is registered rather than a built scene, so the scene test gets a fresh
    // board each time it calls build().
    const SceneRegistration textButtons{"widget_text_buttons", "the six text-button looks in every state",
                                        textButtonsScene};
    // The name uses underscores; the scene test turns any '-' in a name into '_' for its test
    // names.
    const SceneRegistration switches{
        "widget_switches", "bound toggles, bitfields, capsule switches, radio and colour buttons", switchesScene};
} // namespace
} // namespace tonvane::snapshot
