/*
 * Tests how raw file bytes become text and how a text file is read under a byte limit. Decoding
 * must match the framework's file reader on byte-order marks, UTF-8, the single-byte fallback for
 * bytes that are no valid UTF-8, UTF-16 of either byte order, and the stop at a zero byte. It must
 * also never read past the given bytes. File reading must give no value for missing files,
 * folders, files over the limit and FIFOs, and a FIFO must not even be opened.
 */
#include "TemporaryDocuments.h"

#include "userdata/OutsideText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>

namespace sorvik::outside
{
namespace
{
    using namespace std::string_literals;

    /** The text of bytes handed over in a block of exactly their size, so that a read past them is seen. */
    juce::String decode (const std::string& bytes)
    {
        // The bytes are copied into a heap block of exactly their size. The storage of a
        // std::string ends in a zero byte, which would hide a one-byte overread from a memory
        // checker.
        const auto block = std::make_unique<char[]> (bytes.size());
        std::memcpy (block.get(), bytes.data(), bytes.size());
        return textFromBytes (block.get(), bytes.size());
    }
} // namespace

TEST (OutsideText, DecodesBytesAsTheFrameworksFileReaderWithoutReadingPastThem)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* text; // UTF-8
    };
    // A UTF-8 sequence cut off at the end makes the whole text fall back to the single-byte
    // reading, as the cut and lone-byte cases show. UTF-16 drops an odd last byte and marks a lone
    // half of a pair.
    const Case cases[] = {
        {"nothing", "", ""},
        {"a byte-order mark alone", "\xef\xbb\xbf", ""},
        {"a byte-order mark before the text",
         "\xef\xbb\xbf"
         "a",
         "a"},
        {"a byte-order mark before a cut character", "\xef\xbb\xbf\xc3", "\xc3\x83"},
        {"plain text", "plain", "plain"},
        {"UTF-8",
         "Gr\xc3\xbc\xc3\x9f"
         "e",
         "Gr\xc3\xbc\xc3\x9f"
         "e"},
        {"Windows-1252",
         "Gr\xfc\xdf"
         "e \x80",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x82\xac"},
        {"UTF-8 cut in its last character", "abc\xe2\x82", "abc\xc3\xa2\xe2\x80\x9a"},
        {"one byte beyond ASCII", "\xe9", "\xc3\xa9"},
        {"text after a zero byte", "ab\0cd"s, "ab"},
        {"UTF-16, little end first", "\xff\xfeh\0i\0"s, "hi"},
        {"UTF-16, big end first", "\xfe\xff\0h\0i"s, "hi"},
        {"UTF-16 with an odd last byte", "\xff\xfeh\0i"s, "h"},
        {"UTF-16 with a surrogate pair", "\xff\xfe\x3d\xd8\x00\xde"s, "\xf0\x9f\x98\x80"},
        {"UTF-16 with half a pair at its end", "\xff\xfe\x3d\xd8", "\xef\xbf\xbd"},
        {"a UTF-16 byte-order mark alone", "\xff\xfe", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ (decode (c.bytes), juce::String::fromUTF8 (c.text)) << c.what;
}

TEST (OutsideText, ReadsAFileOnlyWhenItIsARegularFileWithinTheLimit)
{
    test::TemporaryDocuments documents;
    const auto folder = documents.folder();
    const auto file = folder.getChildFile ("text.txt");

    // No value at all, rather than an empty string, stands for a refusal. A file holding only a
    // byte-order mark gives an empty string with a value.
    EXPECT_FALSE (readTextFile (file, 100).has_value()) << "a missing file";
    EXPECT_FALSE (readTextFile (folder, 100).has_value()) << "a folder";

    ASSERT_TRUE (file.replaceWithData ("\xef\xbb\xbf", 3));
    EXPECT_EQ (readTextFile (file, 100), juce::String()) << "a byte-order mark alone";

    // The limit is inclusive: ten bytes read under a limit of 10 but not under a limit of 9.
    ASSERT_TRUE (file.replaceWithData ("0123456789", 10));
    EXPECT_EQ (readTextFile (file, 10), juce::String ("0123456789"));
    EXPECT_FALSE (readTextFile (file, 9).has_value()) << "more than the limit";

    // Opening a FIFO waits for a writer; the reader must not open it at all.
    const auto fifo = folder.getChildFile ("fifo");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // The read runs on its own thread, so a blocking open cannot hang the test itself.
    auto reading = std::async (std::launch::async, [&] { return readTextFile (fifo, 100); });
    if (reading.wait_for (std::chrono::seconds (60)) != std::future_status::ready)
    {
        // This branch runs only when the read has not returned in time. Opening the FIFO for
        // writing gives the blocked reader its writer, so the reading thread can finish.
        juce::FileOutputStream release (fifo); // lets the blocked reader go, so the test can end
        FAIL() << "reading a FIFO waited for a writer";
    }
    EXPECT_FALSE (reading.get().has_value());
}
} // namespace sorvik::outside
