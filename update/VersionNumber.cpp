/*
 * Turns dotted version texts into three numbers and compares them: parseVersionText splits the
 * text at each dot, reads every part with readLeadingNumber, and refuses any text without exactly
 * three parts; isVersionNumberHigher compares two such triples, major part first.
 */
#include "VersionNumber.h"

#include <cctype>
#include <limits>

namespace sorvik::update
{
namespace
{
    long long readLeadingNumber (const std::string& part)
    {
        std::size_t i = 0;
        while (i < part.size() && std::isspace (static_cast<unsigned char> (part[i])) != 0)
            ++i;
        bool negative = false;
        if (i < part.size() && (part[i] == '+' || part[i] == '-'))
            negative = part[i++] == '-';

        // Saturates far beyond any real version part, so an absurd part still compares.
        constexpr long long limit = std::numeric_limits<long long>::max() / 10 - 10;
        long long value = 0;
        for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
            value = value < limit ? value * 10 + (part[i] - '0') : limit;
        return negative ? -value : value;
    }
} // namespace

std::optional<std::array<long long, 3>> parseVersionText (const juce::String& text)
{
    const auto s = text.toStdString();
    if (s.empty())
        return std::nullopt;

    std::array<long long, 3> parts{};
    std::size_t count = 0, start = 0;
    for (;;)
    {
        const auto end = s.find ('.', start);
        if (count == parts.size())
            return std::nullopt;
        parts[count++] =
            readLeadingNumber (s.substr (start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (count != parts.size())
        return std::nullopt;
    return parts;
}

bool isVersionNumberHigher (const juce::String& current, const juce::String& candidate)
{
    const auto a = parseVersionText (current);
    const auto b = parseVersionText (candidate);
    // std::array compares element by element, so candidate "5.10.0" beats current "5.9.9" because
    // 10 > 9 decides before the last parts; an unreadable text on either side gives false.
    return a && b && *b > *a;
}
} // namespace sorvik::update
