#include "DownloadPage.h"

namespace sorvik::update
{
namespace
{
    bool beginsWithScheme (const juce::String& token)
    {
        const auto colon = token.indexOf ("://");
        return colon > 0 && token.substring (0, colon).containsOnly (
                                "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.");
    }
} // namespace

std::optional<HttpsAddress> fileAddressFromDownloadPage (const juce::String& page, const HttpsAddress& base)
{
    juce::StringArray tokens;
    tokens.addTokens (page, "'", "");
    for (const auto& token : tokens)
    {
        if (! beginsWithScheme (token))
            continue;
        auto address = HttpsAddress::parse (token);
        if (! address || ! address->sameOrigin (base))
            return std::nullopt;
        return address;
    }
    return std::nullopt;
}
} // namespace sorvik::update
