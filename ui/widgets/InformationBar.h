#pragma once

#include "ui/ColourIds.h"
#include "ui/Panels.h"

#include <array>
#include <memory>

namespace sorvik::component
{
/**
    A one-line notice: an information or a warning icon (the owner shows one, or none), a
    text, and an optional close button that hides the bar. Showing or hiding an icon or
    the button lays the bar out anew. The bar paints nothing itself,
    so its owner's background shows through; owners make it barHeight high.
*/
class InformationBar : public Component, private juce::ComponentListener
{
public:
    /** The background colour id has no visible effect: the bar paints no background. */
    InformationBar (bool showCloseButton, colorid::ColorIds background, colorid::ColorIds text);
    ~InformationBar() override;

    void resized() override;

    /** Hides the whole bar; its owner decides whether to show it again. */
    void onCloseButtonClicked();

    const int barHeight = 23;
    Picture infoIcon;
    Picture warningIcon;
    juce::Label messageLabel;
    std::unique_ptr<juce::Button> closeButton;

private:
    /** The children whose visibility decides the layout. */
    std::array<juce::Component*, 3> laidOut();

    /** Showing or hiding an icon or the close button lays the bar out again. */
    void componentVisibilityChanged (juce::Component&) override { resized(); }
};
} // namespace sorvik::component
