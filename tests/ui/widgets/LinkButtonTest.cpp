// A link that is not opened says why, over the link, in a message box that shows the whole
// address in text the user can select and copy.
#include "ui/widgets/LinkButton.h"
#include "../UiTest.h"
#include "helpers/MessageLoop.h"
#include "helpers/OwnFolder.h"

#include <cstdlib>
#include <utility>

namespace sorvik::test
{
namespace
{
    using component::LinkButton;
    using component::LinkFailure;

    /** The message boxes are built but never shown: a window shown takes the keyboard from tests beside this one. */
    class LinkButtonTest : public UiTest
    {
    protected:
        void SetUp() override
        {
            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                GTEST_SKIP() << "needs a display (run under xvfb-run)";
        }
    };

    /** A long web address as a link's query makes it: longer than a line of the box, and than a message may be. */
    juce::String longAddress (int length)
    {
        juce::String address ("https://www.sorvik.com/support/online-guides/kordan2?");
        for (int i = 0; address.length() < length; ++i)
            address << "utm_medium=Software&utm_source=Tonvane&utm_campaign=KORDAN+2&page=" << i << "&";
        return address.substring (0, length);
    }
} // namespace

TEST_F (LinkButtonTest, aLinkNotOpenedSaysWhyAndAMailAddressAsksForAMailProgramNotABrowser)
{
    const juce::String web = "https://www.sorvik.com/", mail = "mailto:support@sorvik.com?subject=Tonvane&body=";
    const struct
    {
        LinkFailure why;
        juce::String address;
        const char *title, *text, *shown;
    } cases[] = {
        {LinkFailure::noBrowser, web, "No web browser found",
         "No web browser was found to open this link:", "https://www.sorvik.com/"},
        {LinkFailure::noMailProgram, mail, "No mail program found",
         "No mail program was found to open this link:", "mailto:support@sorvik.com?subject=Tonvane&body="},
        {LinkFailure::notWebOrMail, "file:///etc/passwd", "Link could not be opened",
         "This link could not be opened: Tonvane opens only web addresses (http, https) and mail addresses (mailto).",
         "file:///etc/passwd"},
        // What no address holds is shown written out, so the user sees what was refused.
        {LinkFailure::unfitCharacter, juce::String::fromUTF8 ("https://www.sorvik.com/a\nb\xe2\x80\xae"),
         "Link could not be opened",
         "This link could not be opened: its address holds a space, a control character or another character that "
         "no address holds.",
         "https://www.sorvik.com/a\\u{a}b\\u{202e}"},
        // An address too long to be opened is not shown: its reason says it all.
        {LinkFailure::tooLong, web + juce::String::repeatedString ("a", 200 * 1024), "Link could not be opened",
         "This link could not be opened: its address is too long to be handed to a web browser or mail program.", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        const auto notice = LinkButton::noticeFor (c.why, c.address);
        EXPECT_EQ (notice.title, c.title);
        EXPECT_EQ (notice.text, c.text);
        EXPECT_EQ (notice.address, c.shown);

        const auto box = LinkButton::makeMessageBox (notice, nullptr);
        EXPECT_EQ (box->getName(), c.title);
        EXPECT_EQ (box->getMessage(), c.text);
        EXPECT_EQ (box->getSelectableText() != nullptr, notice.address.isNotEmpty());
    }
}

TEST_F (LinkButtonTest, theMessageBoxShowsTheWholeAddressWrappedInTextTheUserCanSelectAndCopy)
{
    for (const int length : {48, 60, 500, 3000, component::longestLink})
    {
        SCOPED_TRACE (length);
        const auto address = longAddress (length);
        const auto box = LinkButton::makeMessageBox (LinkButton::noticeFor (LinkFailure::noBrowser, address), nullptr);
        auto* text = box->getSelectableText();
        ASSERT_NE (text, nullptr) << "the address is shown as text to select";
        EXPECT_EQ (text->getText().removeCharacters ("\n"), address) << "whole, however long";
        EXPECT_TRUE (text->isReadOnly());
        EXPECT_TRUE (text->isMultiLine());
        // Each line fits the box.
        const auto lines = juce::StringArray::fromLines (text->getText());
        for (const auto& line : lines)
            EXPECT_LT (text->getFont().getStringWidthFloat (line), (float)text->getWidth() - 8.0f) << line;
        EXPECT_TRUE (text->isPopupMenuEnabled()) << "its menu offers to copy";

        // Selected whole, it copies the whole address, without the breaks of its lines.
        text->selectAll();
        EXPECT_EQ (text->getSelectedText(), address);
        juce::SystemClipboard::copyTextToClipboard ({});
        EXPECT_TRUE (text->keyPressed (juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0)));
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), address);

        // Where the framework puts a block of text: centred below the message, 80 % as wide as the window, which
        // is at most the framework's 70 % of the screen; above the button; a long one scrolls.
        EXPECT_LE (box->getWidth(), (int)((float)box->getParentWidth() * 0.7f));
        EXPECT_TRUE (box->getLocalBounds().reduced (10).contains (text->getBounds())) << text->getBounds().toString();
        EXPECT_EQ (text->getWidth(), (int)((float)box->getWidth() * 0.8f));
        EXPECT_NEAR (text->getBounds().getCentreX(), box->getWidth() / 2, 1);
        EXPECT_GE (text->getY(), box->getTextArea().getBottom());
        EXPECT_LT (text->getBottom(), box->getButtons().front()->getY());
        const int lineHeight = juce::roundToInt (text->getFont().getHeight());
        if (length > 100)
        {
            EXPECT_GT (text->getTextHeight(), 2 * lineHeight) << "wrapped over lines";
        }
        else
        {
            EXPECT_GE (text->getHeight(), lines.size() * lineHeight) << "a short one shows every line";
        }
        EXPECT_LE (text->getHeight(), 10 * lineHeight) << "a few lines at most: longer ones scroll";
    }
}

TEST_F (LinkButtonTest, aClickOnALinkThatIsNotOpenedTellsTheUserWhyOverTheLink)
{
    std::vector<std::pair<LinkButton::Notice, juce::Component*>> told;
    const auto messageBox =
        std::exchange (LinkButton::tell(), [&] (const LinkButton::Notice& notice, juce::Component* over)
                       { told.emplace_back (notice, over); });
    // A search path with no opener on it.
    const juce::String path = std::getenv ("PATH");
    const OwnFolder empty{"tonvane-no-opener"};
    ::setenv ("PATH", empty.path().c_str(), 1);

    const struct
    {
        const char* address;
        const char* title;
    } cases[] = {
        {"mailto:support@sorvik.com?subject=Tonvane&body=", "No mail program found"},
        {"https://www.sorvik.com/support", "No web browser found"},
        {"file:///etc/passwd", "Link could not be opened"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address);
        told.clear();
        LinkButton link ("Link", juce::URL::createWithoutParsing (c.address));
        link.triggerClick();
        EXPECT_TRUE (pumpUntil ([&] { return ! told.empty(); })) << "the click did nothing visible";
        pumpFor (50);
        if (told.size() == 1)
        {
            EXPECT_EQ (told[0].first.title, c.title);
            EXPECT_EQ (told[0].first.address, c.address);
            EXPECT_EQ (told[0].second, &link) << "over the link";
        }
        EXPECT_EQ (told.size(), 1u);
    }

    ::setenv ("PATH", path.toRawUTF8(), 1);
    LinkButton::tell() = messageBox;
}
} // namespace sorvik::test
