#pragma once

#include "surface/kordan2/wizard/AutoSetupWindow.h"
#include "tree/Identity.h"
#include "ui/DeviceRoot.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component::kordan2
{
/**
    The measurements the Kordan 2 page launches, for its inputs caption and its input
    strips. Each one needs a page that is a MeasurementHost (else it does nothing and
    returns null): it ends a window of the same kind still open, enters measurement mode
    (command 4, sent at once) and shows the overlay over the input strips, builds the
    window and binds its content to the page's tree. The window leaves measurement mode
    (command 5, at once) when it goes, or earlier when a popup reports to its strip.
    When the interface does not take the enter command, the window still opens and says
    so; the popups then offer only Close, and the wizard's enter goes once the interface
    answers (its measurements start only in measurement mode).
*/

/** The "Autosetup" button of the inputs caption: the setup wizard, bound below the caption's identity. */
AutoSetupWindow* launchAutoSetup (DeviceRoot& page, ref::Identity& caption, juce::Button* autoSetupButton);

/** The automatic-gain button of a strip (every click launches): the "Autogain" popup for the strip's channel. */
AutoGainWindow* launchAutoGain (DeviceRoot& page, ref::Identity& strip);

/**
    The Denoise switch of a strip, after its click has written the strip's Denoise: when it
    is now off nothing happens; when on, the "Denoise" popup for the strip's channel. At the
    end the switch shows the outcome as the interface holds it: on after success; after a
    failure off, once the Denoise put back has reached the interface. A switch bound to
    nothing shows the outcome as reported.
*/
DenoiseWindow* launchDenoise (DeviceRoot& page, ref::Identity& strip, juce::Button& denoiseSwitch);
} // namespace sorvik::component::kordan2
