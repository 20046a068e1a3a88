#include "ui/LinkAddress.h"

#include <algorithm>
#include <cstring>

namespace sorvik::component
{
namespace
{
    /** Characters a URI holds besides letters and digits: the unreserved ones, the delimiters and the escape. */
    constexpr const char* uriPunctuation = "-._~:/?#[]@!$&'()*+,;=%";
    constexpr const char* asciiLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
} // namespace

bool fitsAnAddress (juce::juce_wchar c)
{
    if (c < 0x80)
        return juce::CharacterFunctions::isLetterOrDigit (c) || (c != 0 && std::strchr (uriPunctuation, (int)c));
    // Letters of any script may stand in an address (browsers show them so), but nothing that is a space, a
    // control, invisible, or turns the direction of the text around it: what the user is shown is what opens.
    const struct
    {
        juce::juce_wchar first, last;
    } unfit[] = {
        {0x80, 0xa0},       // C1 controls, no-break space
        {0xad, 0xad},       // soft hyphen
        {0x61c, 0x61c},     // Arabic letter mark
        {0x1680, 0x1680},   // Ogham space
        {0x180e, 0x180e},   // Mongolian vowel separator
        {0x2000, 0x200f},   // spaces, zero-width characters, direction marks
        {0x2028, 0x202f},   // line and paragraph separators, embeddings and overrides, narrow no-break space
        {0x205f, 0x206f},   // medium space, invisible operators, isolates
        {0x3000, 0x3000},   // ideographic space
        {0xd800, 0xdfff},   // surrogates
        {0xfe00, 0xfe0f},   // variation selectors
        {0xfeff, 0xfeff},   // zero-width no-break space
        {0xfff0, 0xffff},   // specials, the replacement character
        {0xe0000, 0xe0fff}, // tags, variation selectors
    };
    for (const auto& range : unfit)
        if (c >= range.first && c <= range.last)
            return false;
    return c <= 0x10ffff;
}

CheckedLink checkLink (const juce::String& address)
{
    // Counted without walking a text of any length to its end.
    int length = 0;
    for (auto p = address.getCharPointer(); ! p.isEmpty() && length <= longestLink; ++p)
        ++length;
    if (length > longestLink)
        return {{}, false, LinkFailure::tooLong};

    // The schemes taken are of plain letters, in either case (no other script's letter that lowers to one).
    const int colon = address.indexOfChar (':');
    auto scheme = address.substring (0, std::max (colon, 0));
    scheme = scheme.containsOnly (asciiLetters) ? scheme.toLowerCase() : juce::String();
    const auto rest = address.substring (colon + 1);
    const bool isMail = scheme == "mailto";
    if (! isMail)
    {
        if ((scheme != "http" && scheme != "https") || ! rest.startsWith ("//"))
            return {{}, false, LinkFailure::notWebOrMail};
        // An authority with a host: something before the path, query or fragment begins.
        const auto authority = rest.substring (2).upToFirstOccurrenceOf ("/", false, false);
        if (authority.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false).isEmpty())
            return {{}, false, LinkFailure::notWebOrMail};
    }

    for (auto p = address.getCharPointer(); ! p.isEmpty();)
        if (! fitsAnAddress (p.getAndAdvance()))
            return {{}, isMail, LinkFailure::unfitCharacter};
    return {scheme + ":" + rest, isMail, std::nullopt};
}

juce::String visibleAddress (const juce::String& address)
{
    juce::String text;
    text.preallocateBytes (address.getNumBytesAsUTF8());
    for (auto p = address.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); c == ' ' || fitsAnAddress (c))
            text << juce::String::charToString (c);
        else
            text << "\\u{" << juce::String::toHexString ((int)c) << "}";
    return text;
}

std::string addressForLog (const juce::String& address)
{
    constexpr int shown = 200;
    juce::String text ("\"");
    int count = 0;
    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++count)
    {
        if (count == shown)
        {
            int length = count;
            for (; ! p.isEmpty(); ++p)
                ++length;
            return (text + "...\" (" + juce::String (length) + " characters)").toStdString();
        }
        const auto c = p.getAndAdvance();
        if (c == '"' || c == '\\')
            text << "\\" << juce::String::charToString (c);
        else
            text << visibleAddress (juce::String::charToString (c));
    }
    return (text + "\"").toStdString();
}
} // namespace sorvik::component
