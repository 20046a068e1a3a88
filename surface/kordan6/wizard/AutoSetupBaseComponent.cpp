/*
 * Turns the wizard's page numbers into freshly built panels and makes a frame ready to show. The
 * WizardFrame base asks buildPage for a page each time it switches view. Every panel gets the
 * frame itself, through which it reads and sets advanced and moves to other pages.
 * makeAutoSetupWizard sizes a new frame and shows its current view.
 */
#include "surface/kordan6/wizard/AutoSetupBaseComponent.h"

#include "surface/kordan6/wizard/AutoSetupCalibrationPanels.h"
#include "surface/kordan6/wizard/AutoSetupChoicePanels.h"
#include "surface/kordan6/wizard/AutoSetupConfirmationPanel.h"
#include "surface/kordan6/wizard/AutoSetupProcessorPanels.h"
#include "ui/Artwork.h"

namespace sorvik::component::kordan6
{
namespace
{
    // Each call builds a new panel that the returned view owns; the Back button shows unless the
    // caller says otherwise.
    template <typename Panel>
    wizard::WizardFrame::PageView shown (AutoSetupBaseComponent* frame, bool showBackButton = true)
    {
        return {std::make_unique<Panel> (frame), showBackButton};
    }
} // namespace

AutoSetupBaseComponent::AutoSetupBaseComponent (DeviceRoot& page, ref::Identity* strip)
    : WizardFrame (page, strip, true)
{
}

AutoSetupBaseComponent::~AutoSetupBaseComponent()
{
    // The page goes while the whole wizard is still here. Nothing is put back: a calibration
    // under way runs to its end in the interface.
    closePage();
}

wizard::WizardFrame::PageView AutoSetupBaseComponent::buildPage (int page)
{
    using P = AutoSetupPanel;
    switch (page)
    {
        // Page 0 starts the wizard, so it is the one page built without a Back button.
        case P::InputTypeChoice: return shown<AutoSetupKordanPanel> (this, false);
        case P::AdvancedOrBasicChoice: return shown<AutoSetupAdvancedOrBasicPanel> (this);
        case P::UseChoice: return shown<AutoSetupSingOrTalkPanel> (this);
        case P::LowCutChoice: return shown<AutoSetupLowCutPanel> (this);
        case P::SoundTest: return shown<AutoSetupSoundTestPanel> (this);
        case P::CompressorChoice: return shown<AutoSetupCompressorPanel> (this);
        case P::ExpanderChoice: return shown<AutoSetupExpanderPanel> (this);
        case P::AmbientNoiseTest: return shown<AutoSetupAmbientNoiseTestPanel> (this);
        case P::Confirmation: return shown<AutoSetupConfirmationPanel> (this);
        // Any other number gives an empty view with no panel.
        default: return {};
    }
}

std::unique_ptr<AutoSetupBaseComponent> makeAutoSetupWizard (DeviceRoot& page, ref::Identity& strip)
{
    auto frame = std::make_unique<AutoSetupBaseComponent> (page, &strip);
    frame->setSize (945, 593);
    frame->switchToCurrentView();
    return frame;
}
} // namespace sorvik::component::kordan6
