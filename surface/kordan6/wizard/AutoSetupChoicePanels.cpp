/*
 * Pages 0 to 3 of the wizard, each answering one click by writing to the input and moving the
 * frame on. Pages 0 and 3 bind the input's property through inputPaths and write a bool derived
 * from the chosen button (+48V, low-cut filter). Page 1 sets the frame's advanced flag and picks
 * the path, going to page 2 or straight to the sound test. Page 2 writes nothing. Page 1's
 * comparison table is laid out in resized from the fixed measures below.
 */
#include "surface/kordan6/wizard/AutoSetupChoicePanels.h"

#include "surface/kordan6/wizard/AutoSetupBaseComponent.h"
#include "surface/wizard/PageLayout.h"
#include "tree/Identifiers.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "ui/TextButton.h"

namespace sorvik::component::kordan6
{
namespace
{
    /** The empty path (which binds nothing), then the input's property. */
    ref::Paths inputPaths (const juce::Identifier& property)
    {
        // The property's path is built the same way the clicks' writes build theirs, so a write
        // lands on the bound value.
        return ref::Paths{ref::Path{}, ref::Path (property, true)};
    }
} // namespace

// Page 0 ---------------------------------------------------------------------------------

AutoSetupKordanPanel::AutoSetupKordanPanel (AutoSetupBaseComponent* w)
    : NamedChoicePage (w,
                       {"k6wizard_input_type",
                        "What did you connect?",
                        Arrangement::threeColumns,
                        {"Condenser microphone", "Dynamic microphone", "Line input"},
                        {{{"XLR input"}, {"+48V active, provides power"}, {"for your microphone", false}},
                         {{"XLR input"}},
                         {{"1/4 inch input"}}}},
                       inputPaths (id::PhantomPower))
{
}

void AutoSetupKordanPanel::onButtonChoiceClicked (ButtonChoice choice)
{
    // Only the condenser button (0) writes true; a dynamic microphone or a line input writes
    // false, so +48V left on from an earlier run is switched off.
    write (ref::Path (id::PhantomPower, true), choice == CondenserMicrophone);
    wizard->switchToViewByOffset (1);
}

// Page 1 ---------------------------------------------------------------------------------

namespace
{
    // Table text binds nothing: an empty path list, translated text and the text colour.
    Label tableLabel (const char* text, juce::Justification justification, juce::Font font)
    {
        return Label (ref::Paths{}, juce::String(), juce::translate (text), justification, font, colorid::kColorText);
    }

    juce::Font boldFont()
    {
        return juce::Font (fonts::getFontName(), 16.0f, juce::Font::bold);
    }

    // The measures line up: 148 + 230 = 378 is also buttonsLeft, so the Advanced column (378 to
    // 547) and, after the 83 px gap, the Basic column (630 to 799) hold both the durations and the
    // buttons below them.
    constexpr int tableTop = 105;
    constexpr int textColumnLeft = 148, textColumnWidth = 230;
    constexpr int rowHeight = 47, titleHeight = 26;
    constexpr int choiceColumnWidth = 169, choiceColumnGap = 83;
    constexpr int buttonsLeft = 378;
} // namespace

AutoSetupAdvancedOrBasicPanel::AutoSetupAdvancedOrBasicPanel (AutoSetupBaseComponent* w)
    : AutoSetupPanel (w, loadPicture ("k6wizard_comparison"),
                      juce::translate ("Which settings do you want to optimize?"))
    , gainLabel (tableLabel ("Gain", juce::Justification::centredLeft, boldFont()))
    , lowCutLabel (tableLabel ("Low-cut filter", juce::Justification::centredLeft, boldFont()))
    , expanderLabel (tableLabel ("Expander", juce::Justification::bottomLeft, boldFont()))
    , expanderNote (tableLabel ("Reduces background noise", juce::Justification::topLeft, fonts::Default (11.0f)))
    , compressorLabel (tableLabel ("Compressor", juce::Justification::bottomLeft, boldFont()))
    , compressorNote (tableLabel ("Provides a consistent level", juce::Justification::topLeft, fonts::Default (11.0f)))
    , durationLabel (tableLabel ("Estimated duration", juce::Justification::centredLeft, boldFont()))
    , advancedDuration (tableLabel ("45 sec", juce::Justification::centred, boldFont()))
    , basicDuration (tableLabel ("15 sec", juce::Justification::centred, boldFont()))
    , advancedButton (wizard::makeChoiceButton (juce::translate ("Advanced")))
    , basicButton (wizard::makeChoiceButton (juce::translate ("Basic")))
    , attentionLine (tableLabel ("Attention! Microphone will be unmuted if currently muted.",
                                 juce::Justification::centred, fonts::Default (17.0f)))
{
    // getLabels includes the attention line, so all ten labels are shown.
    for (auto* label : getLabels())
        addAndMakeVisible (label);
    addAndMakeVisible (*advancedButton);
    addAndMakeVisible (*basicButton);
    advancedButton->onClick = [this] { onAdvancedButtonClicked(); };
    basicButton->onClick = [this] { onBasicButtonClicked(); };
}

AutoSetupAdvancedOrBasicPanel::~AutoSetupAdvancedOrBasicPanel() = default;

std::vector<juce::Label*> AutoSetupAdvancedOrBasicPanel::getLabels()
{
    return {&gainLabel,      &lowCutLabel,   &expanderLabel,    &expanderNote,  &compressorLabel,
            &compressorNote, &durationLabel, &advancedDuration, &basicDuration, &attentionLine};
}

void AutoSetupAdvancedOrBasicPanel::onAdvancedButtonClicked()
{
    // The flag is kept in the frame for the sound test and the summary to read; offset 1 goes to
    // page 2, the use.
    wizard->advanced = true;
    wizard->switchToViewByOffset (1);
}

void AutoSetupAdvancedOrBasicPanel::onBasicButtonClicked()
{
    // Written false as well, so going Back and choosing Basic clears an earlier Advanced; the jump
    // skips pages 2 and 3.
    wizard->advanced = false;
    wizard->switchToView (SoundTest);
}

void AutoSetupAdvancedOrBasicPanel::resized()
{
    // Every take is limited to what is left, so a small page squeezes the table rather than spilling.
    auto rows = placeTitleAndGetRemainingArea();
    // Five rows of 47 px follow 105 px below the title area, so the table ends 340 px down when
    // the page is tall enough.
    rows.removeFromTop (tableTop);

    const auto textColumn = [] (juce::Rectangle<int> row)
    {
        row.removeFromLeft (textColumnLeft);
        return row.removeFromLeft (textColumnWidth);
    };

    gainLabel.setBounds (textColumn (rows.removeFromTop (rowHeight)));
    lowCutLabel.setBounds (textColumn (rows.removeFromTop (rowHeight)));
    // The expander and compressor rows split their 47 px cell: 26 px for the title and the
    // remaining 21 px for the note.
    for (auto [title, note] : {std::pair{&expanderLabel, &expanderNote}, std::pair{&compressorLabel, &compressorNote}})
    {
        auto cell = textColumn (rows.removeFromTop (rowHeight));
        title->setBounds (cell.removeFromTop (titleHeight));
        note->setBounds (cell);
    }

    auto durations = rows.removeFromTop (rowHeight);
    durations.removeFromLeft (textColumnLeft);
    durationLabel.setBounds (durations.removeFromLeft (textColumnWidth));
    advancedDuration.setBounds (durations.removeFromLeft (choiceColumnWidth));
    durations.removeFromLeft (choiceColumnGap);
    basicDuration.setBounds (durations.removeFromLeft (choiceColumnWidth));

    // The buttons sit in a 30 px row taken from the bottom of what the table left, not straight
    // under the durations.
    auto buttonRow = rows.removeFromBottom (30);
    buttonRow.removeFromLeft (buttonsLeft);
    const auto advancedCell = buttonRow.removeFromLeft (choiceColumnWidth);
    buttonRow.removeFromLeft (choiceColumnGap);
    const auto basicCell = buttonRow.removeFromLeft (choiceColumnWidth);
    TextButton::setBoundsCenteredAndAdjustWidthForHeight (*advancedButton, advancedCell, choiceColumnWidth, 30);
    TextButton::setBoundsCenteredAndAdjustWidthForHeight (*basicButton, basicCell, choiceColumnWidth, 30);

    // The attention line is placed against the whole page, not the area the table left.
    wizard::placeAttentionLine (attentionLine, getLocalBounds());
}

// Page 2 ---------------------------------------------------------------------------------

AutoSetupSingOrTalkPanel::AutoSetupSingOrTalkPanel (AutoSetupBaseComponent* w)
    : ChoicePanel (
          w, {"k6wizard_use", "What would you like to do?", Arrangement::threeColumns, {"Sing", "Talk", "Play"}, {}},
          ref::Paths{})
{
}

void AutoSetupSingOrTalkPanel::choose (int)
{
    // The choice is ignored: every answer goes on to page 3.
    wizard->switchToViewByOffset (1);
}

// Page 3 ---------------------------------------------------------------------------------

AutoSetupLowCutPanel::AutoSetupLowCutPanel (AutoSetupBaseComponent* w)
    : NamedChoicePage (w, wizard::lowCutQuestion ("k6wizard_low_cut"), inputPaths (id::HighPassFilter))
{
}

void AutoSetupLowCutPanel::onButtonChoiceClicked (ButtonChoice choice)
{
    // Either answer writes the filter's state and goes on to page 4, the sound test.
    write (ref::Path (id::HighPassFilter, true), choice == LowCutOn);
    wizard->switchToViewByOffset (1);
}
} // namespace sorvik::component::kordan6
