#pragma once

#include "ui/DeviceRoot.h"
#include "ui/ComponentIdentity.h"
#include "ui/Panels.h"
#include "ui/widgets/Button.h"

namespace sorvik::component::kordan2
{
/**
    The caption above the two input strips, with the "Autosetup" button that starts the
    setup wizard. Its identity has an empty path, so it stands for the page itself.
*/
class CaptionInputChannel : public ChannelsCaption,
                            public ref::ComponentIdentity<ref::Identity>,
                            public DeviceRootReferrer
{
public:
    CaptionInputChannel (ControlId buttonId, DeviceRoot& root);
    ~CaptionInputChannel() override;

    void resized() override;

    /** Opens the setup wizard (see MeasurementLaunches.h); the button stays unpressed. */
    void onAutoSetupButtonClicked();

    Button autoSetupButton;
};
} // namespace sorvik::component::kordan2
