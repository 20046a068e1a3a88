#pragma once

#include "ui/widgets/Label.h"
#include "ui/widgets/SorvikTextButton.h"

#include <memory>
#include <span>

namespace sorvik::component::wizard
{
/**
    The pieces of a wizard's last page, which sums up what the wizard has set: one row a
    setting, its caption at the left and its value (an ON/OFF picture or a text) in a
    100-pixel cell at the right, and "Finish", which closes the wizard's window.
*/

/** A caption or a value text of a row: the interface font at 16, bold, white; it comes translated. */
Label summaryLabel (const juce::String& text, juce::Justification justification);

/**
    An ON/OFF picture (23 x 23): a green square with a check mark while toggled on, a grey
    one with a cross otherwise. Its owner switches it; a click changes nothing.
*/
std::unique_ptr<juce::Button> statePicture();

/** A gain in dB as the summary shows it: rounded to the nearest whole number (ties to even), then " dB". */
juce::String gainText (double decibels);

/** Places a row's value in its cell: a picture keeps its size, centred; a text fills the cell. */
void placeRowValue (juce::Component& value, juce::Rectangle<int> cell);

/** One row of the summary: its caption and what shows its value (a picture or a text). */
struct SummaryRow
{
    juce::Label* caption;            // null: the row stays empty
    juce::Component* value;          // null with the caption
    juce::Component* note = nullptr; // a line under the caption, which then takes the row's top 23 pixels
};

/**
    Lays the rows out in the content area, top to bottom from 26 pixels down, 47 pixels
    each: the caption 557 pixels wide from 147 pixels in, the value in the 100-pixel cell
    to its right (placeRowValue). On a small page every measure takes only what is left.
*/
void placeSummaryRows (juce::Rectangle<int> area, std::span<const SummaryRow> rows);

/** "Finish": accent style, the interface font at 15, bold. */
std::unique_ptr<SorvikTextButton> makeFinishButton();

/**
    Closes the wizard window the component lies in. The window goes from the message loop,
    after the click that asked for it has been dispatched.
*/
void closeWizardWindow (juce::Component& inWindow);
} // namespace sorvik::component::wizard
