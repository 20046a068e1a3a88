#include "surface/kordan2/MainHeaderPanel.h"

#include "app/userdata/ChoiceLists.h"
#include "surface/kordan2/Kordan2Pictures.h"
#include "tree/Identifiers.h"
#include "ui/ColourIds.h"
#include "ui/Fonts.h"

namespace sorvik::component::kordan2
{
MainHeaderPanel::MainHeaderPanel (ControlId id, DeviceRoot& root)
    : Panel (loadPicture ("k2_header"), true)
    , DeviceRootReferrer (root)
    , controlId (id)
    , settingsButton ({id.begin + 1, id.begin + 2, id.tooltips}, {}, threeStatePictures ("k2_settings"), false, false,
                      {}, {}, fonts::Default (12.0f), 0)
    , sampleRate ({ref::Path ({id::HardwareBox, id::SampleRate}, true)}, co::getSampleRates(), false)
{
    setOpaque (true);
    logo = std::make_unique<Picture> (loadPicture ("k2_logo"), false, juce::RectanglePlacement::doNotResize);
    addAndMakeVisible (settingsButton);
    addAndMakeVisible (*logo);
    addAndMakeVisible (caption);
    addAndMakeVisible (sampleRate);

    caption.setText (TRANS ("Sample rate:"), juce::dontSendNotification);
    caption.setFont (fonts::Default (14.0f));
    caption.setColour (juce::Label::textColourId, findColour (colorid::kColorText));
    caption.setJustificationType (juce::Justification::horizontallyCentred);

    settingsButton.onClick = [this] { onSettingsButtonClicked(); };
    setSize (773, 50);
}

MainHeaderPanel::~MainHeaderPanel() = default;

void MainHeaderPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    logo->setBounds (12, 11, 390, 28);
    const int x1 = juce::jmin (w, 500), w1 = juce::jmin (w - x1, 90);
    caption.setBounds (x1, (h - 29) / 2, w1, 29);
    sampleRate.setBounds (x1 + w1, (h - 29) / 2, juce::jmin (w - x1 - w1, 120), 29);
    settingsButton.setBounds (720, (h - 33) / 2, 33, 33);
}
} // namespace sorvik::component::kordan2
