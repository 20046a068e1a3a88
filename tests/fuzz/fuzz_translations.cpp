// Translations files as the user may have written them, read as the program reads them
// at start: their text completed, then handed to the framework's reader.
#include "userdata/Translations.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto text = juce::String::createStringFromData (data, static_cast<int> (size));
    const juce::LocalisedStrings strings (sorvik::translations::completeText (text), false);
    (void)strings.translate ("No SORVIK device connected!");
    return 0;
}
