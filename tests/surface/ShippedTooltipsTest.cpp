#include "Kordan2PageFixture.h"

#include "surface/kordan6/Kordan6Component.h"
#include "ui/PageTooltips.h"
#include "userdata/TemporaryDocuments.h"

#include <set>

using kordan2_testing::Kordan2Page;

namespace
{
using sorvik::tooltips::parseTooltipText;

juce::File tooltipFolder (const juce::File& documents)
{
    return documents.getChildFile ("SORVIK/TONVANE/Tooltips");
}

/** A tooltip file that names every number a page may use, each as "tip N". */
juce::String everyNumber()
{
    juce::String text;
    for (int n = 1000; n < 3000; ++n)
        text << n << "=\"tip " << n << "\"\n";
    return text;
}

/** Every label below the component, depth first. */
void collectLabels (juce::Component& root, std::vector<juce::Label*>& labels)
{
    for (auto* child : root.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
            labels.push_back (label);
        collectLabels (*child, labels);
    }
}

/**
    The control numbers the page shows tooltips for: every component below it is entered by the mouse, and the
    number of the text the page then shows is taken (hidden controls, such as those of a state not shown now,
    count too).
*/
std::set<int> numbersShownBy (juce::Component& page)
{
    std::vector<juce::Label*> labels;
    collectLabels (page, labels);
    std::set<int> numbers;
    std::function<void (juce::Component&)> enter = [&] (juce::Component& c)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, {},
                                      now, 0, false);
        c.mouseEnter (event);
        for (auto* label : labels)
            if (label->getText().startsWith ("tip "))
            {
                numbers.insert (label->getText().fromFirstOccurrenceOf ("tip ", false, false).getIntValue());
                label->setText ({}, juce::dontSendNotification);
            }
        for (auto* child : c.getChildren())
            enter (*child);
    };
    enter (page);
    return numbers;
}
} // namespace

TEST_F (Kordan2Page, everyControlOfBothPagesHasAShippedEnglishTooltipAndNoTextNamesNothing)
{
    sorvik::test::writeText (tooltipFolder (documents).getChildFile ("tooltips_en.txt"), everyNumber());
    std::set<int> used = numbersShownBy (build());
    const auto kordan2 = used.size();
    {
        sorvik::component::kordan6::Kordan6Component kordan6 (nullptr, true);
        used.merge (numbersShownBy (kordan6));
    }
    ASSERT_GT (kordan2, 30u) << "the Kordan 2 page's controls were reached";
    ASSERT_GT (used.size() - kordan2, 40u) << "and the Kordan 6 page's";

    std::set<int> shipped;
    for (const auto& [number, text] : parseTooltipText (sorvik::component::shippedEnglishTooltips()))
    {
        shipped.insert ((int)number);
        EXPECT_TRUE (text.trim().isNotEmpty()) << number;
    }
    for (int number : used)
        EXPECT_TRUE (shipped.count (number) == 1) << "no text for control " << number;
    for (int number : shipped)
        EXPECT_TRUE (used.count (number) == 1) << "a text for " << number << ", which no control shows";
}

TEST_F (Kordan2Page, aNewUsersPageInstallsTheEnglishTooltipsOnceAndNeverOverwritesTheUsersFile)
{
    const auto english = tooltipFolder (documents).getChildFile ("tooltips_en.txt");
    ASSERT_FALSE (english.exists());
    build();
    EXPECT_EQ (english.loadFileAsString(), sorvik::component::shippedEnglishTooltips());
    page->StopProcessing();
    page.reset();

    // The user's own texts stay as they are, and are the ones shown.
    sorvik::test::writeText (english, "2109=\"My mute\"\n");
    const auto written = english.getLastModificationTime();
    build();
    EXPECT_EQ (english.loadFileAsString(), "2109=\"My mute\"\n");
    EXPECT_EQ (english.getLastModificationTime(), written);
    EXPECT_EQ (tooltipFolder (documents).getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "nothing left aside";
}
