#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace sorvik::settings
{
/**
    Why a settings file is not handed to the framework's reader. That reader recurses
    once per nested element, follows a document type's entities (into other files, and
    into themselves), and steps over the end of its text on a broken UTF-8 sequence; so
    only a file that is plainly what the settings store writes reaches it: regular, of
    sensible size, valid UTF-8, well-formed XML without a document type, nested no deeper
    than maximumDepth, its root tag whole within the part the reader looks at first.
    Anything else counts as damaged.
*/
enum class FileProblem
{
    none,
    notRegular, // a folder, a pipe, a device
    unreadable,
    tooLarge,
    notUtf8,
    notXml,
    documentType,
    tooDeep,
};

/** Far above what the store writes (a few dozen values); kept whole in memory by the reader. */
inline constexpr std::size_t maximumFileSize = 4 * 1024 * 1024;
/** The store writes two levels, and a value that looks like XML is kept as such below them. */
inline constexpr std::size_t maximumDepth = 256;

/** Checks the bytes of a settings file. */
FileProblem checkSettingsText (const char* data, std::size_t size);

/** Checks a settings file on disk; a missing file is no problem (the settings start from their defaults). */
FileProblem checkSettingsFile (const juce::File& file);

/** A short English description, for the log. */
const char* describe (FileProblem problem) noexcept;
} // namespace sorvik::settings
