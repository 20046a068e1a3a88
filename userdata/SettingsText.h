#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/**
    The text of the settings file, read and written by the program itself: the XML properties
    form every version has written, a root element "PROPERTIES" holding one "VALUE" element per
    setting, its key in the attribute "name" and its text in the attribute "val".

    Every value is text. The writer puts it in the attribute whatever it holds, escaped, so that
    no value is ever taken for markup, and the reader takes an attribute's text as it stands. The
    reader walks the file once, front to back, without recursion, keeping no more than the names
    of the elements open around it; what it cannot read whole it refuses whole.
*/
namespace sorvik::settings
{
/** Why a settings file gives none of its values. */
enum class FileProblem
{
    none,
    notRegular, // a folder, a pipe, a device, a link
    unreadable,
    tooLarge,
    notUtf8,
    notXml,
    documentType,
    tooDeep,
    notSettings,  // well-formed, but its root is no PROPERTIES element
    keptChanging, // other processes replaced it again and again while it was read
};

/** Far above what the store writes (a few dozen values, a few kilobytes); the reader keeps it whole in memory. */
inline constexpr std::size_t maximumFileSize = 4 * 1024 * 1024;
/** The store writes two levels; a file of an earlier version may hold a value as elements below them. */
inline constexpr std::size_t maximumDepth = 256;

struct SettingsText
{
    /** In the file's order; of two values of one key the later counts. */
    std::vector<std::pair<juce::String, juce::String>> values;
    /**
        VALUE elements that hold their value as elements inside them instead of in "val", as earlier versions wrote
        a value that looked like XML: such a value is not read (nor counted among the values).
    */
    std::size_t valuesHeldAsMarkup = 0;
    FileProblem problem = FileProblem::none;
};

/**
    Reads the bytes of a settings file: strict UTF-8 without NUL, at most maximumFileSize bytes, well-formed XML
    without a document type (entities are the five named ones and references to characters), elements nested at most
    maximumDepth deep, a root named PROPERTIES. A VALUE without a name is passed over; one without "val" holds empty
    text. Other elements, text, comments and processing instructions between the values are passed over. A reference
    to a number that names no character (0, a surrogate, beyond U+10FFFF) reads as U+FFFD: the file stays readable.
*/
SettingsText readSettingsText (std::string_view bytes);

/** A short English description, for the log. */
const char* describe (FileProblem problem) noexcept;

/**
    The text of these bytes (up to their NUL) as the store keeps it: the same bytes when they are UTF-8, else each
    byte that is no part of a UTF-8 character replaced by U+FFFD. The file holds text only, and the framework's
    strings step past their end over a broken character, so no other bytes are kept. The bytes are read as they
    are: the framework's own copy of a string with broken characters writes past what it allocated.
*/
juce::String asStoredText (const char* bytes);

/** The bytes the writer gives a file without values. */
std::size_t emptySettingsTextBytes();

/** The bytes the writer gives one value, its line included. */
std::size_t settingsEntryBytes (const juce::String& key, const juce::String& value);

/** Writes the file's text: the XML declaration, then one VALUE element per key, in the order given. */
class SettingsTextWriter
{
public:
    SettingsTextWriter();
    void add (const juce::String& key, const juce::String& value);
    std::string finish();

private:
    std::string text;
};
} // namespace sorvik::settings
