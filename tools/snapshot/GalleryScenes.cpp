// The framework's controls as the system draws them.

#include "Scene.h"

#include "ui/ColourIds.h"
#include "ui/Fonts.h"
#include "ui/LookAndFeelHooks.h"
#include "ui/TextButton.h"

namespace tonvane::snapshot
{
namespace
{
    using namespace sorvik::colorid;
    using sorvik::component::CustomTextButton;

    // Colours come by id from whatever look and feel is the default when the scene is built.
    juce::Colour scheme (int id)
    {
        return juce::LookAndFeel::getDefaultLookAndFeel().findColour (id);
    }

    /** A colour-set button with the colours of one of the library's button looks. */
    std::unique_ptr<CustomTextButton> colourSetButton (const juce::String& text, std::array<int, 3> background,
                                                       std::array<int, 3> border, std::array<int, 3> textColour)
    {
        // Each set has four colours: the three ids in the order given, then a fixed fourth, black
        // for the background and white for border and text.
        auto button = std::make_unique<CustomTextButton> (text);
        button->background = {scheme (background[0]), scheme (background[1]), scheme (background[2]),
                              juce::Colours::black};
        button->border = {scheme (border[0]), scheme (border[1]), scheme (border[2]), juce::Colours::white};
        button->textColor = {scheme (textColour[0]), scheme (textColour[1]), scheme (textColour[2]),
                             juce::Colours::white};
        return button;
    }

    std::unique_ptr<CustomTextButton> standardButton (const juce::String& text)
    {
        // The standard look puts the accent on the pressed border and on the over and pressed
        // text.
        return colourSetButton (text, {kColorButtonBackground, kColorButtonBackgroundOver, kColorButtonBackgroundDown},
                                {kColorBoxOutline, kColorBoxOutline, kColorAccent},
                                {kColorText, kColorAccent, kColorAccent});
    }

    std::unique_ptr<CustomTextButton> accentButton (const juce::String& text)
    {
        // Borders are transparent in every state, and the text stays the on-accent colour
        // throughout.
        auto button = colourSetButton (text, {kColorAccent, kColorAccent, kColorAccentPressed},
                                       {kColorTransparent, kColorTransparent, kColorTransparent},
                                       {kColorTextOnAccent, kColorTextOnAccent, kColorTextOnAccent});
        // Replaces the over background taken from the array with the accent at 80% alpha.
        button->background.over = scheme (kColorAccent).withMultipliedAlpha (0.8f);
        return button;
    }

    std::unique_ptr<CustomTextButton> outlineButton (const juce::String& text, int colour)
    {
        // The single colour id passed in serves the border and the text in all three states, over
        // the dark background.
        return colourSetButton (
            text, {kColorDarkButtonBackground, kColorDarkButtonBackgroundOver, kColorDarkButtonBackgroundDown},
            {colour, colour, colour}, {colour, colour, colour});
    }

    /** Shows a button in a state; called once it is on the board, which would otherwise reset its mouse state. */
    void inState (juce::Button& button, juce::Button::ButtonState state, bool on = false, bool enabled = true)
    {
        // Toggle and enablement are set before the mouse state, which a change of enablement can
        // reset; the state set last is the one that is drawn.
        button.setToggleState (on, juce::dontSendNotification);
        button.setEnabled (enabled);
        button.setState (state);
    }

    std::unique_ptr<juce::Component> buttonsScene()
    {
        auto board = std::make_unique<Board> (940);

        board->section ("Framework text buttons");
        // The framework's plain text buttons, without the library's colour sets.
        board->add (std::make_unique<juce::TextButton> ("No"), 90, 30, "plain");
        board->add (std::make_unique<juce::TextButton> ("Yes"), 90, 30, "\"Yes\"");
        // The same text as the button before it, here disabled, so the two can be compared.
        inState (board->add (std::make_unique<juce::TextButton> ("Yes"), 90, 30, "\"Yes\" disabled"),
                 juce::Button::buttonNormal, false, false);
        inState (board->add (std::make_unique<juce::TextButton> ("No"), 90, 30, "plain, over"),
                 juce::Button::buttonOver);

        board->section ("Colour-set buttons, each look: normal, over, pressed, disabled");
        // These are builders rather than buttons, so each call below makes a new button in that
        // look.
        const std::function<std::unique_ptr<CustomTextButton>()> looks[] = {
            [] { return standardButton ("Standard"); },
            [] { return accentButton ("Accent"); },
            [] { return outlineButton ("Outline", kColorAccent); },
            [] { return outlineButton ("Outline", kColorText); },
        };
        for (const auto& look : looks)
        {
            // Three mouse states per look plus one disabled: sixteen buttons for the four looks.
            for (auto state : {juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown})
                inState (board->add (look(), 100, 30), state);
            inState (board->add (look(), 100, 30), juce::Button::buttonNormal, false, false);
        }
        // No state is set on this one, so only its normal look is shown.
        board->add (
            colourSetButton ("Inactive",
                             {kColorEmptyPanelBackground, kColorEmptyPanelBackground, kColorEmptyPanelBackground},
                             {kColorPanelBackground, kColorPanelBackground, kColorPanelBackground},
                             {kColorPanelBackground, kColorPanelBackground, kColorPanelBackground}),
            110, 30);

        board->section ("Joined buttons and toggled state");
        const char* rates[] = {"44.1 kHz", "48 kHz", "96 kHz"};
        // Three buttons side by side, of which only the middle one is toggled on.
        for (int i = 0; i < 3; ++i)
        {
            auto button = standardButton (rates[i]);
            // The "on" colours that the toggled middle button draws with.
            button->background.on = scheme (kColorButtonBackgroundOver);
            button->border.on = button->textColor.on = scheme (kColorSecondaryAccent);
            button->setToggleState (i == 1, juce::dontSendNotification);
            // Joins each button to its neighbours: the first on its right only, the middle on both
            // sides, the last on its left only.
            button->setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0) |
                                       (i < 2 ? juce::Button::ConnectedOnRight : 0));
            board->add (std::move (button), 90, 30);
        }

        board->section ("Toggle buttons");
        // Left in its defaults: off, enabled and in the normal state.
        board->add (std::make_unique<juce::ToggleButton> ("Automatic updates"), 190, 24, "24 high, off");
        inState (board->add (std::make_unique<juce::ToggleButton> ("Show tooltips"), 190, 24, "on"),
                 juce::Button::buttonNormal, true);
        inState (board->add (std::make_unique<juce::ToggleButton> ("Data analytics"), 190, 24, "disabled"),
                 juce::Button::buttonNormal, true, false);
        // Taller than the others, toggled on and under the mouse.
        inState (board->add (std::make_unique<juce::ToggleButton> ("Large"), 200, 40, "40 high, over"),
                 juce::Button::buttonOver, true);

        board->finish();
        return board;
    }

    /** The colours the library's choice list gives itself. */
    void colourAsChoiceList (juce::ComboBox& box)
    {
        // All four ids get the button background, so the box, its outlines and its button share
        // one colour.
        for (int id : {juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                       juce::ComboBox::focusedOutlineColourId, juce::ComboBox::buttonColourId})
            box.setColour (id, scheme (kColorButtonBackground));
        box.setColour (juce::ComboBox::textColourId, scheme (kColorText));
        box.setColour (juce::ComboBox::arrowColourId, scheme (kColorComboArrow));
    }

    /** A choice list whose items carry pictures, as the bound combo box shows itself to the look and feel. */
    class SwatchBox : public juce::ComboBox, public sorvik::component::ComboBoxPictures
    {
    public:
        // Item ids run 1, 2, 3, as getNumItems() + 1 hands them out, while the swatches are
        // indexed 0, 1, 2 in the same order.
        SwatchBox()
        {
            const std::pair<const char*, int> items[] = {
                {"Accent", kColorAccent}, {"Gain reduction", kColorGainReduction}, {"Expander", kColorSecondaryAccent}};
            for (const auto& [text, colour] : items)
            {
                addItem (text, getNumItems() + 1);
                swatches.push_back (swatch (scheme (colour)));
            }
            // Id 2 is the second item, "Gain reduction".
            setSelectedId (2, juce::dontSendNotification);
            colourAsChoiceList (*this);
        }

        bool hasItemPictures() const override { return true; }
        int getPictureWidth() const override { return 18; }
        // Values 0 to swatches.size() - 1 give a swatch; any other value, negative or too large,
        // gives nullptr.
        const sorvik::component::MultiRes* findItemPicture (int value) const override
        {
            return value >= 0 && value < (int)swatches.size() ? &swatches[(size_t)value] : nullptr;
        }

    private:
        static sorvik::component::MultiRes swatch (juce::Colour colour)
        {
            // The lambda is called at once below, while the captured colour is still in scope.
            auto draw = [&] (int size)
            {
                juce::Image image (juce::Image::ARGB, size, size, true);
                juce::Graphics g (image);
                g.setColour (colour);
                // The circle is inset by an eighth of the image size on each side: 1.75 px at 14
                // and 3.5 px at 28.
                g.fillEllipse (image.getBounds().toFloat().reduced ((float)size / 8.0f));
                return image;
            };
            // The same circle drawn at 14 and at 28 pixels.
            return {draw (14), draw (28)};
        }

        std::vector<sorvik::component::MultiRes> swatches;
    };

    std::unique_ptr<juce::ComboBox> choiceBox (int selected, bool enabled = true)
    {
        auto box = std::make_unique<juce::ComboBox>();
        // Item ids start at 1: 44.1 kHz is 1, 48 kHz is 2 and 96 kHz is 3.
        box->addItemList ({"44.1 kHz", "48 kHz", "96 kHz"}, 1);
        box->setSelectedId (selected, juce::dontSendNotification);
        box->setEnabled (enabled);
        colourAsChoiceList (*box);
        return box;
    }

    /** A popup menu's face, drawn the way the framework draws an open menu. */
    class MenuFace : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            auto& lf = getLookAndFeel();
            lf.drawPopupMenuBackground (g, getWidth(), getHeight());
            // Four pixels of margin top and bottom, plus five rows of 24 and an 8 px separator,
            // make 136, the height the board gives this face.
            auto area = getLocalBounds().reduced (0, 4);
            const int row = 24;
            lf.drawPopupMenuSectionHeader (g, area.removeFromTop (row), "Presets");
            // The flags follow JUCE's order (separator, active, highlighted, ticked, submenu), so
            // "Vocals" is drawn active and ticked.
            lf.drawPopupMenuItem (g, area.removeFromTop (row), false, true, false, true, false, "Vocals", {}, nullptr,
                                  nullptr);
            // "Podcast" is drawn active and highlighted.
            lf.drawPopupMenuItem (g, area.removeFromTop (row), false, true, true, false, false, "Podcast", {}, nullptr,
                                  nullptr);
            // Drawn as not active.
            lf.drawPopupMenuItem (g, area.removeFromTop (row), false, false, false, false, false, "Factory (locked)",
                                  {}, nullptr, nullptr);
            // The 8 px row drawn as a separator.
            lf.drawPopupMenuItem (g, area.removeFromTop (8), true, true, false, false, false, {}, {}, nullptr, nullptr);
            // Drawn active, with a submenu.
            lf.drawPopupMenuItem (g, area.removeFromTop (row), false, true, false, false, true, "More", {}, nullptr,
                                  nullptr);
        }
    };

    std::unique_ptr<juce::Component> choicesScene()
    {
        auto board = std::make_unique<Board> (900);

        board->section ("Combo boxes");
        // Id 2 selects 48 kHz.
        board->add (choiceBox (2), 130, 29, "choice");
        board->add (choiceBox (1, false), 130, 29, "disabled");
        // No item has id 0, since ids start at 1, so this box shows no choice.
        board->add (choiceBox (0), 130, 29, "nothing chosen");
        board->add (std::make_unique<SwatchBox>(), 170, 29, "items with pictures");
        board->add (std::make_unique<MenuFace>(), 200, 136, "its popup menu");

        board->section ("Property panel");
        // The returned reference lets the properties be added after the board holds the panel.
        auto& panel = board->add (std::make_unique<juce::PropertyPanel>(), 420, 110, "choices in a property panel");
        // These statics last for the whole run, so every build of this scene shares them and
        // whatever values they last held.
        static juce::Value rate (2), streaming (true), name ("Kordan 6"), level (-12.0);
        juce::Array<juce::PropertyComponent*> properties;
        // The choices map to the values 1, 2 and 3, so a rate of 2 shows "48 kHz".
        properties.add (
            new juce::ChoicePropertyComponent (rate, "Sample rate", {"44.1 kHz", "48 kHz", "96 kHz"}, {1, 2, 3}));
        // "Streaming" is the property's name and "Mobile" is the text on its button.
        properties.add (new juce::BooleanPropertyComponent (streaming, "Streaming", "Mobile"));
        // Holds at most 40 characters, on a single line.
        properties.add (new juce::TextPropertyComponent (name, "Device name", 40, false));
        properties.add (new juce::SliderPropertyComponent (level, "Level", -60.0, 0.0, 0.1));
        // The panel takes ownership of the components added, so the objects made with new above
        // are not deleted here.
        panel.addProperties (properties);

        board->finish();
        return board;
    }

    std::unique_ptr<juce::Component> controlsScene()
    {
        auto board = std::make_unique<Board> (900);

        board->section ("Sliders, bars and text");
        auto& linear =
            board->add (std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight),
                        260, 30, "framework slider");
        // Ranges from -60 to 0 in steps of 0.1 and is shown at -18.
        linear.setRange (-60.0, 0.0, 0.1);
        linear.setValue (-18.0, juce::dontSendNotification);
        auto& rotary = board->add (
            std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow), 90,
            90, "rotary");
        // With no interval given, the range is continuous from 0 to 10, shown at 6.5.
        rotary.setRange (0.0, 10.0);
        rotary.setValue (6.5, juce::dontSendNotification);
        // juce::ProgressBar keeps a reference to this double, so the double must outlive the bar,
        // which a static does; 0.62 draws the bar 62% full.
        static double progress = 0.62;
        board->add (std::make_unique<juce::ProgressBar> (progress), 220, 24, "firmware download");
        auto& editor = board->add (std::make_unique<juce::TextEditor>(), 200, 26, "text editor");
        editor.setText ("Vocals");
        auto& label = board->add (std::make_unique<juce::Label> (juce::String(), "Sample rate:"), 120, 26, "label");
        label.setFont (sorvik::fonts::Default (16.0f));
        // false makes a horizontal bar.
        auto& scroll = board->add (std::make_unique<juce::ScrollBar> (false), 220, 12, "scroll bar");
        scroll.setRangeLimits (0.0, 100.0);
        // Shows the stretch from 20 to 30 of the 0 to 100 range, a tenth of it.
        scroll.setCurrentRange (20.0, 30.0);

        board->section ("Table header");
        // 480 wide, the sum of the columns' widths: 200 + 140 + 140.
        auto& header = board->add (std::make_unique<juce::TableHeaderComponent>(), 480, 26, "sorted by name");
        header.addColumn ("Channel", 1, 200);
        header.addColumn ("Source", 2, 140);
        header.addColumn ("Mapped to", 3, 140);
        // Sorted forwards by column 1, "Channel".
        header.setSortColumnId (1, true);
        header.setColour (juce::TableHeaderComponent::backgroundColourId, scheme (kColorEmptyPanelBackground));
        header.setColour (juce::TableHeaderComponent::textColourId, scheme (kColorText));

        board->finish();
        return board;
    }

    std::unique_ptr<juce::Component> alertScene()
    {
        // Constructed directly as a component, unlike the questions below, which come from the
        // look and feel.
        auto alert = std::make_unique<juce::AlertWindow> ("Overwrite preset?",
                                                          "A preset named \"Vocals\" exists already. Replace it?",
                                                          juce::MessageBoxIconType::NoIcon);
        // Returns 1 for "Yes" and 0 for "No".
        alert->addButton ("Yes", 1);
        alert->addButton ("No", 0);
        return alert;
    }

    /** The question the preset box asks before it overwrites, as the program's message box shows it. */
    std::unique_ptr<juce::Component> overwriteQuestionScene()
    {
        // createAlertWindow returns a raw window, which the unique_ptr owns from here; a button
        // count of 2 uses only "Yes" and "No" and leaves the empty third out.
        return std::unique_ptr<juce::Component> (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
            "Overwrite preset?", "A preset with the same name already exists.\nDo you want to overwrite it?", "Yes",
            "No", {}, juce::MessageBoxIconType::NoIcon, 2, nullptr));
    }

    /** The question before the current preset is deleted: the same answers, in the same order. */
    std::unique_ptr<juce::Component> deleteQuestionScene()
    {
        // The same shape as the overwrite question: "Yes" then "No", with no icon.
        return std::unique_ptr<juce::Component> (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
            "Delete preset?", "Do you want to delete the preset \"Vocal\"?", "Yes", "No", {},
            juce::MessageBoxIconType::NoIcon, 2, nullptr));
    }

    // Registered with three arguments; the five alert scenes below each pass true as a fourth.
    const SceneRegistration buttons{"gallery_buttons", "text, colour-set, joined and toggle buttons", buttonsScene};
    const SceneRegistration choices{"gallery_choices", "combo boxes, their menu and a property panel", choicesScene};
    const SceneRegistration controls{"gallery_controls", "sliders, bars, text and a table header", controlsScene};
    /** The question before a factory reset: with the framework's question sign. */
    std::unique_ptr<juce::Component> factoryResetQuestionScene()
    {
        // The same shape as the questions above, but with QuestionIcon and the answers "OK" and
        // "Cancel".
        return std::unique_ptr<juce::Component> (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
            "Factory reset", "Do you want to return the interface to its factory settings?", "OK", "Cancel", {},
            juce::MessageBoxIconType::QuestionIcon, 2, nullptr));
    }

    /** The question when the program is to quit while firmware goes into an interface: with the warning sign. */
    std::unique_ptr<juce::Component> quitDuringUpdateScene()
    {
        // Uses WarningIcon, and each answer names what it will do.
        return std::unique_ptr<juce::Component> (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
            "Firmware update in progress",
            "The interface's firmware is being updated. Tonvane can quit as soon as the update has finished.",
            "Quit when finished", "Keep running", {}, juce::MessageBoxIconType::WarningIcon, 2, nullptr));
    }

    // The first of the five registrations that pass true, all of them alert windows.
    const SceneRegistration alert{"gallery_alert", "an alert window with the accent \"Yes\"", alertScene, true};
    const SceneRegistration overwrite{"preset_overwrite_question", "the question before a preset is overwritten",
                                      overwriteQuestionScene, true};
    const SceneRegistration deletion{"preset_delete_question", "the question before the current preset is deleted",
                                     deleteQuestionScene, true};
    const SceneRegistration factoryReset{"factory_reset_question", "the question before a factory reset, with its sign",
                                         factoryResetQuestionScene, true};
    const SceneRegistration quitDuringUpdate{"quit_during_update_question",
                                             "the question on quitting while firmware goes in, with its warning sign",
                                             quitDuringUpdateScene, true};
} // namespace
} // namespace tonvane::snapshot
