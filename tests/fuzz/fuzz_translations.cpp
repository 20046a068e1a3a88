// Translations files as the user may have written them, read as the program reads them
// at start. Within the framework's reach the framework's own reader is the measure: what
// it gives for the text (made safe for it) the program's reader must give too.
#include "userdata/OutsideText.h"
#include "userdata/Translations.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace sorvik;
    const auto text = outside::textFromBytes (data, size);
    const auto ours = translations::fromText (text);
    const juce::LocalisedStrings theirs (translations::completeText (text), false);
    if (ours == nullptr)
    {
        if (theirs.getMappings().size() <= static_cast<int> (translations::maximumEntries))
            std::abort(); // refused only for too many translations
        return 0;
    }
    if (ours->getLanguageName() != theirs.getLanguageName() || ours->getCountryCodes() != theirs.getCountryCodes() ||
        ours->getMappings() != theirs.getMappings())
        std::abort();
    (void)ours->translate ("No SORVIK device connected!");
    return 0;
}
