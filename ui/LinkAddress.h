#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace sorvik::component
{
/** Why a link was not opened. */
enum class LinkFailure
{
    notWebOrMail,   ///< not an absolute http, https or mailto address (a relative one, another scheme, an option)
    unfitCharacter, ///< holds a space, a control character or another character no address holds
    tooLong,        ///< longer than longestLink, or than the system lets a program be started with
    noBrowser,      ///< a web address that no opener took
    noMailProgram,  ///< a mail address that no opener took
};

/**
    The longest address handed on, in characters. Web servers read request lines of up to
    8 KiB (Apache's and nginx's default), so a longer web address could not be served
    anyway; even in four-byte characters it stays far below the 128 KiB the kernel lets one
    argument of a program have.
*/
inline constexpr int longestLink = 8192;

/** An address as it would be handed to an opener, or why it would not be. */
struct CheckedLink
{
    juce::String address; ///< with its scheme in lower case; empty where refused
    bool isMail = false;
    std::optional<LinkFailure> refusal;
};

/**
    Checks an address: only an absolute web address (http: or https:, with a host) or mail
    address (mailto:) of at most longestLink characters, holding only what an address may
    hold (the characters of a URI, and letters of any script, but no space, control or
    invisible character), goes to an opener. Such an address begins with its scheme, so no
    opener can read it as an option. The scheme is case-insensitive ("HTTPS:" is "https:").
*/
CheckedLink checkLink (const juce::String& address);

/** Whether a character may stand in an address handed to an opener. */
bool fitsAnAddress (juce::juce_wchar c);

/** An address with every character that no address holds, other than a space, written out as \u{hex}. */
juce::String visibleAddress (const juce::String& address);

/** An address as a log line shows it: quoted, at most its first 200 characters, with what does not print escaped. */
std::string addressForLog (const juce::String& address);
} // namespace sorvik::component
