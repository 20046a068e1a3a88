#pragma once

#include "userdata/UserSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <map>

namespace sorvik::tooltips
{
class Tooltips;
}

namespace sorvik
{
/**
    The tooltip number of a control: a range [begin, end) of control numbers and the page's
    tooltip table. A range of exactly one number names one control; pages hand wider ranges
    to panels, which number their controls from them.
*/
struct ControlId
{
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    tooltips::Tooltips* tooltips = nullptr;

    static const ControlId none;

    /** True when begin is not 0 and end is begin + 1 (in 32-bit unsigned arithmetic). */
    bool namesOneControl() const noexcept { return begin != 0 && static_cast<std::uint32_t> (end - begin) == 1u; }
};

inline constexpr ControlId ControlId::none{};
} // namespace sorvik

namespace sorvik::tooltips
{
/**
    The most a tooltip file may hold: the program's own file, a text for every control of both models, is 7 KB, and
    a page reads its file on the message thread while it is built.
*/
inline constexpr std::size_t maximumTooltipFileBytes = 1024 * 1024;

/**
    Tooltip texts read from "Tooltips/tooltips_<language>.txt" in the program's data folder.
    Each entry is a number, "=", and the text between two double quotes (line breaks allowed,
    no quotes inside); whatever lies between one entry and the next number belongs to neither.
    A malformed entry ends the reading there; the entries before it stay. The first entry's
    number needs two characters at least (a file that starts "5=" gives nothing).
*/
std::map<std::uint32_t, juce::String> parseTooltipText (const juce::String& text);

/** The tooltip table of one page: texts by control number, and the switch general.showTooltips. */
class Tooltips
{
public:
    Tooltips();

    /** ~/Documents/SORVIK/TONVANE/Tooltips; the flag has no effect. */
    static juce::File getTooltipsDirectory (bool create = false);

    /**
        Writes the text as the tooltip file of the language when the folder holds no such file yet (creating the
        folder). A file already there is never touched, not even one that appears while this runs. True when the
        file was written.
    */
    static bool installTooltipFile (const juce::String& language, const juce::String& text);

    /** Empties the table and fills it from the language's file, else the fallback language's. */
    void loadTooltips (const juce::String& language, const juce::String& fallbackLanguage);

    /** The text stored for a control number; empty when there is none. */
    juce::String getText (std::uint32_t controlNumber) const;

    std::size_t size() const noexcept { return texts.size(); }

    /** The user's choice whether tooltips are shown (general.showTooltips, default true). */
    bool areTooltipsShown() const;

private:
    std::map<std::uint32_t, juce::String> texts;
    settings::UserKey settingsKey;
};

/** What a component that shows tooltip text offers; both device pages implement it. */
class TooltipDisplayComponent
{
public:
    /** Shows the text; an empty text clears the display. */
    virtual void setTooltipText (const juce::String& text) = 0;
    virtual ~TooltipDisplayComponent() = default;
};

/** Shows the control's tooltip on the nearest display among the component and its parents. */
void displayTooltipTextForControlId (juce::Component* component, ControlId id);

/** Clears the nearest display among the component and its parents. */
void clearTooltipTextForControlId (juce::Component* component, ControlId id);
} // namespace sorvik::tooltips
