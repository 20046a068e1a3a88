// Loading the largest file of each kind that the program accepts from outside, the way the
// program loads it, on the thread that loads it: settings, translations, tooltips and
// presets from the user's folder, the choice lists' texts through the largest translations
// and settings, and the update server's version answer. Each is made the worst its limits
// allow: the most entries, each a new name to the framework's pool of names where names go
// there, keys that differ only at their ends where keys are compared.
#include "tree/Kordan6Rig.h"
#include "update/VersionAnswer.h"
#include "userdata/ChoiceLists.h"
#include "userdata/Platform.h"
#include "userdata/SettingsFile.h"
#include "userdata/SettingsText.h"
#include "userdata/Tooltips.h"
#include "userdata/Translations.h"
#include "userdata/UserSettings.h"
#include "userdata/presets/PresetFile.h"
#include "userdata/presets/PresetJson.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace sorvik;

/** A documents folder of the benchmark's own while it lives. */
struct Documents
{
    Documents()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("tonvane-bench-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
        platform::overrideUserDocumentsDirectory (folder);
    }
    ~Documents() { folder.deleteRecursively(); }

    juce::File data (const juce::String& below) const { return folder.getChildFile ("SORVIK/TONVANE/" + below); }

    juce::File folder;
};

void write (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.data(), bytes.size());
}

/** A text no earlier call gave: names built on it are new to the framework's pool of names. */
std::string freshPrefix()
{
    static int calls = 0;
    return "n" + std::to_string (++calls) + "x";
}

/** Lets the pool drop the names no one holds any more, as it does every half minute in a running program. */
void forgetPooledNames()
{
    juce::StringPool::getGlobalPool().garbageCollect();
}

void reportFile (benchmark::State& state, std::size_t bytes, std::size_t entries)
{
    state.counters["bytes"] = static_cast<double> (bytes);
    state.counters["entries"] = static_cast<double> (entries);
}

// ---- settings

/** The largest settings file read: as many values as fit (arg 0), or one value as large as fits (arg 1). */
std::string largestSettingsFile (bool oneValue, std::size_t& values)
{
    std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";
    const std::string end = "</PROPERTIES>\n";
    if (oneValue)
    {
        const std::string start = "  <VALUE name=\"ChannelNames.Main.Input1.Name\" val=\"", close = "\"/>\n";
        file += start +
                std::string (settings::maximumFileSize - file.size() - start.size() - close.size() - end.size(), 'x') +
                close;
        values = 1;
    }
    else
    {
        // Keys of five characters, the shortest lines that keep every key apart.
        for (values = 0;; ++values)
        {
            std::string key;
            for (auto n = values; key.size() < 5; n /= 36)
                key += "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
            const auto line = "<VALUE name=\"" + key + "\"/>\n";
            if (file.size() + line.size() + end.size() > settings::maximumFileSize)
                break;
            file += line;
        }
    }
    return file + end;
}

void settingsFile (benchmark::State& state)
{
    Documents documents;
    const auto file = documents.data ("SORVIK TONVANE.settings");
    std::size_t values = 0;
    const auto bytes = largestSettingsFile (state.range (0) == 1, values);
    write (file, bytes);
    for (auto _ : state)
    {
        const settings::SettingsFile store (file, 3000);
        if (store.size() != values)
            state.SkipWithError ("the file was not read whole");
    }
    reportFile (state, bytes.size(), values);
}
BENCHMARK (settingsFile)->ArgName ("oneValue")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// ---- translations

/**
    The largest translations file read: as many translations as it may hold, of keys that differ only at their ends,
    padded to the largest size (arg 0); or the largest size in lines that give the same few translations again and
    again, each with escapes (arg 1).
*/
std::string largestTranslationsFile (bool manyLines, std::size_t& entries)
{
    std::string file = "language: German\ncountries: de at ch\n";
    if (manyLines)
    {
        for (entries = 0; file.size() + 40 < translations::maximumFileSize; ++entries)
            file += "\"Say \\\"" + std::to_string (entries % 100) + "\\\"\" = \"Sag \\\"hallo\\\"\"\n";
        return file;
    }
    const auto prefixLength = (translations::maximumFileSize - file.size()) / translations::maximumEntries - 24;
    const std::string prefix (prefixLength, 'x');
    for (entries = 0; entries < translations::maximumEntries; ++entries)
        file += "\"" + prefix + std::to_string (entries) + "\" = \"y" + std::to_string (entries) + "\"\n";
    return file;
}

void translationsFile (benchmark::State& state)
{
    Documents documents;
    const auto file = translations::fileFor ("de");
    std::size_t entries = 0;
    const auto bytes = largestTranslationsFile (state.range (0) == 1, entries);
    write (file, bytes);
    for (auto _ : state)
        if (translations::read (file) == nullptr)
            state.SkipWithError ("the file was not read");
    reportFile (state, bytes.size(), entries);
}
BENCHMARK (translationsFile)->ArgName ("manyLines")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// ---- tooltips

/** The largest tooltip file read: the most entries of distinct numbers that fit, each with a short text. */
std::string largestTooltipFile (std::size_t& entries)
{
    std::string file;
    for (entries = 0; file.size() + 24 < tooltips::maximumTooltipFileBytes; ++entries)
        file += std::to_string (1'000'000 + entries) + "=\"T\xc3\xa4\"\n";
    return file;
}

void tooltipFile (benchmark::State& state)
{
    Documents documents;
    std::size_t entries = 0;
    const auto bytes = largestTooltipFile (entries);
    write (tooltips::Tooltips::getTooltipsDirectory().getChildFile ("tooltips_en.txt"), bytes);
    tooltips::Tooltips table;
    for (auto _ : state)
    {
        table.loadTooltips ("en", "en");
        if (table.size() != entries)
            state.SkipWithError ("the file was not read whole");
    }
    reportFile (state, bytes.size(), entries);
}
BENCHMARK (tooltipFile)->Unit (benchmark::kMillisecond);

// ---- presets

/**
    A whole-device preset of the Kordan 6 as the program saves it, and the largest presets the limits let through.
*/
class PresetLoad
{
public:
    PresetLoad()
    {
        data.root = std::move (k6.root);
        presets::savePreset (whole, data, "Saved");
        saved = whole.buildFilePath ("Saved", false).loadFileAsString().toStdString();
    }

    /** The largest preset: the saved one, and padding objects of new names until a limit is reached. */
    std::string largest (std::size_t& members) const
    {
        std::string padding;
        const auto prefix = freshPrefix();
        members = savedMembers();
        for (int object = 0; members + 2 <= presets::maximumPresetTotalMembers; ++object)
        {
            std::string text = ",\r\n    \"" + prefix + "o" + std::to_string (object) + "\": {";
            ++members;
            for (int m = 0; m < presets::maximumPresetMembers && members < presets::maximumPresetTotalMembers; ++m)
            {
                const auto member = "\"" + prefix + std::to_string (object) + "m" + std::to_string (m) + "\": 0,";
                if (saved.size() + padding.size() + text.size() + member.size() + 8 > presets::maximumPresetBytes)
                    break;
                text += member;
                ++members;
            }
            text.back() = '}';
            padding += text;
            if (saved.size() + padding.size() + 64 > presets::maximumPresetBytes)
                break;
        }
        // Into the payload, which ends the file: "...\r\n  }\r\n}".
        auto preset = saved;
        preset.insert (preset.rfind ("\r\n  }"), padding);
        return preset;
    }

    /** The saved preset and, in its payload, an array of numbers as long as the preset's size allows. */
    std::string longestArray() const
    {
        std::string array = ",\r\n    \"Numbers\": [0";
        while (saved.size() + array.size() + 3 < presets::maximumPresetBytes)
            array += ",0";
        auto preset = saved;
        preset.insert (preset.rfind ("\r\n  }"), array + "]");
        return preset;
    }

    std::size_t savedMembers() const { return static_cast<std::size_t> (std::count (saved.begin(), saved.end(), ':')); }

    tree_testing::Kordan6Rig k6;
    tree::TreeData data;
    presets::PresetsModel whole{{"main", "", {}}};
    std::string saved;
};

void presetFile (benchmark::State& state)
{
    Documents documents;
    PresetLoad load;
    const auto file = load.whole.buildFilePath ("Largest", true);
    std::size_t members = load.savedMembers(), bytes = load.saved.size();
    for (auto _ : state)
    {
        state.PauseTiming();
        forgetPooledNames();
        const auto preset = state.range (0) == 0   ? load.saved
                            : state.range (0) == 1 ? load.largest (members)
                                                   : load.longestArray();
        bytes = preset.size();
        write (file, preset);
        state.ResumeTiming();
        if (presets::loadPreset (load.whole, load.data, "Largest").outcome != presets::LoadResult::Outcome::loaded)
            state.SkipWithError ("the preset was not loaded");
    }
    reportFile (state, bytes, members);
}
// 0: a whole-device preset as saved; 1: with the most members of new names; 2: with the longest array.
BENCHMARK (presetFile)->ArgName ("kind")->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// ---- choice lists

/**
    The choice lists' texts and the user's channel names, as a page that builds its lists reads them, with the
    largest translations installed and the largest settings file read.
*/
void choiceLists (benchmark::State& state)
{
    // The lists keep the texts of their first call: English, before any translation is installed.
    static const auto texts = []
    {
        std::vector<juce::String> all;
        for (const auto* list : {&co::getSampleRates(), &co::getBufferSizes(), &co::getMixerSourceChannels(),
                                 &co::Kordan2_GetMasterSliderMappings(), &co::Kordan2_GetLEDBrightnesses(),
                                 &co::getMasterSliderMappings(), &co::getLEDBrightnesses()})
            for (const auto& item : *list)
                all.push_back (item.text);
        return all;
    }();

    // The store is made once a run, as in the program.
    static const Documents documents;
    static const bool installed = []
    {
        std::size_t entries = 0, values = 0;
        write (translations::fileFor ("de"), largestTranslationsFile (false, entries));
        write (documents.data ("SORVIK TONVANE.settings"), largestSettingsFile (false, values));
        return translations::load ("de") && settings::UserSettings::getInstance()->getUserSettings()->size() == values;
    }();
    if (! installed)
        state.SkipWithError ("the largest files were not read");

    for (auto _ : state)
    {
        for (const auto& text : texts)
            benchmark::DoNotOptimize (juce::translate (text));
        for (const auto& item : co::getChannelItemNames())
            benchmark::DoNotOptimize (co::userChannelName (item));
    }
    state.counters["texts"] = static_cast<double> (texts.size() + co::getChannelItemNames().size());
}
BENCHMARK (choiceLists)->Unit (benchmark::kMicrosecond);

// ---- version answers

/** The largest version answer read: the fields, then objects of new member names up to its limits. */
std::string largestVersionAnswer (std::size_t& members)
{
    const auto& limits = update::versionAnswerLimits;
    const auto prefix = freshPrefix();
    std::string body = "{\"ID\": \"tonvane\", \"MD5\": \"0123456789abcdef0123456789abcdef\", \"version\": \"2.4.0\"";
    members = 3;
    for (int object = 0; body.size() + 64 < limits.maximumBytes; ++object)
    {
        body += ", \"" + prefix + "o" + std::to_string (object) + "\": {";
        for (int m = 0; m < limits.maximumMembers && body.size() + 32 < limits.maximumBytes; ++m, ++members)
            body += "\"" + prefix + std::to_string (object) + "m" + std::to_string (m) + "\":0,";
        body.back() = '}';
        ++members;
    }
    return body + "}";
}

void versionAnswer (benchmark::State& state)
{
    std::size_t members = 0, bytes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        forgetPooledNames();
        const auto body = largestVersionAnswer (members);
        bytes = body.size();
        update::tSwData release;
        state.ResumeTiming();
        if (! update::readVersionAnswer (200, body, release))
            state.SkipWithError ("the answer was not read");
    }
    reportFile (state, bytes, members);
}
BENCHMARK (versionAnswer)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
