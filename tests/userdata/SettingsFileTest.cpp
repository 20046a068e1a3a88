// The settings file while another process (a sync tool, a restore) changes it between the
// store's read and its setting aside of what it could not read.
#include "TemporaryDocuments.h"

#include "device/LogCapture.h"
#include "userdata/SettingsFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace sorvik::settings
{
namespace
{
    // A complete file holding showTooltips set to 0, so reading it gives false where the default
    // is true.
    const std::string goodFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                 "  <VALUE name=\"general.showTooltips\" val=\"0\"/>\n</PROPERTIES>\n";
    // Cut off inside an attribute name, so it cannot be parsed.
    const std::string damagedFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"gen";
    // Lacks its closing root tag; its bytes differ from damagedFile, so the test can tell which
    // damaged text was set aside.
    const std::string otherDamagedFile = "<PROPERTIES><VALUE name=\"general.showTooltips\" val=\"0\"/>";
    // Parses, but one value is held as elements instead of a val attribute, a form the settings
    // reader counts separately.
    const std::string earlierVersionFile = "<PROPERTIES><VALUE name=\"general.showTooltips\" val=\"0\"/>"
                                           "<VALUE name=\"ChannelNames.Main.Input1.Name\"><b>Vox</b></VALUE>"
                                           "</PROPERTIES>";

    // Gives nullopt when no regular file is there or loading fails, so a missing file compares
    // apart from any content.
    std::optional<std::string> bytesAt (const juce::File& file)
    {
        juce::MemoryBlock data;
        if (! file.existsAsFile() || ! file.loadFileAsData (data))
            return std::nullopt;
        return data.toString().toStdString();
    }

    /** As a sync tool or a restore puts a file in place: written beside it, then renamed over it. */
    void replaceByRename (const juce::File& file, const std::string& bytes)
    {
        // The sibling is written in full first, so the rename puts a complete file at the name in
        // one step, without opening the old file for writing.
        const auto beside = file.getSiblingFile ("incoming.tmp");
        ASSERT_TRUE (beside.replaceWithData (bytes.data(), bytes.size()));
        ASSERT_EQ (std::rename (beside.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
    }

    /** As a copy made onto the file (cp, rsync --inplace) puts it in place: the same file, written anew. */
    void rewriteInPlace (const juce::File& file, const std::string& bytes)
    {
        // Truncating keeps the same file at the name and empties it before the new bytes go in.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE (fd, 0);
        const auto written = ::write (fd, bytes.data(), bytes.size());
        ::close (fd);
        // Checked after close, so a short write does not leave the descriptor open when ASSERT
        // returns.
        ASSERT_EQ (written, static_cast<ssize_t> (bytes.size()));
    }
} // namespace

// Each case sets up the file, lets meanwhile change it after chosen reads, and then checks what
// the store read, what is left at the name, what was set aside under the .damaged name, and that
// one log line appears exactly once.
TEST (SettingsFile, AFileThatComesToTheNameBetweenTheReadAndTheSettingAsideIsReadAndOnlyWhatWasReadIsSetAside)
{
    struct Case
    {
        const char* what;
        // Puts the starting file in place before the store exists.
        std::function<void (const juce::File&)> first;
        // Called after each read, with the number of reads so far.
        std::function<void (const juce::File&, int)> meanwhile;
        bool showTooltips;                 // as read
        std::optional<std::string> atName; // what the name holds once the store has read
        std::optional<std::string> aside;  // what "<name>.damaged" holds
        // Text the captured log must contain exactly once.
        const char* logged;
    };
    const auto write = [] (const std::string& bytes)
    { return [bytes] (const juce::File& file) { ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size())); }; };
    // Wraps a change so it runs only after the first read; later reads see the changed file
    // without further changes.
    const auto onFirstRead = [] (std::function<void (const juce::File&)> change)
    {
        return [change] (const juce::File& file, int reads)
        {
            if (reads == 1)
                change (file);
        };
    };
    const auto replaceWith = [] (const std::string& bytes)
    { return [bytes] (const juce::File& file) { replaceByRename (file, bytes); }; };

    const auto rewriteWith = [] (const std::string& bytes)
    { return [bytes] (const juce::File& file) { rewriteInPlace (file, bytes); }; };

    // Whenever a good file arrives after the first read, the store reads it (showTooltips false)
    // and sets nothing aside. Only when the newcomer is damaged too is it set aside, not the text
    // first read. A removed file leaves the default true and nothing aside. A file replaced at
    // every read ends as damagedFile followed by 4, with nothing aside.
    const Case cases[] = {
        {"a damaged file replaced by a good one", write (damagedFile), onFirstRead (replaceWith (goodFile)), false,
         goodFile, std::nullopt, "changed while it was read"},
        {"a file of an earlier version replaced by a good one", write (earlierVersionFile),
         onFirstRead (replaceWith (goodFile)), false, goodFile, std::nullopt, "changed while it was read"},
        {"a link replaced by a good file",
         [] (const juce::File& file)
         { ASSERT_TRUE (file.getSiblingFile ("elsewhere").createSymbolicLink (file, true)); },
         onFirstRead (replaceWith (goodFile)), false, goodFile, std::nullopt, "changed while it was read"},
        {"a damaged file rewritten in place as a good one", write (damagedFile), onFirstRead (rewriteWith (goodFile)),
         false, goodFile, std::nullopt, "changed while it was read"},
        {"a damaged file replaced by another damaged one", write (damagedFile),
         onFirstRead (replaceWith (otherDamagedFile)), true, std::nullopt, otherDamagedFile,
         "could not be read (it is not well-formed XML) and was kept as"},
        {"a damaged file removed", write (damagedFile),
         onFirstRead ([] (const juce::File& file) { ASSERT_TRUE (file.deleteFile()); }), true, std::nullopt,
         std::nullopt, "changed while it was read"},
        {"a damaged file replaced by another at every read", write (damagedFile),
         [] (const juce::File& file, int reads) { replaceByRename (file, damagedFile + std::to_string (reads)); }, true,
         damagedFile + "4", std::nullopt, "replaced again and again"},
    };
    for (const auto& c : cases)
    {
        // A fresh folder for each case, so no file from one case reaches another.
        test::TemporaryDocuments documents;
        const auto file = documents.folder().getChildFile ("SORVIK TONVANE.settings");
        c.first (file);
        int reads = 0;
        testing_support::LogCapture log;
        {
            // reads is incremented before meanwhile sees it, so the first read reports 1.
            SettingsFile store (file, -1, [&] { c.meanwhile (file, ++reads); });
            EXPECT_EQ (store.getBoolValue ("general.showTooltips", true), c.showTooltips) << c.what;
            EXPECT_EQ (bytesAt (file), c.atName) << c.what << ": what came to the name stays there";
            EXPECT_EQ (bytesAt (file.getSiblingFile ("SORVIK TONVANE.settings.damaged")), c.aside) << c.what;
            // A second set-aside name must never appear.
            EXPECT_FALSE (file.getSiblingFile ("SORVIK TONVANE.settings.damaged-2").exists()) << c.what;
            EXPECT_EQ (log.count (c.logged), 1) << c.what << ": " << log.text();
        }
        // Checked again after the store is destroyed, so destruction must not write the file.
        EXPECT_EQ (bytesAt (file), c.atName) << c.what << ": nothing changed, nothing was written";
    }
}
} // namespace sorvik::settings
