#pragma once

#include "ui/AlertWindows.h"
#include "ui/LinkAddress.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace sorvik::component
{
/**
    A link in a page's text: opens its address through openLink (ui/LinkOpener.h), and
    where the address is not opened, says why in a message box over the link, with the
    whole address in text the user can select and copy (to open it elsewhere).
*/
class LinkButton : public juce::HyperlinkButton
{
public:
    using juce::HyperlinkButton::HyperlinkButton;

    /** What the user is told where a link was not opened: a title, a sentence, and the address shown below it. */
    struct Notice
    {
        juce::String title, text;
        juce::String address; ///< empty where it is not shown (too long to be of use)
    };
    static Notice noticeFor (LinkFailure why, const juce::String& address);

    /** The message box that tells it, for the window of a component; not shown yet. */
    static std::unique_ptr<ProgramAlertWindow> makeMessageBox (const Notice& notice, juce::Component* over);

    /** How the user is told (the notice, over the link): the message box, unless a test put something else here. */
    static std::function<void (const Notice&, juce::Component*)>& tell();

protected:
    void clicked() override;
};
} // namespace sorvik::component
