#pragma once

#include "HttpsAddress.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace sorvik::update
{
/**
    The file address on a download page. The page is cut at every "'" character (as
    in <a href='https://...'>), and the first piece that contains the update server's
    base address is the file's address, taken whole; pieces before it that quote
    other addresses (a stylesheet, a picture on another host) are passed over. The
    piece taken must be a whole, valid https address on the same host and port as the
    base address, or the page is refused: text around the address is never cut away,
    and a later piece is not tried instead.
*/
std::optional<HttpsAddress> fileAddressFromDownloadPage (const juce::String& page, const HttpsAddress& base);
} // namespace sorvik::update
