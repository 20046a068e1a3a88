/*
 * Builds the parts of a wizard's summary page (labels, the ON/OFF picture, gain text, the Finish
 * button) and lays its rows out in fixed columns measured from the area's left edge. Rows take 47
 * pixels each in order, so a row without a caption still takes its place. placeRowValue tells a
 * picture from a text by whether it is a juce::Button, which is what statePicture makes.
 */
#include "surface/wizard/Summary.h"

#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/PopupWindow.h"

namespace sorvik::component::wizard
{
Label summaryLabel (const juce::String& text, juce::Justification justification)
{
    return Label (ref::Paths{}, juce::String(), text, justification,
                  juce::Font (fonts::getFontName(), 16.0f, juce::Font::bold), colorid::kColorText);
}

std::unique_ptr<juce::Button> statePicture()
{
    const auto off = loadPicture ("wizard_state_off");
    // The off picture goes in the first slot of the image set and the on picture in the fourth;
    // the two between stay empty.
    auto picture = std::make_unique<Button> (ControlId::none, ref::Paths{},
                                             Button::ImageSet{off, {}, {}, loadPicture ("wizard_state_on")}, false,
                                             false, juce::String(), Button::TextColorIds{}, fonts::Default (12.0f), 0);
    // Sized to the off picture, so placeRowValue keeps this size and centres it.
    picture->setSize (off.getWidth(), off.getHeight());
    return picture;
}

juce::String gainText (double decibels)
{
    // roundToInt rounds a tie to the even neighbour: 20.5 dB shows 20 dB, 21.5 dB shows 22 dB.
    return juce::String (juce::roundToInt (decibels)) + " " + juce::translate ("dB");
}

void placeRowValue (juce::Component& value, juce::Rectangle<int> cell)
{
    // Only a button is centred at its own size; any other component fills the whole cell.
    if (dynamic_cast<juce::Button*> (&value) == nullptr)
    {
        value.setBounds (cell);
        return;
    }
    // Example: a 23 x 23 picture in a 100 x 47 cell sits 38 pixels in and 12 pixels down.
    value.setBounds (cell.getX() + (cell.getWidth() - value.getWidth()) / 2,
                     cell.getY() + (cell.getHeight() - value.getHeight()) / 2, value.getWidth(), value.getHeight());
}

void placeSummaryRows (juce::Rectangle<int> area, std::span<const SummaryRow> rows)
{
    constexpr int captionLeft = 147, captionWidth = 557, valueWidth = 100;
    constexpr int rowsTop = 26, rowHeight = 47, captionOverNoteHeight = 23;

    auto columns = area;
    // Each column takes only what is left: an area 700 wide gives the caption 147 in, a 553-pixel
    // caption column and a 0-pixel value cell.
    const int captionX = columns.removeFromLeft (captionLeft).getRight();
    const int labelWidth = columns.removeFromLeft (captionWidth).getWidth();
    const int valueX = captionX + labelWidth;
    const int cellWidth = columns.removeFromLeft (valueWidth).getWidth();

    auto band = area;
    band.removeFromTop (rowsTop);
    for (const auto& row : rows)
    {
        // The band is used up even for an empty row, so a null caption leaves a gap of one row.
        const auto r = band.removeFromTop (rowHeight);
        if (row.caption == nullptr)
            continue;
        auto text = r.withX (captionX).withWidth (labelWidth);
        if (row.note != nullptr)
        {
            row.caption->setBounds (text.removeFromTop (captionOverNoteHeight));
            row.note->setBounds (text);
        }
        else
            row.caption->setBounds (text);
        // value must not be null whenever caption is set.
        placeRowValue (*row.value, {valueX, r.getY(), cellWidth, r.getHeight()});
    }
}

std::unique_ptr<SorvikTextButton> makeFinishButton()
{
    return std::make_unique<SorvikTextButton> (SorvikTextButton::Accent, juce::translate ("Finish"),
                                               juce::Font (fonts::getFontName(), 15.0f, juce::Font::bold));
}

void closeWizardWindow (juce::Component& inWindow)
{
    // With no PopupWindow among the ancestors nothing happens.
    if (auto* window = inWindow.findParentComponentOfClass<PopupWindow>())
        window->dismiss();
}
} // namespace sorvik::component::wizard
