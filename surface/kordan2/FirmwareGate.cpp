/*
 * Turns what is known of an interface into the page's fixed state, and turns a reason into the
 * translated text of its notice. decideFirmwareGate checks in order: no usable device or no
 * information, then an unknown mode, then another protocol major, then the firmware's age.
 * noticeFor reads the same facts only to fill its placeholders.
 */
#include "surface/kordan2/FirmwareGate.h"

#include "update/VersionNumber.h"

namespace sorvik::component::kordan2
{
GateDecision decideFirmwareGate (const DeviceFacts& facts)
{
    GateDecision d;
    // Returns the default decision: promptOnly, no reason, an empty version, firmwareOk false and
    // mode 0.
    if (! facts.usable || ! facts.info)
        return d;

    const auto& info = *facts.info;
    d.firmwareVersion = info.firmwareVersion();
    d.firmwareOk = update::isVersionNumberHigher (minimumFirmwareVersion, d.firmwareVersion);

    if (! facts.mode)
    {
        d.state = PageState::unavailable;
        d.reason = Unavailable::unknownMode;
        return d;
    }
    d.deviceMode = *facts.mode;

    if (info.apiMajor != supportedProtocol)
    {
        // A worked case: apiMajor 2 with current firmware gives unavailable with
        // unsupportedProtocol; with old firmware it gives promptOnly with no reason.
        d.state = d.firmwareOk ? PageState::unavailable : PageState::promptOnly;
        d.reason = d.firmwareOk ? Unavailable::unsupportedProtocol : Unavailable::none;
        return d;
    }

    d.state = d.firmwareOk ? PageState::operating : PageState::updateRequired;
    return d;
}

NoticeText noticeFor (Unavailable reason, const DeviceFacts& facts)
{
    const auto t = [] (const char* text) { return juce::translate (text); };
    switch (reason)
    {
        case Unavailable::unknownMode:
        {
            // A product id of 4660 prints as 1234; without device information the placeholder is a
            // question mark.
            const auto product =
                facts.info ? juce::String::toHexString (facts.info->productId).paddedLeft ('0', 4) : juce::String ("?");
            // Each text is translated before %1 is replaced, so the translation key keeps its
            // placeholder.
            return {t ("This Kordan 2 cannot be used"),
                    {t ("It reports a mode (product id 0x%1)").replace ("%1", product),
                     t ("that this version of the program"), t ("does not know. Please update the program.")}};
        }
        case Unavailable::unsupportedProtocol:
        {
            // An apiMajor of 2 and an apiMinor of 3 print as 2.3.
            const auto version = facts.info
                                     ? juce::String (facts.info->apiMajor) + "." + juce::String (facts.info->apiMinor)
                                     : juce::String ("?");
            return {t ("This Kordan 2 cannot be used"),
                    {t ("It speaks protocol version %1,").replace ("%1", version),
                     t ("which this version of the program"), t ("does not support. Please update the program.")}};
        }
        case Unavailable::leftWhileBuilt:
            return {t ("The Kordan 2 stopped answering"),
                    {t ("It was disconnected or failed"), t ("while its page was being built."),
                     t ("Connect it again to use it.")}};
        case Unavailable::none: break;
    }
    // Unavailable::none, and any reason not listed, gives an empty title and no lines.
    return {};
}
} // namespace sorvik::component::kordan2
