/*
 * Builds the Kordan 2 page's header bar and looks after its settings window. The constructor gives
 * the settings button the two ids after the header block's begin and binds the sample-rate box by
 * a path of HardwareBox and SampleRate. A click either raises the window already open or builds a
 * fresh SettingsComponent on the parent's identity, wraps it in a SettingsWindow held by the
 * header's pointer, and binds its controls to the tree.
 */
#include "surface/kordan2/MainHeaderPanel.h"

#include "userdata/ChoiceLists.h"
#include "surface/kordan2/Kordan2Pictures.h"
#include "tree/Binding.h"
#include "tree/Identifiers.h"
#include "ui/Fonts.h"

namespace sorvik::component::kordan2
{
MainHeaderPanel::MainHeaderPanel (ControlId id, DeviceRoot& root, std::function<void()> restartOnboarding)
    : Panel (loadPicture ("k2_header"), true)
    , DeviceRootReferrer (root)
    , controlId (id)
    , settingsButton (
          {id.begin + 1, id.begin + 2, id.tooltips}, ref::Paths{}, threeStatePictures ("k2_settings"), false, false, {},
          {colorid::kColorText, colorid::kColorTransparent, colorid::kColorTransparent, colorid::kColorTransparent},
          fonts::Default (12.0f), 0)
    , sampleRate (ref::Paths{ref::Path ({id::HardwareBox, id::SampleRate})}, co::getSampleRates(), false)
    , onboardingRestarter (std::move (restartOnboarding))
{
    setOpaque (true);
    // The logo is drawn on a transparent ground: the header shows through.
    logo = std::make_unique<Picture> (loadPicture ("k2_logo"), false, juce::RectanglePlacement::doNotResize);

    addAndMakeVisible (settingsButton);
    addAndMakeVisible (*logo);
    addAndMakeVisible (caption);
    addAndMakeVisible (sampleRate);

    caption.setText (juce::translate ("Sample rate:"), juce::dontSendNotification);
    caption.setFont (fonts::Default (14.0f));
    caption.setColour (juce::Label::textColourId, findColour (colorid::kColorText));
    caption.setJustificationType (juce::Justification::horizontallyCentred);

    settingsButton.onClick = [this] { onSettingsButtonClicked(); };
    setSize (773, 50);
}

MainHeaderPanel::~MainHeaderPanel()
{
    // The window goes while the header is still whole, since a destructor's body runs before any
    // member is destroyed.
    settingsWindow.reset();
}

void MainHeaderPanel::resized()
{
    // At the default 773 x 50: x1 = 500, w1 = min (273, 90) = 90, the box starts at 590 and is min
    // (183, 120) = 120 wide, and both sit at y (50 - 29) / 2 = 10; a width of 450 gives x1 = 450,
    // w1 = 0 and a zero-wide box.
    const int W = getWidth(), H = getHeight();
    const int x1 = std::min (W, 500);
    const int w1 = std::min (W - x1, 90);
    logo->setBounds (12, 11, 390, 28);
    caption.setBounds (x1, (H - 29) / 2, w1, 29);
    sampleRate.setBounds (x1 + w1, (H - 29) / 2, std::min (W - x1 - w1, 120), 29);
    // The button stays at x 720 whatever the width, at y (50 - 33) / 2 = 8 in the default height.
    settingsButton.setBounds (720, (H - 33) / 2, 33, 33);
}

void MainHeaderPanel::onSettingsButtonClicked()
{
    if (auto* open = settingsWindow.get())
    {
        open->toFront (true);
        return;
    }

    // dynamic_cast yields null when the parent is not an identity, and that null is passed on as
    // the content's parent.
    auto* pageIdentity = dynamic_cast<ref::Identity*> (getParentComponent());
    auto content = std::make_unique<SettingsComponent> (pageIdentity, deviceRoot, onboardingRestarter);
    // Centred on the screen that holds the page, as the page's wizards are.
    auto* window = new SettingsWindow (juce::translate ("Settings"), std::move (content), true,
                                       WindowPlacement::screenCentre, Modality::none, this);
    // From here the header's pointer holds the window, so the next click finds it and raises it.
    settingsWindow = window;

    // getSettings casts the window's content back to the SettingsComponent made above.
    tree::bindPropertiesToComponents (&window->getSettings(), deviceRoot.getTreeData().root.get());
}
} // namespace sorvik::component::kordan2
