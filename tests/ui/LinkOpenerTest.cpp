// Links open through the first opener that takes them; without one the user is told, and
// no opener is ever left behind defunct.
#include "ui/LinkOpener.h"
#include "helpers/MessageLoop.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

namespace sorvik::test
{
namespace
{
    class LinkOpenerTest : public ::testing::Test
    {
    protected:
        ~LinkOpenerTest() override { folder.deleteRecursively(); }

        /** An opener in the test's folder: it leaves its process id and its arguments in files, then exits so. */
        void opener (const juce::String& name, int exitCode)
        {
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
            lines.addLines (folder.getChildFile (name + ".args").loadFileAsString().trimEnd());
            return lines;
        }

        /** Whether the opener ran and has been reaped: its process is gone, not left as a zombie. */
        bool reaped (const juce::String& name) const
        {
            const auto pid = folder.getChildFile (name + ".args.pid").loadFileAsString().trim();
            return pid.isNotEmpty() && ! juce::File ("/proc/" + pid).exists();
        }

        juce::File folder = juce::File::createTempFile ("links");
        const juce::String address = "https://www.sorvik.com/support/online-guides/kordan2?a=1&b=two words;$(true)";
    };
} // namespace

TEST_F (LinkOpenerTest, theFirstOpenerThatEndsWellTakesTheLinkAndEveryOpenerStartedIsReaped)
{
    const struct Case
    {
        const char* name;
        std::map<juce::String, int> openers; // name and exit code
        const char* takenBy;                 // empty: the user hears that no browser was found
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
        folder.deleteRecursively();
        folder.createDirectory();
        for (const auto& [name, code] : c.openers)
            opener (name, code);

        int told = 0;
        component::openLink (address, [&] { ++told; }, {folder.getFullPathName(), "relative/ignored"});
        const auto allReaped = [&]
        {
            for (const auto& [name, code] : c.openers)
                if (juce::String (c.takenBy).isEmpty() || code != 0 || name == c.takenBy)
                    if (! reaped (name) && folder.getChildFile (name + ".args").existsAsFile())
                        return false;
            return true;
        };
        if (juce::String (c.takenBy).isEmpty())
        {
            ASSERT_TRUE (pumpUntil ([&] { return told > 0 && allReaped(); }));
            pumpFor (100);
            EXPECT_EQ (told, 1);
        }
        else
        {
            ASSERT_TRUE (pumpUntil ([&] { return reaped (c.takenBy) && allReaped(); }));
            pumpFor (100);
            EXPECT_EQ (told, 0);
            // The address arrives whole, as one argument, untouched by any shell.
            EXPECT_EQ (argumentsOf (c.takenBy).joinIntoString ("|"), "1|" + address);
        }
        int started = 0;
        for (const auto& [name, code] : c.openers)
            if (folder.getChildFile (name + ".args").existsAsFile())
            {
                ++started;
                EXPECT_TRUE (reaped (name)) << name << " left defunct";
            }
        EXPECT_EQ (started, c.started);
    }
}
} // namespace sorvik::test
