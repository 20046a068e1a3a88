// Tooltip files as the user may have edited them.
#include "userdata/Tooltips.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Read as the loader reads a file: UTF-8 when it is valid, else Windows-1252.
    const auto text = juce::String::createStringFromData (data, static_cast<int> (size));
    for (const auto& [number, tooltip] : sorvik::tooltips::parseTooltipText (text))
        if (tooltip.containsChar ('"'))
            std::abort(); // a text runs from one double quote to the next
    return 0;
}
