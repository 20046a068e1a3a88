#pragma once

#include "HttpsAddress.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace sorvik::update
{
/**
    The file address on a download page. The page holds it between two "'" characters
    (as in <a href='https://...'>). Of the pieces between "'" characters, the first that
    begins with a scheme ("name://") is the address; it must be a whole, valid https
    address on the same host and port as the base address, or the page is refused.
    Text around an address is never taken into it.
*/
std::optional<HttpsAddress> fileAddressFromDownloadPage (const juce::String& page, const HttpsAddress& base);
} // namespace sorvik::update
