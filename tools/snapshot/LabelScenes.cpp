// The library's bound labels, named channel panels and bound choice lists.

#include "BoundScene.h"

#include "tree/Identifiers.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "ui/widgets/ComboBox.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/NamedPanel.h"
#include "userdata/ChoiceLists.h"

#include <functional>
#include <tuple>

namespace tonvane::snapshot
{
namespace
{
    using namespace sorvik::component;
    using sorvik::colorid::kColorText;

    /** A label laid out by one of the layout functions inside an area of 120 x 40, both outlined. */
    class LayoutDemo : public juce::Component
    {
    public:
        // The layout function runs last, after the font, outline colour and text are set, so any
        // layout that measures the label sees the final values.
        LayoutDemo (const juce::String& text, const std::function<void (juce::Label&, juce::Rectangle<int>)>& layout)
            : label ({}, text)
        {
            // The grey outline shows where the layout put the label, against the dim fill of the
            // area in paint.
            label.setFont (sorvik::fonts::Default (15.0f));
            label.setColour (juce::Label::outlineColourId, juce::Colours::grey);
            addAndMakeVisible (label);
            layout (label, area);
        }

        // Fills only the given area; the label draws itself, so wherever it lands the two
        // rectangles can be compared.
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colour (0xff3a3a3a));
            g.fillRect (area);
        }

    private:
        // Fixed at 20, 10 and 120 x 40, inside the 160 x 60 cell the board gives each demo.
        const juce::Rectangle<int> area{20, 10, 120, 40};
        juce::Label label;
    };

    // Builds a 900-wide BoundBoard with bound labels, label layouts, a name and value row and
    // named panels.
    std::unique_ptr<juce::Component> labelsScene()
    {
        auto board = std::make_unique<BoundBoard> (900);
        // An empty path list is handed to every bound widget here.
        const sorvik::ref::Paths none;

        board->section ("Bound labels showing a number, a switch, a text and a whole number");
        // Each pair holds the value to bind and the caption shown under the label.
        const std::pair<juce::var, const char*> values[] = {
            {-12.5, "-12.5"}, {true, "true"}, {"Vocals", "text"}, {48000, "48000"}};
        // Each label starts with the text "-", and the reference add returns is passed to bound
        // together with the value.
        for (const auto& [value, caption] : values)
            board->bound (board->add (std::make_unique<Label> (none, "value", "-", juce::Justification::centred,
                                                               sorvik::fonts::Default (14.0f), kColorText),
                                      110, 24, caption),
                          value);

        board->section ("Sized to their text: the area given (dim) and the label placed in it (grey outline)");
        using Layout = std::function<void (juce::Label&, juce::Rectangle<int>)>;
        // Each entry holds the label text, the caption and the layout applied to the label.
        const std::tuple<const char*, const char*, Layout> layouts[] = {
            {"Gain\nTrim", "to the left top, two lines",
             [] (juce::Label& l, juce::Rectangle<int> area) { Label::setBoundsToLeftTop (l, area.getPosition()); }},
            {"Threshold", "width to the text", Label::setBoundsAndAdjustWidthLeft},
            {"Ratio", "height to the text", Label::setBoundsAndAdjustHeightTop},
            {"Attack", "top centre", Label::setBoundsAndAdjustTopCenter},
            {"A text wider than its area", "top centre, overhanging", Label::setBoundsAndAdjustTopCenter},
        };
        // Each demo gets a 160 x 60 cell and the layout from its entry.
        for (const auto& [text, caption, layout] : layouts)
            board->add (std::make_unique<LayoutDemo> (text, layout), 160, 60, caption);

        board->section ("A name and value row");
        // add returns a reference to the new LabelAndEdit, so its two labels can be filled after
        // the board owns it.
        auto& row = board->add (std::make_unique<LabelAndEdit>(), 260, 24, "LabelAndEdit");
        row.nameLabel.setText ("Sample rate", juce::dontSendNotification);
        row.editLabel.setText ("48 kHz", juce::dontSendNotification);
        row.editLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xff424242));

        board->section ("Named panels: a name that can be renamed, one that cannot, one being renamed, the picture "
                        "form, and too low for the whole name");
        // The third constructor argument is true for the panels captioned editable and editing and
        // false for the fixed one.
        board->add (std::make_unique<NamedPanel> (sorvik::ControlId::none, "Aux in", true,
                                                  sorvik::ref::Path (sorvik::id::Name, true), MultiRes()),
                    104, 200, "editable");
        board->add (std::make_unique<NamedPanel> (sorvik::ControlId::none, "Input 1", false,
                                                  sorvik::ref::Path (sorvik::id::Name, true), MultiRes()),
                    104, 200, "fixed");
        auto& editing =
            board->add (std::make_unique<NamedPanel> (sorvik::ControlId::none, "Mix A", true,
                                                      sorvik::ref::Path (sorvik::id::Name, true), MultiRes()),
                        104, 200, "editing");
        // Opens the name editor on the third panel so the snapshot shows it mid-rename.
        editing.getNameLabel()->showEditor();
        // This constructor takes a picture instead of a name and path.
        board->add (std::make_unique<NamedPanel> (sorvik::ControlId::none, loadPicture ("info_icon"), MultiRes()), 104,
                    200, "picture form");
        // Same as the others but only 20 high.
        board->add (std::make_unique<NamedPanel> (sorvik::ControlId::none, "Loopback", true,
                                                  sorvik::ref::Path (sorvik::id::Name, true), MultiRes()),
                    104, 20, "20 high");

        // Sets the board's height to what was placed.
        board->finish();
        return board;
    }

    // Builds a 900-wide BoundBoard with choice lists over the sample rates and over a small list
    // of items with pictures.
    std::unique_ptr<juce::Component> choicesScene()
    {
        auto board = std::make_unique<BoundBoard> (900);
        const sorvik::ref::Paths none;
        // The same sample rate list feeds all four combo boxes.
        const auto& rates = sorvik::co::getSampleRates();

        board->section ("Bound choice lists: a choice, disabled, nothing chosen (a value with no item), pop-up ground");
        // The third argument is false for every box except the one captioned pop-up background.
        board->bound (board->add (std::make_unique<ComboBox> (none, rates, false), 130, 26, "48 kHz"), 48000);
        // The result of bound accepts setEnabled, which greys this box out after it is bound to
        // 44100.
        board->bound (board->add (std::make_unique<ComboBox> (none, rates, false), 130, 26, "disabled"), 44100)
            .setEnabled (false);
        board->bound (board->add (std::make_unique<ComboBox> (none, rates, false), 130, 26, "value 22050"), 22050);
        board->bound (board->add (std::make_unique<ComboBox> (none, rates, true), 130, 26, "pop-up background"), 96000);

        board->section ("Items with pictures: the chosen item's picture left of its text");
        // The third item holds an empty pointer, so it has no picture.
        const std::vector<sorvik::co::EnumItem> levels{
            {0, "Information", std::make_shared<MultiRes> (loadPicture ("info_icon"))},
            {1, "Warning", std::make_shared<MultiRes> (loadPicture ("warning_icon"))},
            {2, "No picture", {}},
        };
        // 5 matches none of the values 0, 1 and 2 in levels, so that box is bound to a value with
        // no item.
        for (int value : {0, 1, 2, 5})
            board->bound (
                board->add (std::make_unique<ComboBox> (none, levels, false), 170, 29, "value " + juce::String (value)),
                value);

        board->finish();
        return board;
    }

    // Built during static initialisation, which adds both scenes to the scene list; neither passes
    // a fourth argument, unlike the link scenes.
    const SceneRegistration labels{"widget_labels", "bound labels, label layout and named panels", labelsScene};
    const SceneRegistration labelChoices{"widget_choices", "bound choice lists, with and without pictures",
                                         choicesScene};
} // namespace
} // namespace tonvane::snapshot
