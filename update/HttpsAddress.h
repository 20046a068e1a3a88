#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace sorvik::update
{
/**
    An https address, read strictly: the scheme https (nothing else, plain http least
    of all), a host name or IPv4 address (IPv6 in brackets), an optional port, and a
    path and query made only of the characters an address may hold. An address with a
    user name, white space, quotes or other stray characters is refused whole rather
    than cut down to something that looks right. A fragment is dropped.
*/
struct HttpsAddress
{
    std::string host; // lower case
    int port = 443;
    std::string target = "/"; // path and query, always beginning with "/"

    static std::optional<HttpsAddress> parse (const juce::String& text);

    /** Same scheme (always https), host and port. */
    bool sameOrigin (const HttpsAddress& other) const noexcept;

    /** This origin with another path (a leading "/" is added); the query is dropped. */
    HttpsAddress withPath (const std::string& path) const;

    /** Adds name=value to the query, both escaped. */
    HttpsAddress withParameter (const juce::String& name, const juce::String& value) const;

    /** The path without its query. */
    std::string path() const;

    std::string origin() const;
    juce::String toString() const;
};

/** The percent-escaped form of a text for a query: only letters, digits and -._~ stay as they are. */
std::string escapeQueryText (const juce::String& text);
} // namespace sorvik::update
