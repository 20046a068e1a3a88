#include "ui/widgets/InformationBar.h"

#include "ui/Artwork.h"
#include "ui/Fonts.h"

namespace sorvik::component
{
namespace
{
    /** A push button that shows one picture, stretched over it with its edges on whole device pixels. */
    class PictureButton : public juce::Button
    {
    public:
        explicit PictureButton (MultiRes pictureToShow)
            : juce::Button ({})
            , picture (std::move (pictureToShow))
        {
        }

        const MultiRes& getPicture() const noexcept { return picture; }

        void paintButton (juce::Graphics& g, bool, bool) override
        {
            const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
            const auto snap = [scale] (int length) { return std::floor (scale * (float)length) / scale; };
            picture.drawImage (g, scale, {0.0f, 0.0f, snap (getWidth()), snap (getHeight())},
                               juce::RectanglePlacement::stretchToFit);
        }

    private:
        MultiRes picture;
    };

    juce::Rectangle<int> logicalSize (const juce::Component& component)
    {
        if (auto* picture = dynamic_cast<const Picture*> (&component))
            return picture->getImage().getBounds();
        if (auto* button = dynamic_cast<const PictureButton*> (&component))
            return button->getPicture().getBounds();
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
    , closeButton (std::make_unique<PictureButton> (loadPicture ("close_icon")))
{
    addChildComponent (infoIcon);
    addChildComponent (warningIcon);

    messageLabel.setFont (fonts::Default (13.0f));
    messageLabel.setColour (juce::Label::textColourId, getLookAndFeel().findColour (text));
    addAndMakeVisible (messageLabel);

    closeButton->setClickingTogglesState (false);
    closeButton->onClick = [this] { onCloseButtonClicked(); };
    addChildComponent (*closeButton);
    closeButton->setVisible (showCloseButton);

    for (auto* child : laidOut())
        child->addComponentListener (this);
}

InformationBar::~InformationBar()
{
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
        const int side = std::min (width, height);
        centreInSquare (infoIcon, 0, side, height);
        centreInSquare (warningIcon, 0, side, height);
        const int gap = std::min (width - side, 6);
        x = side + gap;
        room = width - side - gap;
    }

    if (closeButton->isVisible())
    {
        const int side = std::min (room, height);
        centreInSquare (*closeButton, x + room - side, side, height);
        room -= side;
    }

    messageLabel.setBounds (x, 0, room, height);
}
} // namespace sorvik::component
