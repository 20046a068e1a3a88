/*
 * Tests a path type that holds a file system path as raw bytes rather than as decoded text. It
 * checks how those bytes are shown to a user: valid UTF-8 passes through unchanged, and each
 * invalid stretch becomes one replacement mark. It checks how the parent, the file name and a
 * child path are formed byte for byte, and how a real folder on disk is listed. The listing covers
 * names that are no valid UTF-8 and a symbolic link that leads nowhere.
 */
#include "userdata/NativePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace sorvik::platform
{
// The cases pin down where an invalid stretch ends. A lead byte followed by no fitting
// continuation, or a sequence cut off by the end, yields a single mark. Each byte that can neither
// start nor continue a sequence gets a mark of its own.
TEST (NativePath, showsUtf8AsItIsAndEveryStretchThatIsNoneAsOneReplacementMark)
{
    // U+FFFD in UTF-8, as the expected texts below are written.
    const std::string mark = "\xef\xbf\xbd";
    const std::pair<std::string, std::string> cases[] = {
        {"kordan6-2.4.0.dfu", "kordan6-2.4.0.dfu"},
        {"Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x8e\xb8", "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x8e\xb8"},
        {"latin1-\xe9.dfu", "latin1-" + mark + ".dfu"},                     // a lead byte followed by no continuation
        {"bad-\xff\xfe.dfu", "bad-" + mark + mark + ".dfu"},                // bytes that start nothing, one mark each
        {"half-\xe2\x82.dfu", "half-" + mark + ".dfu"},                     // a sequence cut short: one mark
        {"end-\xf0\x9f\x8e", "end-" + mark},                                // ... also at the very end
        {"stray-\x80\xbf", "stray-" + mark + mark},                         // continuations alone
        {"overlong-\xc0\xaf", "overlong-" + mark + mark},                   // C0 and C1 start nothing
        {"overlong-\xe0\x80\xaf", "overlong-" + mark + mark + mark},        // E0 needs A0..BF after it
        {"surrogate-\xed\xa0\x80", "surrogate-" + mark + mark + mark},      // ED needs 80..9F after it
        {"beyond-\xf4\x90\x80\x80", "beyond-" + mark + mark + mark + mark}, // past U+10FFFF
        {"\xe9t\xe9", mark + "t" + mark},
    };
    // The expected text is decoded from UTF-8 with its explicit length. The raw input bytes are
    // streamed as the failure note.
    for (const auto& [bytes, shown] : cases)
        EXPECT_EQ (NativePath::shownName (bytes), juce::String::fromUTF8 (shown.data(), (int)shown.size())) << bytes;
}

// A trailing slash is dropped before splitting, so /home/someone/ has the parent /home and the
// name someone. The root is its own parent and has an empty name.
TEST (NativePath, namesItsFolderAndItsChildrenByTheirBytes)
{
    const struct
    {
        const char* path;
        const char* parent;
        const char* fileName;
    } cases[] = {
        {"/home/someone/fw-\xe9.dfu", "/home/someone", "fw-\xe9.dfu"},
        {"/home/someone/", "/home", "someone"},
        {"/tmp", "/", "tmp"},
        {"/", "/", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const NativePath path{std::string (c.path)};
        EXPECT_EQ (path.parent().bytes(), c.parent);
        EXPECT_EQ (path.fileName(), c.fileName);
    }
    // child adds a separator only when the path does not already end in one, and keeps bytes that
    // are no valid UTF-8.
    EXPECT_EQ (NativePath ("/").child ("a\xff").bytes(), "/a\xff");
    EXPECT_EQ (NativePath ("/tmp/").child ("a").bytes(), "/tmp/a");
    // A path built from a juce::File takes that file's full name as UTF-8 bytes.
    EXPECT_EQ (NativePath (juce::File (juce::String::fromUTF8 ("/tmp/Gr\xc3\xbc\xc3\x9f"))).bytes(),
               "/tmp/Gr\xc3\xbc\xc3\x9f");
}

TEST (NativePath, listsAFolderByTheBytesOfItsNamesWithWhatEachIs)
{
    // The random Uuid in the folder name keeps concurrent or repeated runs apart.
    const NativePath folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("tonvane-listing-" + juce::Uuid().toString()));
    // The destructor removes the whole tree, even when an ASSERT below returns from the test
    // early.
    struct Remove
    {
        ~Remove() { std::filesystem::remove_all (path); }
        std::string path;
    } remove{folder.bytes()};
    std::filesystem::create_directory (folder.bytes());
    std::filesystem::create_directory (folder.child ("sub-\xe9").bytes());
    std::ofstream (folder.child ("fw-\xff.dfu").bytes()) << "12345";
    // The target nowhere is never created, so the link dangles.
    std::filesystem::create_symlink (folder.child ("nowhere").bytes(), folder.child ("dangling").bytes());

    // The flag is never set, so the listing always runs to its end.
    const std::atomic<bool> stop{false};
    auto listed = listFolder (folder, stop);
    ASSERT_TRUE (listed.has_value());
    // The names are sorted by their bytes, so the checks below do not depend on the order in which
    // the folder was read.
    std::sort (listed->begin(), listed->end(), [] (const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ (listed->size(), 2u) << "neither \".\", \"..\" nor a link that leads nowhere";
    EXPECT_EQ ((*listed)[0].name, "fw-\xff.dfu");
    EXPECT_FALSE ((*listed)[0].status.isFolder);
    // This is the five bytes streamed into the file above.
    EXPECT_EQ ((*listed)[0].status.size, 5);
    EXPECT_EQ ((*listed)[1].name, "sub-\xe9");
    EXPECT_TRUE ((*listed)[1].status.isFolder);
    EXPECT_EQ (statusOf (folder.child ("fw-\xff.dfu")).size, 5);

    // A missing path and a regular file both give no value at all, which is distinct from an empty
    // listing.
    EXPECT_FALSE (listFolder (folder.child ("missing"), stop).has_value());
    EXPECT_FALSE (listFolder (folder.child ("fw-\xff.dfu"), stop).has_value()) << "a file is no folder";
}
} // namespace sorvik::platform
