/*
 * Builds the common frame of a wizard page: a stretched background picture with an optional title
 * and subtitle label. A label gets its text and becomes a child only when its text is not empty,
 * and placeTitleAndGetRemainingArea places only the labels that are children. It then returns the
 * area left for the page's content.
 */
#include "surface/wizard/WizardPage.h"

#include "ui/Fonts.h"

namespace sorvik::component::wizard
{
namespace
{
    void addHeading (juce::Component& page, juce::Label& label, const juce::String& text, float height)
    {
        // An empty text leaves the label without a parent, which placeTitleAndGetRemainingArea
        // checks.
        if (text.isEmpty())
            return;
        label.setText (text, juce::dontSendNotification);
        label.setFont (fonts::Default (height));
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, page.findColour (colorid::kColorText));
        page.addAndMakeVisible (label);
    }
} // namespace

WizardPage::WizardPage (MultiRes background, const juce::String& title, const juce::String& subtitle)
    : Picture (std::move (background), true, juce::RectanglePlacement::stretchToFit)
{
    addHeading (*this, titleLabel, title, 33.0f);
    addHeading (*this, subtitleLabel, subtitle, 22.0f);
}

void WizardPage::setSubtitleText (const juce::String& text)
{
    // On a page built without a subtitle the label is not a child, so the new text does not show.
    subtitleLabel.setText (text, juce::dontSendNotification);
}

juce::Rectangle<int> WizardPage::placeTitleAndGetRemainingArea()
{
    const int w = getWidth();
    const int h = getHeight();
    // Example, height 593: t 100, b 24, s 35; the subtitle sits at y 135, 25 high. At height 150,
    // s is 26 and the subtitle's height 0.
    const int t = std::min (h, 100);
    const int b = std::min (h - t, 24);
    const int s = std::min (h - t - b, 35);

    if (titleLabel.getParentComponent() == this)
        titleLabel.setBounds (0, 0, w, t);
    if (subtitleLabel.getParentComponent() == this)
        subtitleLabel.setBounds (0, t + s, w, std::min (h - t - b - s, 25));

    // Example: height 593 gives the area y 100, height 395; height 150 gives y 52, height 0.
    const int y = std::min (h - 98, t);
    return {0, y, w, (h - 98) - y};
}
} // namespace sorvik::component::wizard
