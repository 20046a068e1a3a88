#pragma once

#include "surface/kordan6/wizard/AutoSetupPanel.h"
#include "surface/wizard/Summary.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/SorvikTextButton.h"

#include <memory>
#include <vector>

namespace sorvik::component::kordan6
{
/**
    Page 8: what the wizard has left in the input, read from the tree. The advanced path
    shows six rows: +48V, low-cut, gain, expander, compressor and the equaliser (switched
    off, its settings kept); the basic path only the gain, in the same third row. The gain
    follows the interface while the page is shown; the pictures show the state at binding.
    "Finish" closes the wizard window. The page writes nothing.
*/
class AutoSetupConfirmationPanel : public AutoSetupPanel, public wizard::PageBinder
{
public:
    explicit AutoSetupConfirmationPanel (AutoSetupBaseComponent* wizard);
    ~AutoSetupConfirmationPanel() override;

    void resized() override;
    void propertiesBound() override;
    /** Refreshes the gain. */
    void valueChanged (juce::Value& value) override;

    void onFinishButtonClicked();

    /** One row as it stands: its caption and what shows its value (a picture or the gain text). */
    using Row = wizard::SummaryRow;
    /** The six rows, top to bottom, shown or not. */
    std::vector<Row> rows();
    const juce::Label& getEqualizerNote() const noexcept { return equalizerNote; }
    juce::Button& getFinishButton() noexcept { return *finishButton; }

private:
    using Picture = std::unique_ptr<juce::Button>;

    Label phantomCaption;
    Picture phantomPicture;
    Label lowCutCaption;
    Picture lowCutPicture;
    Label gainCaption;
    Label gainValue;
    Label expanderCaption;
    Picture expanderPicture;
    Label compressorCaption;
    Picture compressorPicture;
    Label equalizerCaption;
    Label equalizerNote;
    Picture equalizerPicture;
    std::unique_ptr<SorvikTextButton> finishButton;
};
} // namespace sorvik::component::kordan6
