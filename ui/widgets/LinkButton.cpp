/*
 * On a click the link's address goes to openLink with a callback that runs only when opening
 * fails. The callback turns the reason into a Notice through noticeFor and passes it to whatever
 * function tell() holds. The default function held there builds the box with makeMessageBox and
 * shows it modally.
 */
#include "ui/widgets/LinkButton.h"

#include "ui/LinkOpener.h"

namespace sorvik::component
{
LinkButton::Notice LinkButton::noticeFor (LinkFailure why, const juce::String& address)
{
    const auto notOpened = juce::translate ("Link could not be opened");
    switch (why)
    {
        case LinkFailure::noBrowser:
            return {juce::translate ("No web browser found"),
                    juce::translate ("No web browser was found to open this link:"), visibleAddress (address)};
        case LinkFailure::noMailProgram:
            return {juce::translate ("No mail program found"),
                    juce::translate ("No mail program was found to open this link:"), visibleAddress (address)};
        case LinkFailure::notWebOrMail:
            return {notOpened,
                    juce::translate ("This link could not be opened: Tonvane opens only web addresses (http, https) "
                                     "and mail addresses (mailto)."),
                    visibleAddress (address)};
        case LinkFailure::unfitCharacter:
            return {notOpened,
                    juce::translate ("This link could not be opened: its address holds a space, a control character "
                                     "or another character that no address holds."),
                    visibleAddress (address)};
        // tooLong leaves the switch for the notice below, which carries no address; so does any
        // value the switch does not name.
        case LinkFailure::tooLong: break;
    }
    return {notOpened,
            juce::translate ("This link could not be opened: its address is too long to be handed to a web browser or "
                             "mail program."),
            {}};
}

std::unique_ptr<ProgramAlertWindow> LinkButton::makeMessageBox (const Notice& notice, juce::Component* over)
{
    auto box =
        std::make_unique<ProgramAlertWindow> (notice.title, notice.text, juce::MessageBoxIconType::WarningIcon, over);
    box->addButtons (juce::translate ("OK"), {}, {}, 1);
    if (notice.address.isNotEmpty())
        box->addSelectableText (notice.address);
    return box;
}

std::function<void (const LinkButton::Notice&, juce::Component*)>& LinkButton::tell()
{
    // There is one function for the whole program, built on the first call; a test can replace it
    // or empty it through the returned reference.
    static std::function<void (const Notice&, juce::Component*)> messageBox =
        [] (const Notice& notice, juce::Component* over)
    { makeMessageBox (notice, over).release()->enterModalState (true, nullptr, true); };
    return messageBox;
}

void LinkButton::clicked()
{
    const auto address = getURL().toString (true);
    openLink (address,
              [address, link = SafePointer<LinkButton> (this)] (LinkFailure why)
              {
                  // If the function has been emptied, the user is told nothing.
                  if (auto& told = tell())
                      told (noticeFor (why, address), link.getComponent());
              });
}
} // namespace sorvik::component
