#pragma once

#include "surface/TourParts.h"
#include "ui/ColourIds.h"
#include "ui/DeviceRoot.h"
#include "ui/Fonts.h"
#include "ui/Panels.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component::kordan2
{
/**
    What the sections of the settings window's concertina share: the page as their root,
    the window's background, and a size of 400 x 200 until the concertina gives them
    their panel's bounds.
*/
class SettingsSection : public Component, public DeviceRootReferrer
{
public:
    explicit SettingsSection (DeviceRoot& root)
        : DeviceRootReferrer (root)
    {
        setSize (400, 200);
    }

    void paint (juce::Graphics& g) override { g.fillAll (findColour (colorid::kColorWindowBackground)); }
};

/**
    A text line of the settings window and its sections: the translated text, the UI font
    at 14, the given colour and justification, and a border of 5 at the right only.
*/
inline void setUpSettingsLabel (juce::Label& label, const juce::String& text,
                                colorid::ColorIds colour = colorid::kColorText,
                                juce::Justification justification = juce::Justification::centredLeft)
{
    label.setText (juce::translate (text), juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, label.getLookAndFeel().findColour (colour));
    label.setFont (fonts::Default (14.0f));
    label.setJustificationType (justification);
    label.setBorderSize ({0, 0, 0, 5});
}

/** The bold 14 font of the settings window's buttons, links and section titles. */
inline juce::Font settingsBoldFont()
{
    return juce::Font (fonts::getFontName(), 14.0f, juce::Font::bold);
}

using tour::translatedLines;
} // namespace sorvik::component::kordan2
