#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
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

/**
    The text of a file (decoded as above), or nullopt when the file is missing, is no regular file (a FIFO would
    keep the reader waiting for a writer), cannot be read or holds more than maximumBytes.
*/
std::optional<juce::String> readTextFile (const juce::File& file, std::size_t maximumBytes);
} // namespace sorvik::outside
