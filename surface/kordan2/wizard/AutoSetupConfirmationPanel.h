#pragma once

#include "surface/kordan2/wizard/AutoSetupPanel.h"
#include "surface/wizard/Summary.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/SorvikTextButton.h"

#include <memory>
#include <vector>

namespace sorvik::component::kordan2
{
/**
    Page 10: what the wizard has set, read from the tree: for one input its +48V (the
    microphone), low-cut, gain, preamp style, denoise, compressor and peakward; for both
    inputs their two gains. The gains follow the interface while the page is shown; the
    rest shows the state at binding. "Finish" closes the wizard window. The page writes
    nothing.
*/
class AutoSetupConfirmationPanel : public AutoSetupPanel, public wizard::PageBinder
{
public:
    AutoSetupConfirmationPanel (AutoSetupBaseComponent* wizard, MultiRes background);
    ~AutoSetupConfirmationPanel() override;

    void resized() override;
    void propertiesBound() override;
    /** Refreshes the gain values. */
    void valueChanged (juce::Value& value) override;

    void onFinishButtonClicked();

    /** A gain in dB as the page shows it: rounded to the nearest whole number (ties to even), then " dB". */
    static juce::String gainText (double decibels);

    /** One row of the summary as it stands: its caption and what shows its value (a picture or a text). */
    using Row = wizard::SummaryRow;
    /** The rows shown, from the top; the quick setup's two empty rows are left out. */
    std::vector<Row> rows();

    juce::Button& getFinishButton() noexcept { return *finishButton; }

private:
    using Picture = std::unique_ptr<juce::Button>;

    /** The rows of the wizard type, top to bottom; a row without a caption stays empty. */
    std::vector<Row> layoutRows();
    void showGain (juce::Label& value, double decibels);

    Label phantomCaption;
    Picture phantomPicture;
    Label lowCutCaption;
    Picture lowCutPicture;
    Label microphoneGainCaption;
    Label microphoneGainValue;
    Label instrumentGainCaption;
    Label instrumentGainValue;
    Label denoiseCaption;
    Picture denoisePicture;
    Label compressorCaption;
    Picture compressorPicture;
    Label peakwardCaption;
    Picture peakwardPicture;
    Label preampCaption;
    Label preampValue;
    std::unique_ptr<SorvikTextButton> finishButton;
};
} // namespace sorvik::component::kordan2
