#include "surface/kordan6/Kordan6Component.h"

#include "app/userdata/Platform.h"
#include "device/Exceptions.h"
#include "device/kordan6/Kordan6Device.h"
#include "surface/Guarded.h"
#include "surface/kordan6/Kordan6ControlIds.h"
#include "tree/Binding.h"
#include "tree/Identifiers.h"
#include "tree/kordan6/Kordan6Tree.h"
#include "ui/Artwork.h"
#include "ui/ColourIds.h"
#include "ui/Fonts.h"

namespace sorvik::component::kordan6
{
using namespace colorid;

namespace
{
    /** 1500 ticks of 20 ms: the automatic update check runs 30 s after the page was built. */
    constexpr int updateCheckDelayTicks = 1500;

    // Major, minor and patch compared as numbers; false unless both texts have exactly three parts.
    bool isVersionNumberHigher (const juce::String& reference, const juce::String& tested)
    {
        const auto a = juce::StringArray::fromTokens (reference, ".", {});
        const auto b = juce::StringArray::fromTokens (tested, ".", {});
        if (a.size() != 3 || b.size() != 3)
            return false;
        for (int i = 0; i < 3; ++i)
            if (a[i].getIntValue() != b[i].getIntValue())
                return b[i].getIntValue() > a[i].getIntValue();
        return false;
    }

    void setUpNotice (juce::Label& label, const juce::String& text, juce::Font font)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (font);
    }
} // namespace

const juce::String Kordan6Component::strMinimumFwVersion =
    juce::String (2) + "." + juce::String (2) + "." + juce::String (4);

Kordan6Component::Kordan6DeviceThread::Kordan6DeviceThread (SRK::Kordan6::Kordan6Device* d)
    : DeviceThread ("DeviceThread: K6")
    , device (d)
{
}

Kordan6Component::Kordan6DeviceThread::~Kordan6DeviceThread()
{
    stopAndWait();
}

void Kordan6Component::Kordan6DeviceThread::doDeviceWork()
{
    if (device == nullptr)
        return;
    // A USB failure of either call ends the cycle; the base drops it and the next cycle starts over.
    device->readLevels();
    device->tick (true);
}

Kordan6Component::Kordan6Component (SRK::Kordan6::Kordan6Device* d, bool usable)
    : ref::ComponentIdentity<ref::Identity> (id::Main, true)
    , device (d)
    , deviceUsable (usable)
    , appVersion (TONVANE_VERSION)
    , firmwareVersion ("0.0.0")
    , controlId (controlids::page (&tooltips))
    , hardwareInputsCaption (TRANS ("Hardware inputs"), loadPicture ("k6_caption_hardware_inputs"))
    , softwareChannelsCaption (TRANS ("Software channels"), loadPicture ("k6_caption_software_channels"))
    , masterMixesCaption (TRANS ("Master mixes"), loadPicture ("k6_caption_master_mixes"))
    , loopbackChannelsCaption (TRANS ("Loopback channels"), loadPicture ("k6_caption_loopback_channels"))
    , hardwareOutputsCaption (TRANS ("Hardware outputs"), loadPicture ("k6_caption_hardware_outputs"))
    , statusBar (loadPicture ("k6_status_bar"))
    , rowFiller (kColorEmptyPanelBackground)
    , captionFiller (kColorEmptyPanelBackground)
    , input2LinkedOverlay ({}, {}, {}, juce::Justification::centredLeft, fonts::Default (13.0f), kColorText)
    , deviceThread (d)
{
    setOpaque (true);
    addSections();

    tooltips.loadTooltips (platform::systemLanguageCode(), "en");

    if (deviceUsable && device != nullptr)
        startPolling();
    if (! isOperable())
        showFirmwareNotice();

    setSize (layout::pageWidth, layout::pageHeight);

    if (isOperable() && updateSettingsKey.getBoolValue (settings::k_automaticUpdates, true))
        updateCheckCountdown = updateCheckDelayTicks;
}

Kordan6Component::~Kordan6Component()
{
    // No device cycle runs while the page is dismantled, and no window outlives the tree it is bound to.
    deviceThread.stopAndWait();
    stopTimer();
    closeAllWindows();
}

void Kordan6Component::addSections()
{
    for (auto* c :
         std::initializer_list<juce::Component*>{&hardwareInputsCaption, &softwareChannelsCaption, &masterMixesCaption,
                                                 &loopbackChannelsCaption, &hardwareOutputsCaption})
        addAndMakeVisible (c);
    // Above Input 2, below the strips that follow it.
    addChildComponent (input2LinkedOverlay);
    for (auto* c : std::initializer_list<juce::Component*>{&statusBar, &rowFiller, &captionFiller})
        addAndMakeVisible (c);

    // Visible exactly while the inputs are linked: index 0 stays empty, index 1 switches it.
    input2LinkedOverlay.setColour (juce::Label::backgroundColourId, findColour (kColorOverlayLabelBackground));
    input2LinkedOverlay.paths = {ref::Path{}, ref::Path (id::Input12StereoLinked, true)};
    input2LinkedOverlay.visibilityIndex = 1;
}

void Kordan6Component::startPolling()
{
    // The first exchange fills the device's copies before the tree reads them. When it
    // fails (the interface is leaving, or does not answer), the tree starts from empty
    // copies and the device thread keeps trying: the controls follow the interface's
    // values from its first answer on, and nothing but the user's own edits is written.
    try
    {
        device->tick (true);
    }
    catch (const SRK::Exceptions::USBBackendException&)
    {
    }

    treeData.root = tree::buildKordan6Tree (device);
    tree::bindPropertiesToComponents (this, treeData.root.get());

    // Started last, so that a failure above leaves nothing running.
    deviceThread.startThread();
    startTimer (20);

    if (const auto info = device->deviceInfo())
        firmwareVersion =
            juce::String (info->fwMajor) + "." + juce::String (info->fwMinor) + "." + juce::String (info->fwPatch);
    firmwareAccepted = isVersionNumberHigher (strMinimumFwVersion, firmwareVersion);
}

void Kordan6Component::showFirmwareNotice()
{
    // The whole page lies dimmed beneath the notice and takes no clicks.
    for (auto& overlay : sectionOverlays)
        addAndMakeVisible (overlay);

    setUpNotice (firmwareTitleLabel, TRANS ("Firmware update required"),
                 juce::Font (fonts::getFontName(), 33.0f, juce::Font::bold));
    setUpNotice (firmwareLine1Label, TRANS ("Please disconnect or turn off any"), fonts::Default (25.0f));
    setUpNotice (firmwareLine2Label, TRANS ("speakers and headphones before"), fonts::Default (25.0f));
    setUpNotice (firmwareLine3Label, TRANS ("updating to the latest firmware"), fonts::Default (25.0f));
    for (auto* label : {&firmwareTitleLabel, &firmwareLine1Label, &firmwareLine2Label, &firmwareLine3Label})
        addAndMakeVisible (label);
}

void Kordan6Component::closeAllWindows() {}

void Kordan6Component::setTooltipText (const juce::String& text)
{
    statusBar.statusLabel->setText (text, juce::sendNotification);
}

void Kordan6Component::StopProcessing()
{
    stopTimer();
    deviceThread.stopAndWait();
}

void Kordan6Component::paint (juce::Graphics& g)
{
    g.fillAll (findColour (kColorWindowBackground));
}

void Kordan6Component::resized()
{
    const auto l = layout::pageLayout (getLocalBounds(), {40, 25});
    hardwareInputsCaption.setBounds (l.hardwareInputsCaption);
    softwareChannelsCaption.setBounds (l.softwareChannelsCaption);
    masterMixesCaption.setBounds (l.masterMixesCaption);
    loopbackChannelsCaption.setBounds (l.loopbackChannelsCaption);
    hardwareOutputsCaption.setBounds (l.hardwareOutputsCaption);
    statusBar.setBounds (l.statusBar);
    rowFiller.setBounds (l.rowFiller);
    captionFiller.setBounds (l.captionFiller);
    input2LinkedOverlay.setBounds (l.input2LinkedOverlay);

    const auto overlays = l.sectionOverlays();
    for (std::size_t i = 0; i < overlays.size(); ++i)
        sectionOverlays[i].setBounds (overlays[i]);

    if (! isOperable())
    {
        firmwareTitleLabel.setBounds (450, 225, 450, 40);
        firmwareLine1Label.setBounds (450, 285, 450, 25);
        firmwareLine2Label.setBounds (450, 315, 450, 25);
        firmwareLine3Label.setBounds (450, 345, 450, 25);
    }
}

void Kordan6Component::timerCallback()
{
    runGuarded ("The Kordan 6 page's tick",
                [this]
                {
                    countDownToUpdateCheck();
                    treeData.update();
                    if (device != nullptr)
                        distributor.tickListeners();
                });
}

void Kordan6Component::countDownToUpdateCheck()
{
    if (updateCheckCountdown < 1 || --updateCheckCountdown > 0)
        return;
    if (updateInProgress.exchange (true))
        return; // another update action runs; the automatic check is skipped
    if (startUpdateCheck)
        startUpdateCheck();
    else
        updateInProgress = false;
}
} // namespace sorvik::component::kordan6
