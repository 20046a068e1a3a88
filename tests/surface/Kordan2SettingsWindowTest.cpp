/*
 * Tests the settings window that the page's header opens, on the Kordan2Settings fixture. They
 * cover how the header opens, raises and rebuilds that window, how the header's sample-rate choice
 * moves between the tree and the emulated interface, the pixel layout of the header and of the
 * window, and how each switch reads and writes the general user settings. Most tests build a page
 * and call takeOver, so that only the test drives exchanges, through cycle or timerCallback. They
 * then open the window through openSettings and inspect its public members. The fixture's
 * destructor cancels any modal alert a test leaves open. The last test swaps LinkButton::tell and
 * the PATH to see what a link reports when no browser can be started.
 */
#include "Kordan2SettingsFixture.h"

#include "helpers/OwnFolder.h"
#include "surface/kordan2/Kordan2LedSettings.h"

namespace
{
using namespace kordan2_testing;
using sorvik::component::ConcertinaHeader;
using sorvik::component::kordan2::LEDsSettingsComponent;
namespace settings = sorvik::settings;

// Takes the LEDs section as the concertina's second panel, index 1, and dereferences the
// dynamic_cast unchecked, so that panel must be an LEDsSettingsComponent.
LEDsSettingsComponent& ledsOf (SettingsComponent& s)
{
    return *dynamic_cast<LEDsSettingsComponent*> (s.sections.getPanel (1));
}

// Brightness 80 is poked into the interface before the build, so the first tree holds it and the
// window shows "Medium". After the close, 100 is poked and one cycle carries it into the tree. A
// window built afresh then shows "High", so a new window reads the tree as it is when it opens.
TEST_F (Kordan2Settings, theHeaderOpensOneWindowRaisesItThenBuildsAFreshOneBoundToTheTreeAsItIsNow)
{
    pokeSettings ("led/brightness", 80);
    build();
    takeOver();
    auto& header = page->mainHeader;

    header.onSettingsButtonClicked();
    auto* first = header.getSettingsWindow();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getName(), "Settings");
    // A second click while the window exists must hand back the same pointer; the header raises
    // its window rather than making another.
    header.onSettingsButtonClicked();
    EXPECT_EQ (header.getSettingsWindow(), first) << "raised, not opened again";
    EXPECT_EQ (ledsOf (first->getSettings()).brightnessBox.getText(), "Medium") << "bound below Main/HardwareBox";

    // The header's pointer is checked only after pumping messages, because the window may still
    // exist when closeButtonPressed returns.
    first->closeButtonPressed();
    EXPECT_TRUE (pumpUntil ([&] { return header.getSettingsWindow() == nullptr; }));

    pokeSettings ("led/brightness", 100);
    cycle();
    auto& fresh = openSettings();
    EXPECT_EQ (ledsOf (fresh).brightnessBox.getText(), "High");

    // A SafePointer reads null once its component is deleted, so it shows whether destroying the
    // page also deletes the window still open.
    juce::Component::SafePointer<SettingsWindow> open (header.getSettingsWindow());
    page->StopProcessing();
    page.reset();
    EXPECT_EQ (open, nullptr) << "the window goes with the page";
}

// Item id 96001 is the choice for 96 kHz. Selecting it synchronously writes 96000 into
// Main/HardwareBox/SampleRate at once, and only the following cycle sends it to the endpoint.
TEST_F (Kordan2Settings, theHeaderSampleRateWritesTheTreeAndFollowsTheInterface)
{
    build();
    takeOver();
    auto& rate = page->mainHeader.sampleRate;
    EXPECT_EQ (rate.getText(), "48 kHz");

    rate.setSelectedId (96001, juce::sendNotificationSync);
    EXPECT_EQ ((int)property ({id::Main, id::HardwareBox, id::SampleRate})->getValueObject().getValue(), 96000);
    cycle();
    EXPECT_EQ (endpoint.sampleRate, 96000u);

    endpoint.sampleRate = 44100; // the interface changes its rate by itself
    cycle();
    // One cycle brings the interface's own 44100 into the header's text. The second cycle checks
    // that nothing, such as the earlier 96000, is sent back.
    EXPECT_EQ (rate.getText(), "44.1 kHz");
    cycle();
    EXPECT_EQ (endpoint.sampleRate, 44100u) << "nothing written back";
}

// At width 773 every part has a fixed place. Narrowed to 600, only the rate choice shrinks, from x
// 590 to the right edge, 600 − 590 = 10 wide. The caption and the button keep their bounds, the
// button now lying past the header's width.
TEST_F (Kordan2Settings, theHeaderKeepsItsLogoAndButtonAndShrinksTheRateChoice)
{
    build();
    auto& h = page->mainHeader;
    using R = juce::Rectangle<int>;
    EXPECT_EQ (h.getBounds(), R (0, 0, 773, 50));
    EXPECT_EQ (h.logo->getBounds(), R (12, 11, 390, 28));
    EXPECT_EQ (h.caption.getBounds(), R (500, 10, 90, 29));
    EXPECT_EQ (h.sampleRate.getBounds(), R (590, 10, 120, 29));
    EXPECT_EQ (h.settingsButton.getBounds(), R (720, 8, 33, 33));

    h.setSize (600, 50);
    EXPECT_EQ (h.caption.getBounds(), R (500, 10, 90, 29));
    EXPECT_EQ (h.sampleRate.getBounds(), R (590, 10, 10, 29));
    EXPECT_EQ (h.settingsButton.getBounds(), R (720, 8, 33, 33));
}

// Removing the onboarding key undoes the fixture's false, so all four keys start absent. All four
// switches then show on, the page's defaults, and opening the window writes none of the keys. Two
// keys stored as false afterwards show as off in a window opened anew.
TEST_F (Kordan2Settings, theSwitchesShowTheStoredSettingsWithThePagesOwnDefaultsAndWriteNothingWhenBuilt)
{
    general.removeValue (settings::k_onboardingDidNotRunYet);
    build();
    takeOver();
    auto& s = openSettings();
    EXPECT_TRUE (s.automaticUpdateSwitch.getToggleState());
    EXPECT_TRUE (s.usageDataSwitch.getToggleState());
    EXPECT_TRUE (s.tooltipsSwitch.getToggleState());
    EXPECT_TRUE (s.onboardingSwitch.getToggleState());
    for (const auto& key : keys())
        EXPECT_EQ (stored (key), "absent") << key;
    page->mainHeader.closeSettingsWindow();

    general.setValue (settings::k_automaticUpdates, false);
    general.setValue (settings::k_showTooltips, false);
    auto& again = openSettings();
    EXPECT_FALSE (again.automaticUpdateSwitch.getToggleState());
    EXPECT_FALSE (again.tooltipsSwitch.getToggleState());
}

// An absent key and "1" both let the check run, while "0" stops it. The lambda ticks the page 1500
// times and then destroys it, so its count covers only that page's life. Flipping the switch
// leaves the running page as it was built, while the next page reads the new value, so the two
// counts swap between 1 and 0.
TEST_F (Kordan2Settings, theAutomaticUpdateSwitchShowsWhetherThePagesCheckRunsAndASwitchCountsForTheNextPage)
{
    const struct
    {
        const char* stored; // nullptr: absent, as for a new user who skipped the tour
        bool runs;
    } cases[] = {{nullptr, true}, {"1", true}, {"0", false}};
    // The page's check: 1500 ticks of 20 ms after it was built.
    const auto checksIn30Seconds = [this]
    {
        updates->checks = 0;
        for (int tick = 0; tick < 1500; ++tick)
            page->timerCallback();
        page->StopProcessing();
        page.reset();
        return updates->checks;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "absent");
        if (c.stored == nullptr)
            general.removeValue (settings::k_automaticUpdates);
        else
            general.setValue (settings::k_automaticUpdates, juce::String (c.stored));
        build();
        takeOver();
        auto& s = openSettings();
        EXPECT_EQ (s.automaticUpdateSwitch.getToggleState(), c.runs);
        s.automaticUpdateSwitch.triggerClick();
        // The click's write arrives asynchronously, so the test pumps until the stored text is the
        // opposite state: "0" when the check ran, "1" when it did not.
        ASSERT_TRUE (pumpUntil ([&] { return stored (settings::k_automaticUpdates) == (c.runs ? "0" : "1"); }));
        EXPECT_EQ (checksIn30Seconds(), c.runs ? 1 : 0) << "the page that was running goes on as it was built";

        build();
        takeOver();
        EXPECT_EQ (checksIn30Seconds(), c.runs ? 0 : 1) << "the next page follows the switch";
    }
}

TEST_F (Kordan2Settings, eachSwitchWritesOnlyItsOwnKeyWithItsNewState)
{
    build();
    takeOver();
    auto& s = openSettings();
    const std::pair<juce::Button*, juce::String> switches[] = {
        {&s.automaticUpdateSwitch, settings::k_automaticUpdates},
        {&s.usageDataSwitch, settings::k_dataAnalytics},
        {&s.tooltipsSwitch, settings::k_showTooltips},
    };
    // Removed after opening the window, so the loop's check of the other keys also covers the
    // onboarding key, which the fixture had set to false.
    general.removeValue (settings::k_onboardingDidNotRunYet);
    for (const auto& [toggle, name] : switches)
    {
        const auto& key = name; // clang 14 cannot capture a structured binding in a lambda
        SCOPED_TRACE (key);
        const bool before = toggle->getToggleState();
        toggle->triggerClick();
        pumpUntil ([&] { return stored (key) != "absent"; });
        // A switch that was on stores "0" after the click, one that was off stores "1".
        EXPECT_EQ (stored (key), before ? "0" : "1");
        for (const auto& other : keys())
        {
            if (other != key)
            {
                EXPECT_EQ (stored (other), "absent") << other;
            }
        }
        // Removing the key again gives the next switch all keys absent; the switch just clicked
        // keeps its flipped state.
        general.removeValue (key);
    }
}

TEST_F (Kordan2Settings, theSectionsOpenOneAtATimeAndTheWindowKeepsItsSize)
{
    build();
    takeOver();
    auto& s = openSettings();
    // Builds a string from each header's state as a number, such as "012" for the first closed,
    // the second open and the third pushed down.
    auto states = [&]
    {
        juce::String text;
        for (int i = 0; i < 3; ++i)
            text << (int)s.sectionHeaders[i]->getState();
        return text;
    };
    // A header's click arrives as a message, and the concertina then animates to its new layout.
    auto click = [&] (int header, const juce::String& expected)
    {
        s.sectionHeaders[header]->sendChangeMessage();
        // The result of pumpUntil is ignored here; click returns the states reached, so a failing
        // EXPECT shows what came instead.
        pumpUntil ([&] { return states() == expected; });
        return states();
    };

    EXPECT_EQ (states(), "000") << "all three start closed";
    EXPECT_EQ (s.sections.getPanel (0)->getHeight(), 0) << "a closed section shows its header only";

    // Opening section 1 pushes section 2 down ("012"). Opening 0 then closes 1 ("122"), a second
    // click on 0 closes all ("000"), and opening 2 gives "001". The window stays 900 by 550
    // throughout.
    EXPECT_EQ (click (1, "012"), "012") << "LEDs open, Custom button pushed down";
    // The LEDs panel grows through the animation, so only a height above 262 is awaited.
    EXPECT_TRUE (pumpUntil ([&] { return s.sections.getPanel (1)->getHeight() > 262; }));
    EXPECT_EQ (click (0, "122"), "122") << "Audio open, LEDs closed";
    EXPECT_EQ (click (0, "000"), "000");
    EXPECT_EQ (click (2, "001"), "001");
    EXPECT_EQ (s.getBounds().getWidth(), 900);
    EXPECT_EQ (s.getHeight(), 550);
}

TEST_F (Kordan2Settings, theWindowsLayoutAtItsOwnSize)
{
    build();
    takeOver();
    auto& s = openSettings();
    using R = juce::Rectangle<int>;
    // Two columns split at x 450 by a 2-pixel line. The right column's items start at 472, that is
    // 452 plus 20, and the switches sit at x 840, 30 pixels apart.
    const std::pair<juce::Component*, R> places[] = {
        {&s.title, {20, 15, 860, 22}},
        {&s.titleLine, {0, 50, 900, 2}},
        {&s.columnLine, {450, 52, 2, 498}},
        {&s.sections, {0, 67, 450, 473}},
        {&s.applicationVersionLabel, {472, 67, 408, 30}},
        {&s.updateLine, {452, 157, 448, 30}},
        {&s.automaticUpdateLabel, {472, 187, 368, 30}},
        {&s.automaticUpdateSwitch, {840, 193, 40, 18}},
        {&s.usageDataSwitch, {840, 223, 40, 18}},
        {&s.tooltipsLabel, {472, 247, 368, 30}},
        {&s.onboardingSwitch, {840, 283, 40, 18}},
        {&s.factoryResetButton, {740, 500, 140, 30}},
    };
    for (const auto& [component, bounds] : places)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();

    EXPECT_EQ (s.modelLabel.getPosition(), juce::Point<int> (472, 97));
    EXPECT_EQ (s.firmwareVersionLabel.getX(), s.modelLabel.getRight());
    // withWidth (0) compares only the position and height, since the button's width follows its
    // text; the width is only required to reach 140.
    EXPECT_EQ (s.checkButton.getBounds().withWidth (0), R (472, 127, 0, 30));
    EXPECT_GE (s.checkButton.getWidth(), 140);
    EXPECT_EQ (s.manualUpdateButton.getX(), s.checkButton.getRight() + 20);
    EXPECT_EQ (s.learnMoreLink.getPosition(), juce::Point<int> (s.usageDataLabel.getRight(), 217));
    for (auto [link, y] : {std::pair{&s.registrationLink, 307}, {&s.supportLink, 337}, {&s.reportLink, 367}})
        EXPECT_EQ (link->getPosition(), juce::Point<int> (472, y));

    const auto& customHeader = *s.sectionHeaders[2];
    const auto& label = customHeader.getTitleLabel();
    ASSERT_NE (customHeader.icon, nullptr);
    // The icon sits 35 pixels past the width of the "Custom button" text in the title's font. The
    // Audio header, index 0, has no icon at all.
    EXPECT_EQ (customHeader.icon->getBounds(), R (label.getFont().getStringWidth ("Custom button") + 35, 5, 15, 15));
    EXPECT_EQ (s.sectionHeaders[0]->icon, nullptr);
}

TEST_F (Kordan2Settings, showsTheVersionsAndLinksToTheMakersPages)
{
    // kordan2Info (1, 12, 3) gives the firmware parts that appear as "firmware version 1.12.3".
    build (kordan2Info (1, 12, 3));
    takeOver();
    auto& s = openSettings();
    EXPECT_EQ (s.applicationVersionLabel.getText(), "TONVANE version " + page->appVersion);
    EXPECT_EQ (s.modelLabel.getText(), "KORDAN 2");
    EXPECT_EQ (s.firmwareVersionLabel.getText(), "firmware version 1.12.3");

    // Each web link carries the same campaign query; the report link is a mail link with a subject
    // and an empty body.
    const juce::String campaign = "utm_medium=Software&utm_source=Tonvane&utm_campaign=KORDAN+2";
    EXPECT_EQ (s.learnMoreLink.getURL().toString (true), "https://www.sorvik.com/about/privacy?" + campaign);
    EXPECT_EQ (s.registrationLink.getURL().toString (true), "https://my.sorvik.com/?" + campaign);
    EXPECT_EQ (s.supportLink.getURL().toString (true),
               "https://www.sorvik.com/support/online-guides/kordan2?" + campaign);
    EXPECT_EQ (s.reportLink.getURL().toString (true), "mailto:support@sorvik.com?subject=Tonvane&body=");
}
} // namespace

namespace
{
// std::exchange puts in a handler that records each notice and keeps the old one. PATH is pointed
// at an empty folder so that no opener program can be found.
TEST_F (Kordan2Settings, aLinkThatNoBrowserOpensSaysSoWithItsAddress)
{
    build();
    takeOver();
    auto& s = openSettings();
    std::vector<sorvik::component::LinkButton::Notice> told;
    const auto messageBox = std::exchange (sorvik::component::LinkButton::tell(),
                                           [&] (const sorvik::component::LinkButton::Notice& notice, juce::Component*)
                                           { told.push_back (notice); });

    // A search path with no opener on it: no browser to be found.
    const juce::String path = std::getenv ("PATH");
    const sorvik::test::OwnFolder empty{"tonvane-no-browser"};
    ::setenv ("PATH", empty.path().c_str(), 1);
    s.supportLink.triggerClick();
    // The outcome is kept and asserted only after PATH and the handler are restored, since a
    // failing ASSERT would return before restoring them.
    const bool saidSo = pumpUntil ([&] { return ! told.empty(); });
    ::setenv ("PATH", path.toRawUTF8(), 1);
    sorvik::component::LinkButton::tell() = messageBox;

    ASSERT_TRUE (saidSo) << "the click did nothing visible";
    // Exactly one notice, titled "No web browser found", carrying the link's full address.
    EXPECT_EQ (told.size(), 1u);
    EXPECT_EQ (told[0].title, "No web browser found");
    EXPECT_EQ (told[0].address, s.supportLink.getURL().toString (true));
}
} // namespace
