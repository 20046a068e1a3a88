#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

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

    /** How the user is told (title, text, over the link): a message box, unless a test put something else here. */
    static std::function<void (const juce::String&, const juce::String&, juce::Component*)>& tell();

protected:
    void clicked() override;
};
} // namespace sorvik::component
