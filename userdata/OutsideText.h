#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/**
    Text that comes from outside the program (the user's files, the update server's answers) enters through here, so
    that it is decoded one way and never read past its last byte, whatever it holds.
*/
namespace sorvik::outside
{
/**
    The text of bytes as the framework's file reader decodes it: UTF-16 after its byte-order mark (either order),
    else UTF-8 (a byte-order mark in front is dropped) when the bytes are valid UTF-8, else Windows-1252. The text ends
    at the first NUL character. Only the given bytes are read; more than 2 GiB give no text.
*/
juce::String textFromBytes (std::string_view bytes);
juce::String textFromBytes (const void* data, std::size_t size);

/** What became of reading a file. */
enum class FileRead
{
    read,
    missing,
    notRegular, // a folder, a pipe, a device; with links not followed, a link too
    unreadable,
    tooLarge,
};

struct FileBytes
{
    FileRead outcome = FileRead::missing;
    std::string bytes; // when read
};

/**
    The bytes of a file, opened once and read from that one descriptor, so that a name swapped for another file after
    the open changes nothing that is read, and no second reader opens the name again. Only a regular file is read: a
    pipe under the name opens at once and is refused, and a file that holds more than maximumBytes is not read at all.
    A symbolic link is followed unless followLinks is false; then it counts as no regular file.
*/
FileBytes readFileBytes (const juce::File& file, std::size_t maximumBytes, bool followLinks = true);

/** The same from a descriptor open for reading (not blocking, so that a pipe is refused at once); it stays open. */
FileBytes readFileBytes (int descriptor, std::size_t maximumBytes);

/**
    The text of a file (decoded as above), or nullopt when the file is missing, is no regular file (a FIFO would
    keep the reader waiting for a writer), cannot be read or holds more than maximumBytes.
*/
std::optional<juce::String> readTextFile (const juce::File& file, std::size_t maximumBytes);

/**
    The length of the UTF-8 character that starts the bytes, or 0 when they start with none: a byte that begins no
    character, a character cut short, an overlong form, a surrogate, a code beyond U+10FFFF or NUL.
*/
std::size_t utf8CharacterLength (std::string_view bytes) noexcept;

/** Whether the bytes are UTF-8 characters and nothing else (no NUL among them). */
bool isStrictUtf8 (std::string_view bytes) noexcept;

/** Appends a character (below U+110000) as UTF-8. */
void appendUtf8 (std::string& out, std::uint32_t character);
} // namespace sorvik::outside
