#pragma once

#include "userdata/Platform.h"
#include "userdata/Tooltips.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::test
{
/** A page that shows tooltips, with a table read from a documents folder of the test's own. */
class TooltipPage : public juce::Component, public tooltips::TooltipDisplayComponent
{
public:
    TooltipPage()
    {
        platform::overrideUserDocumentsDirectory (documents);
        documents.createDirectory();
        const auto folder = tooltips::Tooltips::getTooltipsDirectory();
        folder.createDirectory();
        folder.getChildFile ("tooltips_en.txt").replaceWithText ("71=\"Mix B level\"\n");
        table.loadTooltips ("en", "en");
    }
    ~TooltipPage() override
    {
        platform::overrideUserDocumentsDirectory (previous);
        documents.deleteRecursively();
    }

    void setTooltipText (const juce::String& text) override { shown = text; }

    const juce::File previous = platform::userDocumentsDirectory();
    // A name of its own: the tests run in parallel processes.
    const juce::File documents = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                     .getChildFile ("tonvane-tooltips-" + juce::Uuid().toString());
    tooltips::Tooltips table;
    juce::String shown = "untouched";
};

/** A mouse event over a component that carries no position of interest (enter, exit). */
inline juce::MouseEvent hoverEvent (juce::Component& c)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time(), {}, juce::Time(), 0, false);
}
} // namespace sorvik::test
