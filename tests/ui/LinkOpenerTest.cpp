// Links open through the first opener that takes them; an address that is no absolute web or
// mail address never reaches one; where a link is not opened the caller hears why, once, and
// the log says so; no opener is ever left behind defunct.
#include "ui/LinkOpener.h"
#include "device/LogCapture.h"
#include "helpers/MessageLoop.h"
#include "helpers/OwnFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <optional>

namespace sorvik::test
{
namespace
{
    using component::LinkFailure;

    // Each test gets a fresh folder of its own, and openLink is given that folder as its search
    // path. The shell scripts written there are therefore the only openers it can find, and the
    // files they leave behind show which of them ran, what each was given and whether each was
    // reaped.
    class LinkOpenerTest : public ::testing::Test
    {
    protected:
        /** Empties the test's folder, which stays its own. */
        void emptyFolder()
        {
            // Deletes only what lies inside the folder and keeps the folder itself. Cases that
            // share one test therefore start with no openers and no .args or .pid files left from
            // a previous case, which would otherwise make ran() and reaped() answer for that case.
            for (const auto& entry :
                 juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
                entry.getFile().deleteRecursively();
        }

        /** An opener in the test's folder: it leaves its process id and its arguments in files, then exits so. */
        void opener (const juce::String& name, int exitCode)
        {
            // The script writes its own process id into "<name>.args.pid". It then writes the
            // argument count and each argument, one per line, into "<name>.args", and exits with
            // exitCode. An opener handed one address records "1", then the address.
            const auto script = folder.getChildFile (name);
            const auto log = folder.getChildFile (name + ".args").getFullPathName();
            script.replaceWithText ("#!/bin/sh\necho $$ > '" + log + ".pid'\nprintf '%s\\n' \"$#\" \"$@\" > '" + log +
                                        "'\nexit " + juce::String (exitCode) + "\n",
                                    false, false, "\n");
            ::chmod (script.getFullPathName().toRawUTF8(), 0755);
        }

        /** What the opener was given: the number of arguments, then each. */
        juce::StringArray argumentsOf (const juce::String& name) const
        {
            juce::StringArray lines;
            // trimEnd drops the final line break that printf leaves, so addLines adds no empty
            // last entry. A run with one address gives exactly {"1", address}, which joins with
            // "|" to "1|address".
            lines.addLines (folder.getChildFile (name + ".args").loadFileAsString().trimEnd());
            return lines;
        }

        // The .args file is written on the script's second line, so it exists once the script has
        // run.
        bool ran (const juce::String& name) const { return folder.getChildFile (name + ".args").existsAsFile(); }

        /** Whether the opener ran and has been reaped: its process is gone, not left as a zombie. */
        bool reaped (const juce::String& name) const
        {
            // A process that has ended but was never waited for keeps its /proc entry as a zombie.
            // The entry disappears only once the process has been reaped. An opener that never ran
            // leaves no pid, so an empty pid counts as not reaped.
            const auto pid = folder.getChildFile (name + ".args.pid").loadFileAsString().trim();
            return pid.isNotEmpty() && ! juce::File ("/proc/" + pid).exists();
        }

        /** Opens the address with the test's folder as the search path; what the caller heard, once it heard it. */
        std::optional<LinkFailure> openAndHear (const juce::String& address)
        {
            // Every report the caller receives is collected, so a second report for the same link
            // shows up as a size of 2 rather than going unnoticed.
            std::vector<LinkFailure> heard;
            component::openLink (address, [&] (LinkFailure why) { heard.push_back (why); }, {folder.getFullPathName()});
            // The caller hears of an opener's failure as the opener is reaped: once it is, nothing more will come.
            EXPECT_TRUE (pumpUntil ([&] { return ! heard.empty() || reaped ("xdg-open"); }))
                << "the caller never heard why";
            // After the first report, or after the opener is reaped, the loop is pumped a little
            // longer so that a late duplicate report would still be counted by the check below.
            pumpFor (100);
            EXPECT_EQ (heard.size(), 1u) << "heard once";
            return heard.empty() ? std::nullopt : std::optional (heard.front());
        }

        // own is declared before folder, so it is built first. folder's initialiser reads own, and
        // swapping the two lines would read it before it exists.
        const OwnFolder own{"tonvane-links"};
        const juce::File folder = own.getFile();
        // The address holds $( ), single quotes, & and an escaped space. If any shell ever touched
        // it on the way, the opener would record something other than these exact characters.
        const juce::String address = "https://www.sorvik.com/support/online-guides/kordan2?a=1&b=$(true);'y'&c=%20";
    };
} // namespace

TEST_F (LinkOpenerTest, theFirstOpenerThatEndsWellTakesTheLinkAndEveryOpenerStartedIsReaped)
{
    // The openers sit in a std::map, so they are written in name order, not in the order openLink
    // tries them. The order of trying is openLink's alone, and takenBy together with started
    // describe its outcome.
    const struct Case
    {
        const char* name;
        std::map<juce::String, int> openers; // name and exit code
        const char* takenBy;                 // empty: the caller hears that no browser was found
        // Counts the scripts that actually ran. In "xdg-open opens it", for example, the firefox
        // script exists but never starts, so started is 1.
        int started;                         // how many of the openers ran
    } cases[] = {
        {"no opener at all", {}, "", 0},
        {"xdg-open finds no browser", {{"xdg-open", 3}}, "", 1},
        {"xdg-open opens it", {{"xdg-open", 0}, {"firefox", 0}}, "xdg-open", 1},
        {"xdg-open fails, the system's browser opens it", {{"xdg-open", 4}, {"x-www-browser", 0}}, "x-www-browser", 2},
        {"every opener fails", {{"xdg-open", 3}, {"x-www-browser", 1}, {"firefox", 1}, {"chromium", 1}}, "", 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from an empty folder before its own openers are written, so a script
        // from an earlier case cannot take the link.
        emptyFolder();
        for (const auto& [name, code] : c.openers)
            opener (name, code);

        std::vector<LinkFailure> told;
        // The relative search-path entry is passed alongside the absolute one. The expected
        // outcomes are the same as if only the test's folder were searched.
        component::openLink (address, [&] (LinkFailure why) { told.push_back (why); },
                             {folder.getFullPathName(), "relative/ignored"});
        // Checks only openers that must have finished by the end of the case. With no taker that
        // is every opener. Otherwise it is the failing ones and the taker. Openers that never ran
        // are skipped, and so is a succeeding opener that was not expected to be reached.
        const auto allReaped = [&]
        {
            for (const auto& [name, code] : c.openers)
                if (juce::String (c.takenBy).isEmpty() || code != 0 || name == c.takenBy)
                    if (! reaped (name) && ran (name))
                        return false;
            return true;
        };
        if (juce::String (c.takenBy).isEmpty())
        {
            // With no taker, the case ends once a report arrived and every started opener has been
            // waited for. The extra pump then leaves room for any duplicate report.
            ASSERT_TRUE (pumpUntil ([&] { return ! told.empty() && allReaped(); }));
            pumpFor (100);
            EXPECT_EQ (told, std::vector{LinkFailure::noBrowser});
        }
        else
        {
            // With a taker, nothing is reported, so the wait ends when the taker has been reaped.
            ASSERT_TRUE (pumpUntil ([&] { return reaped (c.takenBy) && allReaped(); }));
            pumpFor (100);
            EXPECT_TRUE (told.empty());
            // The address arrives whole, as one argument, untouched by any shell.
            EXPECT_EQ (argumentsOf (c.takenBy).joinIntoString ("|"), "1|" + address);
        }
        // Every opener that ran, whether it took the link or failed, must be gone from the process
        // table, and the number that ran must match the case.
        int started = 0;
        for (const auto& [name, code] : c.openers)
            if (ran (name))
            {
                ++started;
                EXPECT_TRUE (reaped (name)) << name << " left defunct";
            }
        EXPECT_EQ (started, c.started);
    }
}

TEST_F (LinkOpenerTest, onlyAnAbsoluteWebOrMailAddressReachesAnOpenerAndEveryOtherIsRefusedWithItsReasonInTheLog)
{
    const juce::String host = "https://www.sorvik.com/";
    // Pads the host with "a" to exactly longestLink characters, so longest is the last length
    // accepted and one more character is refused as tooLong. This needs longestLink to be at least
    // the host's length.
    const auto longest = host + juce::String::repeatedString ("a", component::longestLink - host.length());
    const struct Case
    {
        const char* name;
        juce::String address;
        std::optional<LinkFailure> refused; // nothing: opened
        juce::String handedOn;              // what the opener is given where it is opened
    } cases[] = {
        // Options an opener would read as its own.
        {"a long option", "--version", LinkFailure::notWebOrMail, {}},
        {"an option with a value", "-profile=/tmp", LinkFailure::notWebOrMail, {}},
        {"an option before a web address", "-https://www.sorvik.com/", LinkFailure::notWebOrMail, {}},
        {"a lone dash", "-", LinkFailure::notWebOrMail, {}},
        // No absolute web or mail address.
        {"nothing", "", LinkFailure::notWebOrMail, {}},
        {"a relative path", "support/online-guides/kordan2", LinkFailure::notWebOrMail, {}},
        {"an absolute path", "/etc/passwd", LinkFailure::notWebOrMail, {}},
        {"a host without a scheme", "www.sorvik.com/support", LinkFailure::notWebOrMail, {}},
        {"a host and port without a scheme", "www.sorvik.com:443/support", LinkFailure::notWebOrMail, {}},
        {"a scheme-relative address", "//www.sorvik.com/support", LinkFailure::notWebOrMail, {}},
        {"a local file", "file:///etc/passwd", LinkFailure::notWebOrMail, {}},
        {"a script", "javascript:alert(1)", LinkFailure::notWebOrMail, {}},
        {"a script in capitals", "JAVASCRIPT:alert(1)", LinkFailure::notWebOrMail, {}},
        {"data", "data:text/html,<b>x</b>", LinkFailure::notWebOrMail, {}},
        {"another scheme", "ftp://ftp.sorvik.com/", LinkFailure::notWebOrMail, {}},
        {"a scheme with another script's letter that lowers to a plain one",
         juce::String::fromUTF8 ("MA\xc4\xb0LTO:support@sorvik.com"),
         LinkFailure::notWebOrMail,
         {}},
        {"a web scheme without a host", "https:", LinkFailure::notWebOrMail, {}},
        {"a web scheme with a relative path", "https:support", LinkFailure::notWebOrMail, {}},
        {"a web scheme with an empty host", "https:///etc/passwd", LinkFailure::notWebOrMail, {}},
        {"a space before the scheme", " https://www.sorvik.com/", LinkFailure::notWebOrMail, {}},
        // What no address holds.
        {"a space", "https://www.sorvik.com/two words", LinkFailure::unfitCharacter, {}},
        {"a new line and an option", "https://www.sorvik.com/\n--version", LinkFailure::unfitCharacter, {}},
        {"a tab", "https://www.sorvik.com/\t", LinkFailure::unfitCharacter, {}},
        {"an escape", "https://www.sorvik.com/\x1b[2J", LinkFailure::unfitCharacter, {}},
        {"a delete", "https://www.sorvik.com/\x7f", LinkFailure::unfitCharacter, {}},
        {"a trailing space", "https://www.sorvik.com/ ", LinkFailure::unfitCharacter, {}},
        {"a header in a mail address",
         "mailto:support@sorvik.com\r\nBcc:everyone@sorvik.com",
         LinkFailure::unfitCharacter,
         {}},
        {"a direction override",
         juce::String::fromUTF8 ("https://www.sorvik.com/\xe2\x80\xaegpj.exe"),
         LinkFailure::unfitCharacter,
         {}},
        {"a no-break space",
         juce::String::fromUTF8 ("https://www.sorvik.com/a\xc2\xa0"
                                 "b"),
         LinkFailure::unfitCharacter,
         {}},
        {"a zero-width space",
         juce::String::fromUTF8 ("https://www.sorvik.com/a\xe2\x80\x8b"
                                 "b"),
         LinkFailure::unfitCharacter,
         {}},
        {"a double quote", "https://www.sorvik.com/\"", LinkFailure::unfitCharacter, {}},
        // Too long for any opener.
        {"200 KiB", host + juce::String::repeatedString ("a", 200 * 1024), LinkFailure::tooLong, {}},
        {"one character beyond the longest", longest + "a", LinkFailure::tooLong, {}},
        // Opened, with the scheme as an opener expects it.
        {"a web address", "https://www.sorvik.com/support?utm_campaign=KORDAN+6&x=%20", std::nullopt,
         "https://www.sorvik.com/support?utm_campaign=KORDAN+6&x=%20"},
        {"a plain web address", "http://localhost:8080/a/b?c=d#e", std::nullopt, "http://localhost:8080/a/b?c=d#e"},
        {"a mail address", "mailto:support@sorvik.com?subject=Tonvane&body=", std::nullopt,
         "mailto:support@sorvik.com?subject=Tonvane&body="},
        {"a scheme in capitals", "HTTPS://www.sorvik.com/Support", std::nullopt, "https://www.sorvik.com/Support"},
        {"a mail scheme in mixed case", "MailTo:support@sorvik.com", std::nullopt, "mailto:support@sorvik.com"},
        {"letters of another script",
         juce::String::fromUTF8 ("https://b\xc3\xbc"
                                 "cher.example/\xe6\x97\xa5"),
         std::nullopt,
         juce::String::fromUTF8 ("https://b\xc3\xbc"
                                 "cher.example/\xe6\x97\xa5")},
        {"the longest address", longest, std::nullopt, longest},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        emptyFolder();
        // A single opener that would succeed, so whether the address reaches it is decided by
        // openLink's checks alone.
        opener ("xdg-open", 0);
        // The capture is built anew for each case, so each count below covers that case's log
        // lines only.
        testing_support::LogCapture log;

        if (c.refused.has_value())
        {
            EXPECT_EQ (openAndHear (c.address), c.refused);
            EXPECT_FALSE (ran ("xdg-open")) << "the address reached an opener";
            EXPECT_EQ (log.count ("was not opened"), 1) << log.text();
            // Maps each refusal to the phrase its log line must contain: notWebOrMail gives the
            // scheme message, tooLong gives "too long", and the remaining reason, unfitCharacter,
            // gives "no address holds".
            const char* reason = *c.refused == LinkFailure::notWebOrMail ? "not an absolute http, https or mailto"
                                 : *c.refused == LinkFailure::tooLong    ? "too long"
                                                                         : "no address holds";
            EXPECT_EQ (log.count (reason), 1) << log.text();
            // The 200 KiB case shows that the log does not copy a long address in full.
            EXPECT_LT (log.text().size(), 1000u) << "one short line, however long the address";
            // The only line break may be the last character, so an address carrying "\n" or "\r\n"
            // cannot add lines of its own to the log.
            EXPECT_EQ (log.text().find ('\n'), log.text().size() - 1) << "the log line holds no line break of its own";
        }
        else
        {
            // Any refusal of an address that should open fails the test at once, with the reason's
            // number in the message.
            component::openLink (c.address, [] (LinkFailure why) { ADD_FAILURE() << "refused: " << (int)why; },
                                 {folder.getFullPathName()});
            ASSERT_TRUE (pumpUntil ([&] { return reaped ("xdg-open"); }));
            pumpFor (50);
            EXPECT_EQ (argumentsOf ("xdg-open").joinIntoString ("|"), "1|" + c.handedOn);
            EXPECT_EQ (log.count ("was not opened"), 0) << log.text();
        }
    }
}

TEST_F (LinkOpenerTest, aLinkNoProgramTookSaysWhetherItWantedABrowserOrAMailProgramAndWhatWasTried)
{
    // One failing opener serves both cases. The exit code 3 it ends with must appear in each log
    // line.
    opener ("xdg-open", 3);
    const struct
    {
        const char* address;
        LinkFailure heard;
        const char* logged;
    } cases[] = {
        {"https://www.sorvik.com/", LinkFailure::noBrowser, "no web browser took it (xdg-open ended with 3)"},
        {"mailto:support@sorvik.com?subject=Tonvane&body=", LinkFailure::noMailProgram,
         "no mail program took it (xdg-open ended with 3)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address);
        testing_support::LogCapture log;
        EXPECT_EQ (openAndHear (c.address), c.heard);
        EXPECT_EQ (log.count (c.logged), 1) << log.text();
        // The next case begins only after this opener has been reaped, so no process from one case
        // is still running during the next.
        EXPECT_TRUE (pumpUntil ([&] { return reaped ("xdg-open"); }));
    }
}

TEST_F (LinkOpenerTest, anAddressTheSystemWillNotStartAnOpenerWithIsTooLongNotWithoutABrowser)
{
    // One variable of the environment beyond what the kernel passes to a program (128 KiB a string): no
    // program starts from here, as none would with an address that long.
    opener ("xdg-open", 0);
    ::setenv ("TONVANE_TEST_HUGE", juce::String::repeatedString ("x", 200 * 1024).toRawUTF8(), 1);
    testing_support::LogCapture log;
    // The expected log line shows that the start failure is reported as tooLong, with the system's
    // message quoted, rather than as a missing browser.
    const auto heard = openAndHear ("https://www.sorvik.com/");
    ::unsetenv ("TONVANE_TEST_HUGE");

    EXPECT_EQ (heard, LinkFailure::tooLong);
    // Shows the failure happened at the start itself: no script line ever ran.
    EXPECT_FALSE (ran ("xdg-open"));
    EXPECT_EQ (log.count ("it is too long to be handed to a program (xdg-open did not start (Argument list too long))"),
               1)
        << log.text();
}
} // namespace sorvik::test
