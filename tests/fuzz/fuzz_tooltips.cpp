// Tooltip files as the user may have edited them.
#include "userdata/OutsideText.h"
#include "userdata/Tooltips.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Read as the loader reads a file.
    const auto text = sorvik::outside::textFromBytes (data, size);
    for (const auto& [number, tooltip] : sorvik::tooltips::parseTooltipText (text))
        if (tooltip.containsChar ('"'))
            std::abort(); // a text runs from one double quote to the next
    return 0;
}
