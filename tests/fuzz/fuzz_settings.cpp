// Settings files as the user (or a damaged disk) may have left them, opened as the
// program opens them at start: read, or set aside when they give nothing.
#include "userdata/Platform.h"
#include "userdata/UserSettings.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

#include <stdlib.h>

namespace
{
/** The documents folder of the run; removed when the run ends. */
std::string documentsPath;

const juce::File& documents()
{
    static const auto folder = []
    {
        juce::MessageManager::getInstance();
        // Made with a name of its own at once: other runs, fuzzing or testing, may start at the same moment.
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("tonvane-fuzz-settings-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            std::abort();
        const juce::File f (pattern);
        sorvik::platform::overrideUserDocumentsDirectory (f);
        documentsPath = f.getFullPathName().toStdString();
        std::atexit ([] { juce::File (documentsPath).deleteRecursively(); });
        return f;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto folder = documents().getChildFile ("SORVIK/TONVANE");
    folder.createDirectory();
    folder.getChildFile ("SORVIK TONVANE.settings").replaceWithData (data, size);
    {
        sorvik::settings::UserSettings store;
        auto* properties = store.getUserSettings();
        (void)properties->getBoolValue ("general.showTooltips", true);
        (void)properties->size();
    }
    folder.deleteRecursively();
    return 0;
}
