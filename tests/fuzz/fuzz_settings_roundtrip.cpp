// The settings store's whole cycle: a file as the user may have left it is read (or set
// aside), a key and a value from the input are set as a user types them, the store is
// written, and a second store reads the file again: it must hold the same values, the
// value as it was stored, and set nothing aside.
//
// Input: two bytes of the value's length (little end first), the value (its first NUL,
// if any, ends the key and starts the value), then the file's bytes.
#include "userdata/OutsideText.h"
#include "userdata/SettingsFile.h"
#include "userdata/SettingsText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <stdlib.h>

namespace
{
/** Where the input's files go; removed when the run ends. */
std::string folderPath;

const juce::File& folder()
{
    static const auto f = []
    {
        // In memory where there is such a folder: every input writes and renames a file.
        const juce::File shm ("/dev/shm");
        const auto base = shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
        // Made with a name of its own at once: other runs, fuzzing or testing, may start at the same moment.
        auto pattern = base.getChildFile ("tonvane-fuzz-settings-roundtrip-XXXXXX").getFullPathName().toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            std::abort();
        const juce::File made (pattern);
        folderPath = made.getFullPathName().toStdString();
        std::atexit ([] { juce::File (folderPath).deleteRecursively(); });
        return made;
    }();
    return f;
}

std::map<std::string, std::string> valuesIn (const juce::File& file)
{
    const auto content = sorvik::outside::readFileBytes (file, sorvik::settings::maximumFileSize, false);
    if (content.outcome != sorvik::outside::FileRead::read)
        std::abort(); // what the store writes is a regular file within the limit
    const auto text = sorvik::settings::readSettingsText (content.bytes);
    if (text.problem != sorvik::settings::FileProblem::none || text.valuesHeldAsMarkup != 0)
        std::abort(); // and it reads back whole
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : text.values)
        if (! values.emplace (key.toRawUTF8(), value.toRawUTF8()).second)
            std::abort(); // each key once
    return values;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace sorvik::settings;
    if (size < 2)
        return 0;
    const auto typedLength = std::min<std::size_t> (size - 2, data[0] | (std::size_t (data[1]) << 8));
    const std::string typed (reinterpret_cast<const char*> (data + 2), typedLength);
    const auto split = typed.find ('\0');
    const auto key = split == std::string::npos || split == 0 ? std::string ("ChannelNames.Main.Input1.Name")
                                                              : typed.substr (0, split);
    const auto valueBytes = split == std::string::npos ? typed : typed.substr (split + 1);
    // As a text field gives it: the bytes as they are, up to a NUL.
    const auto value = juce::String::fromUTF8 (valueBytes.c_str(), static_cast<int> (std::strlen (valueBytes.c_str())));

    const auto file = folder().getChildFile ("SORVIK TONVANE.settings");
    const auto aside = file.getSiblingFile (file.getFileName() + ".damaged");
    aside.deleteFile();
    file.replaceWithData (data + 2 + typedLength, size - 2 - typedLength);

    std::map<std::string, std::string> before;
    {
        SettingsFile store (file, -1);
        store.setValue (juce::String::fromUTF8 (key.data(), static_cast<int> (key.size())), value);
        if (! store.save())
            std::abort();
        before = valuesIn (file);
        const auto stored = before.find (asStoredText (key.c_str()).toRawUTF8());
        if (stored == before.end() || stored->second != asStoredText (valueBytes.c_str()).toRawUTF8())
            std::abort(); // the value is stored as the store says it keeps text
        if (store.size() != before.size())
            std::abort();
        for (const auto& [k, v] : before)
            if (store.getValue (juce::String::fromUTF8 (k.data(), static_cast<int> (k.size()))).toRawUTF8() != v)
                std::abort(); // the file holds what the store holds
    }

    aside.deleteFile();
    {
        SettingsFile restarted (file, -1);
        if (aside.exists() || restarted.size() != before.size())
            std::abort(); // a file the store wrote is read whole
        for (const auto& [k, v] : before)
            if (restarted.getValue (juce::String::fromUTF8 (k.data(), static_cast<int> (k.size()))).toRawUTF8() != v)
                std::abort();
    }
    if (valuesIn (file) != before)
        std::abort(); // reading changes nothing
    return 0;
}
