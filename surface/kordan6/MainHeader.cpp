/*
 * Builds the top band of the Kordan 6 page: a logo, a preset box fed by a presets model, a
 * sample-rate box on the hardware box's SampleRate path, and a settings button. The constructor
 * creates and styles the children, and resized places them with headerLayout. A click on the
 * button reaches openSettingsWindow along with the header's window pointer and the onboarding
 * callback.
 */
#include "surface/kordan6/MainHeader.h"

#include "surface/kordan6/Kordan6ControlIds.h"
#include "surface/kordan6/Kordan6Layout.h"
#include "tree/Identifiers.h"
#include "ui/Artwork.h"
#include "ui/Fonts.h"
#include "userdata/ChoiceLists.h"

namespace sorvik::component::kordan6
{
using namespace colorid;

MainHeader::MainHeader (DeviceRoot& root, ControlId pageId, std::function<void()> startOnboarding)
    : Panel (loadPicture ("k6_header"), true)
    , DeviceRootReferrer (root)
    , logo (loadDrawable ("k6_logo"))
    , presetsModel ({"main", {}, {}})
    , presetLabel ({}, TRANS ("Preset:"))
    , presetComboBox (presetsModel, root.getTreeData())
    , sampleRateLabel ({}, TRANS ("Sample rate:"))
    , sampleRateComboBox ({ref::Path ({id::HardwareBox, id::SampleRate})}, co::getSampleRates(), false)
    , settingsButton (controlids::control (pageId, controlids::settingsButton), {},
                      {loadPicture ("k6_settings_normal"), loadPicture ("k6_settings_pressed"),
                       loadPicture ("k6_settings_over"), loadPicture ("k6_settings_on")},
                      false, false, {}, {}, fonts::Default (12.0f), 0)
    , onStartOnboarding (std::move (startOnboarding))
{
    // The model reads its preset names first, so the box builds its list from them.
    presetsModel.loadPresetNames();
    presetComboBox.updatePresetsList();
    setOpaque (true);

    // Without a drawable, the header shows no logo.
    if (logo != nullptr)
    {
        // At its own size, 10 from the left and centred in the header's 68.
        const auto area = dynamic_cast<juce::DrawableComposite*> (logo.get()) != nullptr
                              ? static_cast<juce::DrawableComposite*> (logo.get())->getContentArea()
                              : logo->getDrawableBounds();
        logo->setTopLeftPosition (logo->getPosition() +
                                  juce::Point<int> (10, (68 - juce::roundToInt (area.getHeight())) / 2));
        addAndMakeVisible (*logo);
    }
    for (auto* child : std::initializer_list<juce::Component*>{&presetLabel, &presetComboBox, &sampleRateLabel,
                                                               &sampleRateComboBox, &settingsButton})
        addAndMakeVisible (child);

    presetLabel.setFont (fonts::Default (16.0f));
    presetLabel.setColour (juce::Label::textColourId, findColour (kColorText));
    sampleRateLabel.setFont (fonts::Default (16.0f));
    sampleRateLabel.setColour (juce::Label::textColourId, findColour (kColorText));
    sampleRateLabel.setJustificationType (juce::Justification::horizontallyCentred);

    settingsButton.onClick = [this] { onSettingsButtonClicked(); };
    // 68 is the same header height that pageLayout reserves.
    setSize (layout::pageWidth, 68);
}

MainHeader::~MainHeader() = default;

void MainHeader::resized()
{
    const auto l = layout::headerLayout (getWidth(), getHeight());
    presetLabel.setBounds (l.presetLabel);
    presetComboBox.setBounds (l.presetComboBox);
    sampleRateLabel.setBounds (l.sampleRateLabel);
    sampleRateComboBox.setBounds (l.sampleRateComboBox);
    settingsButton.setBounds (l.settingsButton);
}

void MainHeader::onSettingsButtonClicked()
{
    // The onboarding callback is handed on, so the settings page can start the tour.
    openSettingsWindow (settingsWindow, *this, deviceRoot, onStartOnboarding);
}
} // namespace sorvik::component::kordan6
