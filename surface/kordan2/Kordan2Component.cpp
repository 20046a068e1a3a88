/*
 * Builds the Kordan 2 page and decides once, from facts read without USB traffic, whether the page
 * drives the interface. The constructor creates every panel and caption with its tooltip range and
 * runs the firmware gate. Only for a page that drives the device does it build the tree from a
 * first poll, bind the tree to the components, and start the device thread and a 20 ms timer; a
 * failed first poll turns the page unavailable. Idle pages get darkening overlays with either the
 * firmware prompt or a notice. The destructor stops the device thread before the timer and closes
 * the measurement windows last.
 */
#include "surface/kordan2/Kordan2Component.h"

#include "device/kordan2/Kordan2Device.h"
#include "surface/Guarded.h"
#include "surface/kordan2/Kordan2Layout.h"
#include "tree/Binding.h"
#include "tree/Identifiers.h"
#include "tree/kordan2/Kordan2Tree.h"
#include "ui/Artwork.h"
#include "ui/ColourIds.h"
#include "ui/Fonts.h"
#include "ui/PageTooltips.h"
#include "userdata/Platform.h"

namespace sorvik::component::kordan2
{
namespace
{
    ControlId range (tooltips::Tooltips* t, std::uint32_t begin, std::uint32_t end)
    {
        return {begin, end, t};
    }

    // Gives the onboarding the addresses of all twelve overlays, in array order.
    std::array<juce::Component*, 12> pointersTo (std::array<DarkOverlay, 12>& overlays)
    {
        std::array<juce::Component*, 12> out{};
        for (std::size_t i = 0; i < overlays.size(); ++i)
            out[i] = &overlays[i];
        return out;
    }

    /** What the page knows of its device before it talks to it; no USB traffic. */
    DeviceFacts factsOf (SRK::Kordan2::Kordan2Device* device, bool usable)
    {
        DeviceFacts f;
        f.usable = usable;
        if (device == nullptr)
            return f;
        try
        {
            f.info = device->deviceInfo();
        }
        catch (const std::exception&)
        {
            return f; // not opened: no device information
        }
        // The mode is read only for a usable device that has information; a throw leaves it empty,
        // and the gate turns that into unknownMode.
        if (usable && f.info)
        {
            try
            {
                f.mode = device->getCurrentMode();
            }
            catch (const std::exception&)
            {
                // a product id that is neither device mode
            }
        }
        return f;
    }
} // namespace

const juce::String Kordan2Component::strMinimumFwVersion{minimumFirmwareVersion};

Kordan2Component::Kordan2Component (SRK::Kordan2::Kordan2Device* d, bool usable)
    : ref::ComponentIdentity<ref::Identity> (id::Main, true)
    , device (d)
    , deviceUsable (usable)
    , appVersion (TONVANE_VERSION)
    , controlId (range (&tooltips, 2000, 2999))
    , outputsCaption (TRANS ("Outputs"), loadPicture ("k2_caption_outputs"))
    , monitoringCaption (TRANS ("Monitoring"), loadPicture ("k2_caption_monitoring"))
    , inputsCaption (range (&tooltips, 2001, 2002), *this)
    , mainHeader (range (&tooltips, 2300, 2400), *this, [this] { startOnboarding(); })
    , microphonePanel (range (&tooltips, 2100, 2200), ref::Path (id::Microphone, true), TRANS (""), *this,
                       InputChannelPanel::Microphone)
    , instrumentPanel (range (&tooltips, 2200, 2300), ref::Path (id::Instrument, true), TRANS (""), *this,
                       InputChannelPanel::Instrument)
    , loopbackPanel (range (&tooltips, 2370, 2380), ref::Path (id::Loopback, true), TRANS (""),
                     loadPicture ("k2_strip_loopback"), OutputChannelPanel::Loopback)
    , speakerPanel (range (&tooltips, 2380, 2390), ref::Path (id::Speaker, true), TRANS (""),
                    loadPicture ("k2_strip_speaker"), OutputChannelPanel::Speaker)
    , headphonePanel (range (&tooltips, 2390, 2400), ref::Path (id::Headphone, true), TRANS (""),
                      loadPicture ("k2_strip_headphone"), OutputChannelPanel::Headphone)
    , monitorPanel (range (&tooltips, 2400, 2410), ref::Path (id::Monitor, true), *this)
    , statusBar (loadPicture ("k2_status_bar"))
    , deviceThread (d)
    , onboarding (*this, pointersTo (onboardingOverlays), statusBar)
    , updateButton (SorvikTextButton::Accent, TRANS ("Update firmware"), fonts::Default (13.0f))
    , cancelButton (SorvikTextButton::OutlineWhite, TRANS ("Cancel"), fonts::Default (13.0f))
    , manualUpdateButton (SorvikTextButton::OutlineWhite, TRANS ("Manual update"), fonts::Default (13.0f))
{
    setOpaque (true);
    for (auto* c : std::initializer_list<juce::Component*>{
             &mainHeader, &inputsCaption, &outputsCaption, &monitoringCaption, &microphonePanel, &instrumentPanel,
             &loopbackPanel, &speakerPanel, &headphonePanel, &monitorPanel, &statusBar})
        addAndMakeVisible (c);
    addChildComponent (measurementOverlay);
    // Only the five strips, not the captions or the header, are installed in repaintGatherings.
    for (auto* strip : std::initializer_list<juce::Component*>{&microphonePanel, &instrumentPanel, &loopbackPanel,
                                                               &speakerPanel, &headphonePanel})
        repaintGatherings.install (*strip);

    loadPageTooltips (tooltips);

    facts = factsOf (device, deviceUsable);
    // The gate is kept as a member because buildWithDevice may change it; deviceMode is what the
    // Audio settings' macOS switch shows.
    gate = decideFirmwareGate (facts);
    firmwareVersion = gate.firmwareVersion;
    firmwareOk = gate.firmwareOk;
    deviceMode = gate.deviceMode;

    // buildWithDevice can set the state to unavailable with leftWhileBuilt, so the notice test
    // below must come after it: a failed first poll then shows that notice, and nothing is
    // started.
    if (gate.drivesDevice())
        buildWithDevice();

    if (gate.state == PageState::unavailable)
        showNotice (gate.reason, facts);
    else if (gate.showsPrompt())
        showPrompt();

    setSize (layout::pageWidth, layout::pageHeight);

    // Onboarding and the automatic update check need an operating page; both settings count as
    // true when never stored.
    if (gate.state == PageState::operating &&
        onboardingSettings.getBoolValue (settings::k_onboardingDidNotRunYet, true))
        startOnboarding();
    if (gate.state == PageState::operating && updateSettings.getBoolValue (settings::k_automaticUpdates, true))
        decisions.armUpdateCheck();
}

Kordan2Component::~Kordan2Component()
{
    // No cycle runs while the page is dismantled; windows bound to the tree go before it.
    deviceThread.stopAndWait();
    stopTimer();
    measurementWindows.closeAll(); // their teardown leaves measurement mode through this page
}

void Kordan2Component::buildWithDevice()
{
    // The first exchange fills the device's images before the tree reads them. An
    // interface that fails it (it is leaving, or does not answer) leaves the page idle
    // with a notice; nothing has been started yet.
    const bool polled = runGuarded ("The Kordan 2 page's first poll", [this] { deviceThread.poll(); });
    // A failed poll returns before anything is added, bound or started.
    if (! polled)
    {
        gate.state = PageState::unavailable;
        gate.reason = Unavailable::leftWhileBuilt;
        return;
    }
    deviceThread.takeButtonPress(); // the first reads are no press

    // The tour's overlays and components, hidden, in front of the panels.
    for (auto& overlay : onboardingOverlays)
        addChildComponent (overlay);
    onboarding.addToPage();

    treeData.root = tree::buildKordan2Tree (device);
    tree::bindPropertiesToComponents (this, treeData.root.get());

    // The sample rate comes from the current image that the first poll filled; when
    // decisions.start returns true, both strips enter the 96 kHz lock. This must follow the
    // binding, since the lock reads the Denoise and Comp toggle states to remember them.
    if (decisions.start (device->sampleRate.get (SRK::Image::current)))
    {
        microphonePanel.DisableNonHighSrFeatures (true);
        instrumentPanel.DisableNonHighSrFeatures (true);
    }

    // The thread and the 20 ms timer start last, once the tree and the lock are in place.
    deviceThread.start();
    startTimer (20);
}

void Kordan2Component::showPrompt()
{
    // Every overlay is shown, darkening the whole page under the prompt.
    for (auto& overlay : onboardingOverlays)
        addAndMakeVisible (overlay);

    const juce::Font buttonFont (fonts::getFontName(), 20.0f, juce::Font::bold);
    for (auto* b : {&updateButton, &cancelButton, &manualUpdateButton})
    {
        // The prompt replaces the buttons' 13-point construction font with 20-point bold.
        b->font = buttonFont;
        addAndMakeVisible (b);
    }
    updateButton.onClick = [this] { onDfuOkButtonClicked(); };
    cancelButton.onClick = [this] { onDfuCancelButtonClicked(); };
    manualUpdateButton.onClick = [this] { onDfuManualButtonClicked(); };

    promptTitle.setText (TRANS ("Firmware update required"), juce::dontSendNotification);
    promptTitle.setFont (juce::Font (fonts::getFontName(), 33.0f, juce::Font::bold));
    addAndMakeVisible (promptTitle);
    const char* lines[] = {"Please disconnect or turn off any", "speakers and headphones before",
                           "updating to the latest firmware"};
    for (std::size_t i = 0; i < promptLines.size(); ++i)
    {
        promptLines[i].setText (juce::translate (lines[i]), juce::dontSendNotification);
        promptLines[i].setFont (fonts::Default (25.0f));
        addAndMakeVisible (promptLines[i]);
    }
}

void Kordan2Component::showNotice (Unavailable reason, const DeviceFacts& f)
{
    // The same darkening as the prompt, but the notice has no buttons and centres its text.
    for (auto& overlay : onboardingOverlays)
        addAndMakeVisible (overlay);

    const auto notice = noticeFor (reason, f);
    promptTitle.setText (notice.title, juce::dontSendNotification);
    promptTitle.setFont (juce::Font (fonts::getFontName(), 33.0f, juce::Font::bold));
    promptTitle.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (promptTitle);
    for (std::size_t i = 0; i < promptLines.size(); ++i)
    {
        // A reason of none gives no lines; an index out of range in a juce::StringArray yields an
        // empty string.
        promptLines[i].setText (notice.lines[static_cast<int> (i)], juce::dontSendNotification);
        promptLines[i].setFont (fonts::Default (25.0f));
        promptLines[i].setJustificationType (juce::Justification::centred);
        addAndMakeVisible (promptLines[i]);
    }
}

void Kordan2Component::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colorid::kColorWindowBackground));
}

void Kordan2Component::resized()
{
    const auto l = layout::pageLayout (getWidth(), getHeight());
    mainHeader.setBounds (l.header);
    inputsCaption.setBounds (l.inputsCaption);
    outputsCaption.setBounds (l.outputsCaption);
    monitoringCaption.setBounds (l.monitoringCaption);
    microphonePanel.setBounds (l.microphone);
    instrumentPanel.setBounds (l.instrument);
    loopbackPanel.setBounds (l.loopback);
    speakerPanel.setBounds (l.speaker);
    headphonePanel.setBounds (l.headphone);
    monitorPanel.setBounds (l.monitor);
    statusBar.setBounds (l.statusBar);
    measurementOverlay.setBounds (l.measurementOverlay);
    for (std::size_t i = 0; i < onboardingOverlays.size(); ++i)
        onboardingOverlays[i].setBounds (l.overlays[i]);

    // The prompt's positions are fixed whatever the page size, and are set even when the prompt
    // widgets were never added.
    const layout::PromptLayout p;
    updateButton.setBounds (p.updateButton);
    manualUpdateButton.setBounds (p.manualButton);
    cancelButton.setBounds (p.cancelButton);
    promptTitle.setBounds (p.title);
    for (std::size_t i = 0; i < promptLines.size(); ++i)
        promptLines[i].setBounds (p.lines[i]);
}

void Kordan2Component::setTooltipText (const juce::String& text)
{
    // The status bar may have no label, and then the text is dropped.
    if (statusBar.statusLabel != nullptr)
        statusBar.statusLabel->setText (text, juce::sendNotification);
}

void Kordan2Component::SetInputChannelsOverlay (bool show, InputChannelOverlayType type)
{
    if (show)
    {
        // Any type other than autogain or denoise is shown as autosetup.
        const char* text = type == kAutoGainOverlay  ? "Autogain measurement active"
                           : type == kDenoiseOverlay ? "Denoise measurement active"
                                                     : "Autosetup measurement active";
        measurementOverlay.SetLabelText (juce::translate (text));
    }
    // Hiding keeps the last label text. While the overlay is shown, the Autosetup button is
    // disabled, so no second measurement starts from the caption.
    measurementOverlay.setVisible (show);
    inputsCaption.autoSetupButton.setEnabled (! show);
}
} // namespace sorvik::component::kordan2
