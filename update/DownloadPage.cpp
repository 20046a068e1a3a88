/*
 * Finds the firmware file's address on a download page by cutting the page at single quotes and
 * parsing the first piece that contains the base address.
 */
#include "DownloadPage.h"

namespace sorvik::update
{
std::optional<HttpsAddress> fileAddressFromDownloadPage (const juce::String& page, const HttpsAddress& base)
{
    const auto baseText = base.toString();
    juce::StringArray tokens;
    tokens.addTokens (page, "'", "");
    for (const auto& token : tokens)
    {
        if (! token.contains (baseText))
            continue;
        auto address = HttpsAddress::parse (token);
        // The first matching piece decides: if it fails, the loop ends without trying later
        // pieces.
        if (! address || ! address->sameOrigin (base))
            return std::nullopt;
        return address;
    }
    return std::nullopt;
}
} // namespace sorvik::update
