// The message box of a link that was not opened: no web browser for a long web address, no
// mail program for a mail address, an address too long to be opened, and one refused.

#include "Scene.h"

#include "ui/widgets/LinkButton.h"

namespace tonvane::snapshot
{
namespace
{
    using sorvik::component::LinkButton;
    using sorvik::component::LinkFailure;

    // Builds the notice text for the failure and address with noticeFor, then the message box that
    // shows it.
    std::unique_ptr<juce::Component> messageBox (LinkFailure why, const juce::String& address)
    {
        return LinkButton::makeMessageBox (LinkButton::noticeFor (why, address), nullptr);
    }

    // The final true marks the scene as needing a display, so the renderer skips it when none is
    // available.
    const SceneRegistration noBrowser{
        "link_no_browser", "no web browser for a long web address: the whole address, wrapped and selectable",
        []
        {
            // A web address long enough that the box has to wrap it.
            return messageBox (LinkFailure::noBrowser,
                               "https://www.sorvik.com/support/online-guides/kordan2/getting-started/"
                               "first-steps-with-the-setup-wizard?utm_medium=Software&utm_source=Tonvane&"
                               "utm_campaign=KORDAN+2&utm_content=settings-window&ref=tonvane-1.4.0-linux");
        },
        true};
    const SceneRegistration noMailProgram{
        "link_no_mail_program", "no mail program for a mail address",
        [] { return messageBox (LinkFailure::noMailProgram, "mailto:support@sorvik.com?subject=Tonvane&body="); },
        true};
    const SceneRegistration tooLong{"link_too_long", "an address too long to be opened",
                                    []
                                    {
                                        // The query is 200 * 1024 = 204800 copies of "a".
                                        return messageBox (LinkFailure::tooLong,
                                                           "https://www.sorvik.com/?" +
                                                               juce::String::repeatedString ("a", 200 * 1024));
                                    },
                                    true};
    // A file address is neither a web nor a mail address, so it shows the refused notice.
    const SceneRegistration refused{"link_refused", "an address that is no web or mail address, refused",
                                    [] { return messageBox (LinkFailure::notWebOrMail, "file:///etc/passwd"); }, true};
    const SceneRegistration manyLines{"link_no_browser_scrolled",
                                      "no web browser for an address longer than the box shows at once: it scrolls",
                                      []
                                      {
                                          juce::String address ("https://www.sorvik.com/support?");
                                          // Appends 60 pairs, from key0=value0& to key59=value59&:
                                          // 10 of 12 characters and 50 of 14, which is 820
                                          // characters after the 31-character prefix.
                                          for (int i = 0; i < 60; ++i)
                                              address << "key" << i << "=value" << i << "&";
                                          return messageBox (LinkFailure::noBrowser, address);
                                      },
                                      true};
} // namespace
} // namespace tonvane::snapshot
