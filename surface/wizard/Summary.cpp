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
    auto picture = std::make_unique<Button> (ControlId::none, ref::Paths{},
                                             Button::ImageSet{off, {}, {}, loadPicture ("wizard_state_on")}, false,
                                             false, juce::String(), Button::TextColorIds{}, fonts::Default (12.0f), 0);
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
    if (dynamic_cast<juce::Button*> (&value) == nullptr)
    {
        value.setBounds (cell);
        return;
    }
    value.setBounds (cell.getX() + (cell.getWidth() - value.getWidth()) / 2,
                     cell.getY() + (cell.getHeight() - value.getHeight()) / 2, value.getWidth(), value.getHeight());
}

std::unique_ptr<SorvikTextButton> makeFinishButton()
{
    return std::make_unique<SorvikTextButton> (SorvikTextButton::Accent, juce::translate ("Finish"),
                                               juce::Font (fonts::getFontName(), 15.0f, juce::Font::bold));
}

void closeWizardWindow (juce::Component& inWindow)
{
    if (auto* window = inWindow.findParentComponentOfClass<PopupWindow>())
        window->dismiss();
}
} // namespace sorvik::component::wizard
