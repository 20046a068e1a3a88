/*
 * Shows a one-line message bar: an info or warning icon at the left, the message label in the
 * middle, and an optional close button at the right. Icons and the close button are laid out at
 * their own image size, each centred in a square as tall as the bar, and the label takes the width
 * left between them.
 */
#include "ui/widgets/InformationBar.h"

#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "ui/widgets/Button.h"

namespace sorvik::component
{
namespace
{
    // A component's own size from its artwork: a Picture's image, a Button's normal image, else an
    // empty rectangle, which centreInSquare places as a point in the square's middle.
    juce::Rectangle<int> logicalSize (const juce::Component& component)
    {
        if (auto* picture = dynamic_cast<const Picture*> (&component))
            return picture->getImage().getBounds();
        if (auto* button = dynamic_cast<const Button*> (&component))
            return button->getImages().normal.getBounds();
        return {};
    }

    /** Places the component at its logical size, centred in the square that starts at x. */
    void centreInSquare (juce::Component& component, int x, int side, int height)
    {
        const auto size = logicalSize (component);
        component.setBounds (x + (side - size.getWidth()) / 2, (height - size.getHeight()) / 2, size.getWidth(),
                             size.getHeight());
    }
} // namespace

InformationBar::InformationBar (bool showCloseButton, colorid::ColorIds, colorid::ColorIds text)
    : infoIcon (loadPicture ("info_icon"), false, juce::RectanglePlacement::doNotResize)
    , warningIcon (loadPicture ("warning_icon"), false, juce::RectanglePlacement::doNotResize)
    , closeButton (std::make_unique<Button> (ControlId::none, ref::Paths{},
                                             Button::ImageSet{loadPicture ("close_icon"), {}, {}, {}}, false, false,
                                             juce::String(), Button::TextColorIds{}, juce::Font(), 0))
{
    // Both icons start hidden; whichever is made visible shows, since both take the same square.
    addChildComponent (infoIcon);
    addChildComponent (warningIcon);

    messageLabel.setFont (fonts::Default (13.0f));
    messageLabel.setColour (juce::Label::textColourId, getLookAndFeel().findColour (text));
    addAndMakeVisible (messageLabel);

    closeButton->setClickingTogglesState (false);
    closeButton->onClick = [this] { onCloseButtonClicked(); };
    addChildComponent (*closeButton);
    closeButton->setVisible (showCloseButton);

    // The bar listens to the icons and the close button, the children whose visibility changes the
    // layout.
    for (auto* child : laidOut())
        child->addComponentListener (this);
}

InformationBar::~InformationBar()
{
    // Removed here, before the member children are destroyed after this body.
    for (auto* child : laidOut())
        child->removeComponentListener (this);
}

std::array<juce::Component*, 3> InformationBar::laidOut()
{
    return {&infoIcon, &warningIcon, closeButton.get()};
}

void InformationBar::onCloseButtonClicked()
{
    setVisible (false);
}

void InformationBar::resized()
{
    const int width = getWidth();
    const int height = getHeight();

    int x = 0;
    int room = width;
    if (infoIcon.isVisible() || warningIcon.isVisible())
    {
        // The icon square is as tall as the bar unless the bar is narrower; e.g. width 300, height
        // 24 gives side 24, gap 6, label from x 30 with room 270.
        const int side = std::min (width, height);
        centreInSquare (infoIcon, 0, side, height);
        centreInSquare (warningIcon, 0, side, height);
        const int gap = std::min (width - side, 6);
        x = side + gap;
        room = width - side - gap;
    }

    if (closeButton->isVisible())
    {
        // Continuing that example, the close square sits at 30 + 270 - 24 = 276 and the label
        // keeps 246.
        const int side = std::min (room, height);
        centreInSquare (*closeButton, x + room - side, side, height);
        room -= side;
    }

    messageLabel.setBounds (x, 0, room, height);
}
} // namespace sorvik::component
