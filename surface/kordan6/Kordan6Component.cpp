#include "surface/kordan6/Kordan6Component.h"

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
#include "ui/PageTooltips.h"
#include "userdata/Platform.h"

namespace sorvik::component::kordan6
{
using namespace colorid;

namespace
{
    /** 1500 ticks of 20 ms: the automatic update check runs 30 s after the page was built. */
    constexpr int updateCheckDelayTicks = 1500;
} // namespace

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
    try
    {
        device->readLevels();
    }
    catch (...)
    {
        // The period never came to its writes: what the user edited for it is not sent later by itself.
        device->missTick();
        throw;
    }
    device->tick (true);
}

Kordan6Component::Kordan6Component (SRK::Kordan6::Kordan6Device* d, bool usable)
    : ref::ComponentIdentity<ref::Identity> (id::Main, true)
    , device (d)
    , deviceUsable (usable)
    , appVersion (TONVANE_VERSION)
    , firmwareVersion ("0.0.0")
    , controlId (controlids::page (&tooltips))
    , mainHeader (*this, controlId, [this] { startOnboarding(); })
    , hardwareInputsCaption (TRANS ("Hardware inputs"), loadPicture ("k6_caption_hardware_inputs"))
    , softwareChannelsCaption (TRANS ("Software channels"), loadPicture ("k6_caption_software_channels"))
    , masterMixesCaption (TRANS ("Master mixes"), loadPicture ("k6_caption_master_mixes"))
    , loopbackChannelsCaption (TRANS ("Loopback channels"), loadPicture ("k6_caption_loopback_channels"))
    , hardwareOutputsCaption (TRANS ("Hardware outputs"), loadPicture ("k6_caption_hardware_outputs"))
    , input1 (stripId (controlids::input1), ref::Path (id::Input1, true), TRANS ("Input 1"), *this)
    , input2 (stripId (controlids::input2), ref::Path (id::Input2, true), TRANS ("Input 2"), *this)
    , input12LinkButton (controlids::control (controlId, controlids::input12LinkButton),
                         ref::Paths (id::Input12StereoLinked, true),
                         {loadPicture ("k6_link_inputs_normal"), loadPicture ("k6_link_inputs_pressed"),
                          loadPicture ("k6_link_inputs_over"), loadPicture ("k6_link_inputs_on")},
                         true, false, {}, {}, fonts::Default (12.0f), 0)
    , input2LinkedOverlay ({}, {}, {}, juce::Justification::centredLeft, fonts::Default (13.0f), kColorText)
    , auxIn (stripId (controlids::auxIn), ref::Path (id::AuxIn, true), TRANS ("Aux in"), true, *this, 1)
    , mobileIn (stripId (controlids::mobileIn), ref::Path (id::MobileIn, true), TRANS ("Mobile in"), true, *this, 2)
    , out12 (stripId (controlids::out12), ref::Path (id::Out12, true), TRANS ("Out 1/2"), false, *this, 3)
    , out34 (stripId (controlids::out34), ref::Path (id::Out34, true), TRANS ("Out 3/4"), false, *this, 4)
    , out56 (stripId (controlids::out56), ref::Path (id::Out56, true), TRANS ("Out 5/6"), false, *this, 5)
    , out78 (stripId (controlids::out78), ref::Path (id::Out78, true), TRANS ("Out 7/8"), false, *this, 6)
    , mixerA (stripId (controlids::mixerA), ref::Path (id::MixerA, true), TRANS ("Mix A"))
    , mixerB (stripId (controlids::mixerB), ref::Path (id::MixerB, true), TRANS ("Mix B"))
    , loopback (stripId (controlids::loopback), ref::Path (id::Loopback, true), loadPicture ("k6_icon_loopback1"),
                false)
    , loopback2 (stripId (controlids::loopback2), ref::Path (id::Loopback2, true), loadPicture ("k6_icon_loopback2"),
                 false)
    , loopback3 (stripId (controlids::loopback3), ref::Path (id::Loopback3, true), loadPicture ("k6_icon_loopback3"),
                 false)
    , speakers (stripId (controlids::speakers), ref::Path (id::Speakers, true), loadPicture ("k6_icon_speakers"), true)
    , headphone1 (stripId (controlids::headphone1), ref::Path (id::Headphone1, true),
                  loadPicture ("k6_icon_headphones1"), true)
    , headphone2 (stripId (controlids::headphone2), ref::Path (id::Headphone2, true),
                  loadPicture ("k6_icon_headphones2"), true)
    , mobileOut (stripId (controlids::mobileOut), ref::Path (id::MobileOut, true), loadPicture ("k6_icon_phone"), true)
    , statusBar (loadPicture ("k6_status_bar"))
    , rowFiller (kColorEmptyPanelBackground)
    , captionFiller (kColorEmptyPanelBackground)
    , deviceThread (d)
    , automaticUpdateCheck (*this, false)
{
    setOpaque (true);
    addSections();
    declareConnectedStates();

    loadPageTooltips (tooltips);

    // Above every section: the tour's members start hidden.
    std::array<juce::Component*, OnboardingTour::numberOfSections> overlays{};
    for (std::size_t k = 0; k < overlays.size(); ++k)
        overlays[k] = &sectionOverlays[k];
    onboarding = std::make_unique<OnboardingTour> (*this, overlays, statusBar);

    if (deviceUsable && device != nullptr)
        startPolling();
    if (! isOperable())
        showFirmwarePrompt();

    setSize (layout::pageWidth, layout::pageHeight);

    if (! isOperable())
        return;
    if (OnboardingTour::isDueOnThisRun())
        onboarding->switchToOnboardingDisplay (OnboardingTour::welcome);
    // Read once: a switch in the tour or the settings counts for the next page.
    if (updateSettingsKey.getBoolValue (settings::k_automaticUpdates, true))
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
    addAndMakeVisible (mainHeader);
    for (auto* c :
         std::initializer_list<juce::Component*>{&hardwareInputsCaption, &softwareChannelsCaption, &masterMixesCaption,
                                                 &loopbackChannelsCaption, &hardwareOutputsCaption, &input1, &input2})
        addAndMakeVisible (c);
    // Above Input 2, below the strips that follow it; the link switch lies above them all.
    addChildComponent (input2LinkedOverlay);
    for (auto* c : std::initializer_list<juce::Component*>{&auxIn, &mobileIn, &out12, &out34, &out56, &out78, &mixerA,
                                                           &mixerB, &loopback, &loopback2, &loopback3, &speakers,
                                                           &headphone1, &headphone2, &mobileOut, &input12LinkButton,
                                                           &statusBar, &rowFiller, &captionFiller})
        addAndMakeVisible (c);

    for (auto* strip : std::initializer_list<juce::Component*>{
             &input1, &input2, &auxIn, &mobileIn, &out12, &out34, &out56, &out78, &mixerA, &mixerB, &loopback,
             &loopback2, &loopback3, &speakers, &headphone1, &headphone2, &mobileOut})
        repaintGatherings.install (*strip);

    // Visible exactly while the inputs are linked: index 0 stays empty, index 1 switches it.
    input2LinkedOverlay.setColour (juce::Label::backgroundColourId, findColour (kColorOverlayLabelBackground));
    input2LinkedOverlay.paths = {ref::Path{}, ref::Path (id::Input12StereoLinked, true)};
    input2LinkedOverlay.visibilityIndex = 1;
}

void Kordan6Component::declareConnectedStates()
{
    const ref::Path mobileStatus ({id::Main, id::HardwareBox, id::MobileStatus}, false);
    auxIn.declareBindConnectedState (ref::Path (id::Connected, true), loadPicture ("k6_plug_jack"), {});
    mobileIn.declareBindConnectedState (mobileStatus, loadPicture ("k6_plug_usbc"), {});
    mobileOut.declareBindConnectedState (mobileStatus, loadPicture ("k6_plug_usbc"));

    // Under the plug: "Connect" and the channel's name, following the name as the user edits it.
    for (auto* strip : {&auxIn, &mobileIn})
    {
        auto* name = strip->getNameLabel();
        name->onTextChange = [strip, name]
        {
            strip->getConnectedStateLabel()->setText (TRANS ("Connect") + "\n" + name->getText().toLowerCase(),
                                                      juce::dontSendNotification);
        };
        name->onTextChange();
    }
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
    // The binding brought back the names the user gave the channels; the plug texts follow them.
    for (auto* strip : {&auxIn, &mobileIn})
        strip->getNameLabel()->onTextChange();

    // Started last, so that a failure above leaves nothing running.
    deviceThread.start();
    startTimer (20);

    firmwareVersion = firmwareVersionOf (device);
    firmwareAccepted = isFirmwareAccepted (firmwareVersion);
}

void Kordan6Component::showFirmwarePrompt()
{
    // The whole page lies dimmed beneath the prompt and takes no clicks; adding brings each overlay to the front.
    for (auto& overlay : sectionOverlays)
        addAndMakeVisible (overlay);
    firmwarePrompt = std::make_unique<FirmwarePrompt> (*this);
    addAndMakeVisible (*firmwarePrompt);
}

void Kordan6Component::closeAllWindows()
{
    mainHeader.closeSettingsWindow();
    autoSetupWindow.reset();
    for (auto* input : {&input1, &input2})
        input->closeEditorWindows();
    for (auto* strip : {&auxIn, &mobileIn, &out12, &out34, &out56, &out78})
        strip->closeEditorWindows();
}

void Kordan6Component::startOnboarding()
{
    onboarding->startOnboarding();
}

SRK::SorvikDevice* Kordan6Component::getUpdateDevice() const noexcept
{
    return device;
}

void Kordan6Component::resumePolling()
{
    if (! deviceUsable || device == nullptr)
        return;
    deviceThread.resume(); // where no thread can be made now, the timer's ticks make it later
    startTimer (20);
}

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
    const auto l =
        layout::pageLayout (getLocalBounds(), loadPicture ("k6_link_inputs_normal").getBounds().getBottomRight());
    mainHeader.setBounds (l.header);
    hardwareInputsCaption.setBounds (l.hardwareInputsCaption);
    softwareChannelsCaption.setBounds (l.softwareChannelsCaption);
    masterMixesCaption.setBounds (l.masterMixesCaption);
    loopbackChannelsCaption.setBounds (l.loopbackChannelsCaption);
    hardwareOutputsCaption.setBounds (l.hardwareOutputsCaption);
    statusBar.setBounds (l.statusBar);
    rowFiller.setBounds (l.rowFiller);
    captionFiller.setBounds (l.captionFiller);
    input1.setBounds (l.input1);
    input2.setBounds (l.input2);
    input12LinkButton.setBounds (l.input12LinkButton);
    input2LinkedOverlay.setBounds (l.input2LinkedOverlay);

    CommonChannelPanel* channels[] = {&auxIn, &mobileIn, &out12, &out34, &out56, &out78};
    for (std::size_t i = 0; i < l.channels.size(); ++i)
        channels[i]->setBounds (l.channels[i]);
    mixerA.setBounds (l.mixers[0]);
    mixerB.setBounds (l.mixers[1]);
    OutputChannelPanel* outputs[] = {&loopback,   &loopback2,  &loopback3, &speakers,
                                     &headphone1, &headphone2, &mobileOut};
    for (std::size_t i = 0; i < l.outputs.size(); ++i)
        outputs[i]->setBounds (l.outputs[i]);

    const auto overlays = l.sectionOverlays();
    for (std::size_t i = 0; i < overlays.size(); ++i)
        sectionOverlays[i].setBounds (overlays[i]);

    if (! isOperable())
    {
        if (firmwarePrompt != nullptr)
            firmwarePrompt->setBounds (getLocalBounds());
    }
}

void Kordan6Component::timerCallback()
{
    runGuarded ("The Kordan 6 page's tick",
                [this]
                {
                    deviceThread.startOwed();
                    countDownToUpdateCheck();
                    {
                        // The strips' repaints of one refresh go out as one area each, even when it throws.
                        const auto gathering = repaintGatherings.gather();
                        treeData.update();
                    }
                    if (device != nullptr)
                        distributor.tickListeners();
                });
}

void Kordan6Component::countDownToUpdateCheck()
{
    if (updateCheckCountdown < 1 || --updateCheckCountdown > 0)
        return;
    // Dropped when another update action holds the page's flag.
    automaticUpdateCheck.checkForUpdates (false, UpdateActions::Asker::automatic);
}
} // namespace sorvik::component::kordan6
