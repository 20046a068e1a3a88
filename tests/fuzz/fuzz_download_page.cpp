// Download pages as a hostile update server may send them: the file's address is the first
// piece of the page that holds the update server's base address, taken only as a whole
// https address on the server's own host and port.
#include "update/DownloadPage.h"
#include "userdata/OutsideText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace sorvik::update;
    static const auto base = *HttpsAddress::parse ("https://update.sorvik.com/");

    // Read as the download reads a page.
    const auto page = sorvik::outside::textFromBytes (data, size);
    const auto address = fileAddressFromDownloadPage (page, base);
    if (! address)
        return 0;
    if (! page.contains (base.toString()))
        std::abort();
    if (! address->sameOrigin (base))
        std::abort();
    // The address it gives reads back as itself.
    const auto again = HttpsAddress::parse (address->toString());
    if (! again || again->host != address->host || again->port != address->port || again->target != address->target)
        std::abort();
    return 0;
}
