/*
 * Reads and builds strict https addresses. parse checks the scheme, splits the authority from the
 * path and query, checks both with the helpers below and lower-cases the host. The with... methods
 * return changed copies, and escapeQueryText percent-encodes query text byte by byte. origin and
 * toString rebuild the text from host, port and target.
 */
#include "HttpsAddress.h"

#include <algorithm>
#include <cctype>

namespace sorvik::update
{
namespace
{
    bool isUnreserved (char c)
    {
        return std::isalnum (static_cast<unsigned char> (c)) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
    }

    /** The characters a path or query may hold as they are (an apostrophe delimits addresses in pages, so not it). */
    bool isTargetCharacter (char c)
    {
        // Space, quotes, angle brackets, backslash and '#' are missing from this set, so an
        // address holding any of them is refused rather than cut.
        return isUnreserved (c) || std::string_view ("%:/?[]@!$&()*+,;=").find (c) != std::string_view::npos;
    }

    bool isHostName (const std::string& h)
    {
        // Only letters, digits, dots and hyphens are allowed, so a user name (its '@') and an
        // empty host are refused.
        if (h.empty() || h.size() > 253 || h.front() == '.' || h.front() == '-' || h.back() == '-')
            return false;
        return std::all_of (h.begin(), h.end(),
                            [] (char c)
                            { return std::isalnum (static_cast<unsigned char> (c)) != 0 || c == '.' || c == '-'; });
    }

    bool isBracketedIPv6 (const std::string& h)
    {
        return h.size() > 2 && h.front() == '[' && h.back() == ']' &&
               std::all_of (h.begin() + 1, h.end() - 1,
                            [] (char c)
                            { return std::isxdigit (static_cast<unsigned char> (c)) != 0 || c == ':' || c == '.'; });
    }

    bool validPercentEscapes (const std::string& s)
    {
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i] == '%' && (i + 2 >= s.size() || std::isxdigit (static_cast<unsigned char> (s[i + 1])) == 0 ||
                                std::isxdigit (static_cast<unsigned char> (s[i + 2])) == 0))
                return false;
        return true;
    }
} // namespace

std::optional<HttpsAddress> HttpsAddress::parse (const juce::String& text)
{
    const auto s = text.toStdString();
    constexpr std::string_view scheme = "https://";
    // The scheme matches without regard to case; a text holding only the scheme is refused.
    if (s.size() <= scheme.size() ||
        ! std::equal (scheme.begin(), scheme.end(), s.begin(),
                      [] (char a, char b) { return a == std::tolower (static_cast<unsigned char> (b)); }))
        return std::nullopt;

    const auto rest = s.substr (scheme.size());
    const auto authorityEnd = rest.find_first_of ("/?#");
    const auto authority = rest.substr (0, authorityEnd);
    auto target = authorityEnd == std::string::npos ? std::string() : rest.substr (authorityEnd);
    if (const auto hash = target.find ('#'); hash != std::string::npos)
        target.erase (hash);
    if (target.empty() || target.front() == '?')
        target.insert (0, "/");

    if (! std::all_of (target.begin(), target.end(), isTargetCharacter) || ! validPercentEscapes (target))
        return std::nullopt;

    HttpsAddress a;
    a.target = target;
    std::string host = authority;
    // "[::1]" ends with ']' and keeps its colons, while "[::1]:8443" splits at the last colon.
    if (const auto colon = authority.rfind (':'); colon != std::string::npos && authority.back() != ']')
    {
        host = authority.substr (0, colon);
        const auto port = authority.substr (colon + 1);
        // Five digits at most keep stoi in range; the value is then held to 1 through 65535.
        if (port.empty() || port.size() > 5 ||
            ! std::all_of (port.begin(), port.end(), [] (char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        a.port = std::stoi (port);
        if (a.port < 1 || a.port > 65535)
            return std::nullopt;
    }
    std::transform (host.begin(), host.end(), host.begin(),
                    [] (char c) { return static_cast<char> (std::tolower (static_cast<unsigned char> (c))); });
    if (! isHostName (host) && ! isBracketedIPv6 (host))
        return std::nullopt;
    a.host = host;
    return a;
}

bool HttpsAddress::sameOrigin (const HttpsAddress& other) const noexcept
{
    return host == other.host && port == other.port;
}

HttpsAddress HttpsAddress::withPath (const std::string& p) const
{
    auto a = *this;
    // "a/b" becomes "/a/b", and an empty path becomes "/".
    a.target = p.empty() || p.front() != '/' ? "/" + p : p;
    return a;
}

HttpsAddress HttpsAddress::withParameter (const juce::String& name, const juce::String& value) const
{
    auto a = *this;
    // '&' is used once a query exists: "/v?x=1" with os and "mac os" gives "/v?x=1&os=mac%20os".
    a.target +=
        (target.find ('?') == std::string::npos ? "?" : "&") + escapeQueryText (name) + "=" + escapeQueryText (value);
    return a;
}

std::string HttpsAddress::path() const
{
    return target.substr (0, target.find ('?'));
}

std::string HttpsAddress::origin() const
{
    // The default port 443 is left out.
    return "https://" + host + (port == 443 ? std::string() : ":" + std::to_string (port));
}

juce::String HttpsAddress::toString() const
{
    return juce::String (origin() + target);
}

std::string escapeQueryText (const juce::String& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text.toStdString())
    {
        if (isUnreserved (c))
            out += c;
        else
        {
            // Every byte of the UTF-8 text outside the unreserved set becomes %XY in upper case;
            // '/' (0x2F) gives "%2F".
            const auto b = static_cast<unsigned char> (c);
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    }
    return out;
}
} // namespace sorvik::update
