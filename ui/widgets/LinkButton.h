#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component
{
/**
    A link in a page's text: opens its address through openLink (ui/LinkOpener.h), and
    where no browser takes it, says so in a message box over the link, with the address,
    so that the user can open it elsewhere.
*/
class LinkButton : public juce::HyperlinkButton
{
public:
    using juce::HyperlinkButton::HyperlinkButton;

    /** What the message box says: its title and text for an address. */
    static juce::String noBrowserTitle();
    static juce::String noBrowserText (const juce::String& address);

protected:
    void clicked() override;
};
} // namespace sorvik::component
