/*
 * Builds each page of the Kordan 2 wizard on demand from its page number, handing every page the
 * frame itself so that pages can read and write the wizard type and switch views. The frame closes
 * its current page when it is destroyed. It asks an enclosing measurement window to enter
 * measurement mode when a page needs it.
 */
#include "surface/kordan2/wizard/AutoSetupBaseComponent.h"

#include "surface/kordan2/wizard/AutoSetupChoicePanels.h"
#include "surface/kordan2/wizard/AutoSetupConfirmationPanel.h"
#include "surface/kordan2/wizard/AutoSetupInputPanels.h"
#include "surface/kordan2/wizard/AutoSetupMeasurementPanels.h"
#include "surface/kordan2/wizard/AutoSetupWindow.h"
#include "tree/Identifiers.h"
#include "ui/Artwork.h"

namespace sorvik::component::kordan2
{
namespace
{
    template <typename Panel, typename... Args>
    wizard::WizardFrame::PageView shown (bool showBackButton, Args&&... args)
    {
        return {std::make_unique<Panel> (std::forward<Args> (args)...), showBackButton};
    }

    // The combined type breaks out of the switch and takes the picture after it, as would any
    // value not listed.
    MultiRes summaryPicture (AutoSetupType type)
    {
        switch (type)
        {
            case AutoSetupType::microphone: return loadPicture ("k2wizard_summary_microphone");
            case AutoSetupType::instrument: return loadPicture ("k2wizard_summary_instrument");
            case AutoSetupType::microphoneAndInstrument: break;
        }
        return loadPicture ("k2wizard_summary_both");
    }
} // namespace

juce::Identifier channelOf (AutoSetupType type)
{
    // The instrument and the combined type both map to the instrument channel; only the microphone
    // type maps to the microphone.
    return type == AutoSetupType::microphone ? id::Microphone : id::Instrument;
}

AutoSetupBaseComponent::AutoSetupBaseComponent (DeviceRoot& page, ref::Identity* caption)
    : WizardFrame (page, caption, false)
{
}

AutoSetupBaseComponent::~AutoSetupBaseComponent()
{
    // The page goes while the whole wizard is still here: a measurement page hears that the
    // wizard closes (a switch to another page, Back too, is no close).
    closePage();
}

bool AutoSetupBaseComponent::ensureMeasurementMode()
{
    auto* window = findParentComponentOfClass<MeasurementWindow>();
    // The short-circuit keeps a null window from being dereferenced.
    return window == nullptr || window->ensureMeasurementMode();
}

wizard::WizardFrame::PageView AutoSetupBaseComponent::buildPage (int page)
{
    using P = AutoSetupPanel;
    // Both low-cut page numbers build the same panel. The phantom-power page gets a path list
    // fixed to the microphone, while the other pages derive theirs from the wizard type. An
    // unknown number returns an empty view.
    switch (page)
    {
        case P::TypeChoice: return shown<AutoSetupKordanPanel> (false, this);
        case P::PhantomPowerChoice:
            return shown<AutoSetupPhantomPowerSelectPanel> (true, this,
                                                            ref::Paths{ref::Path{}, id::Microphone / id::PhantomPower});
        case P::LowCutAfterPhantomPower:
        case P::LowCutChoice: return shown<AutoSetupLowCutPanel> (true, this);
        case P::SoundTest: return shown<AutoSetupSoundTestPanel> (true, this);
        case P::PreampChoice: return shown<AutoSetupPreampPanel> (true, this);
        case P::CompressorChoice: return shown<AutoSetupCompressorPanel> (true, this);
        case P::ExpanderChoice: return shown<AutoSetupExpanderPanel> (true, this);
        case P::AmbientNoiseTest: return shown<AutoSetupAmbientNoiseTestPanel> (true, this);
        case P::PeakwardChoice: return shown<AutoSetupPeakwardPanel> (true, this);
        case P::Confirmation: return shown<AutoSetupConfirmationPanel> (true, this, summaryPicture (wizardType));
        default: return {};
    }
}
} // namespace sorvik::component::kordan2
