/*
 * Tests the device page's settings window, built through the fixture's openSettings. They check
 * its four preference switches against the stored user settings, how its three concertina sections
 * open, where each child sits at the window's 900 by 550 size, and the version texts and links it
 * shows. The fixture removes the four preference keys before each test, so a stored value of
 * "absent" means nothing was written. After each click or header message the tests pump messages
 * before reading the result.
 */
#include "SettingsTestSupport.h"

namespace sorvik::test
{
namespace
{
    using component::ConcertinaHeader;
    using component::kordan2::SettingsComponent;

    TEST_F (SettingsWindowTest, theSwitchesShowTheStoredSettingsWithThePagesOwnDefaultsAndWriteNothingWhenBuilt)
    {
        // makePage builds the emulated interface in device mode 0 and the page over it; the
        // fixture owns both until TearDown.
        auto& page = makePage();
        {
            // With no keys stored, the switches show the page's own defaults: automatic updates
            // off, and usage data, tooltips and onboarding on.
            auto& settingsPage = openSettings (page);
            EXPECT_FALSE (settingsPage.automaticUpdateSwitch.getToggleState());
            EXPECT_TRUE (settingsPage.usageDataSwitch.getToggleState());
            EXPECT_TRUE (settingsPage.tooltipsSwitch.getToggleState());
            EXPECT_TRUE (settingsPage.onboardingSwitch.getToggleState());
            // Building and binding the window must not write those defaults back, so every key
            // still reads "absent".
            for (const auto& key : keys())
                EXPECT_EQ (stored (key), "absent") << key;
        }

        // Stores values opposite to two defaults; a second window on the same page must show the
        // stored values instead.
        general.setValue (settings::k_automaticUpdates, true);
        general.setValue (settings::k_showTooltips, false);
        auto& again = openSettings (page);
        EXPECT_TRUE (again.automaticUpdateSwitch.getToggleState());
        EXPECT_FALSE (again.tooltipsSwitch.getToggleState());
    }

    TEST_F (SettingsWindowTest, eachSwitchWritesOnlyItsOwnKeyWithItsNewState)
    {
        auto& page = makePage();
        auto& settingsPage = openSettings (page);
        const std::pair<juce::Button*, juce::String> switches[] = {
            {&settingsPage.automaticUpdateSwitch, settings::k_automaticUpdates},
            {&settingsPage.usageDataSwitch, settings::k_dataAnalytics},
            {&settingsPage.tooltipsSwitch, settings::k_showTooltips},
            {&settingsPage.onboardingSwitch, settings::k_onboardingDidNotRunYet},
        };
        for (const auto& [toggle, key] : switches)
        {
            SCOPED_TRACE (key);
            const bool before = toggle->getToggleState();
            // The stored text is the toggle's new state: "1" if the switch was off before the
            // click, "0" if it was on.
            toggle->triggerClick();
            pumpFor (20);
            EXPECT_EQ (stored (key), before ? "0" : "1");
            // A click writes its own key only, so every other key must still be absent.
            for (const auto& other : keys())
            {
                if (other != key)
                {
                    EXPECT_EQ (stored (other), "absent") << other;
                }
            }
            // Removing the key again keeps the "absent" check true for the keys of the next
            // iteration.
            general.removeValue (key);
        }
    }

    TEST_F (SettingsWindowTest, theSectionsOpenOneAtATimeAndTheWindowKeepsItsSize)
    {
        auto& page = makePage();
        auto& settingsPage = openSettings (page);
        auto& headers = settingsPage.sectionHeaders;
        // Joins the three header states as digits; "012" means header 0 in state 0, header 1 in
        // state 1 and header 2 in state 2.
        auto states = [&]
        {
            juce::String s;
            for (int i = 0; i < 3; ++i)
                s << (int)headers[i]->getState();
            return s;
        };
        auto click = [&] (int header)
        {
            // A change message from a header acts as a click on it.
            headers[header]->sendChangeMessage();
            pumpFor (400); // the concertina animates
        };

        EXPECT_EQ (states(), "000") << "all three start closed";
        EXPECT_EQ (settingsPage.sections.getPanel (0)->getHeight(), 0) << "a closed section shows only its header";

        // Opening the middle section pushes the last header down (state 2), and the open panel
        // grows taller than 262 pixels.
        click (1);
        EXPECT_EQ (states(), "012") << "LEDs open, Custom button pushed down";
        EXPECT_GT (settingsPage.sections.getPanel (1)->getHeight(), 262);
        // Opening the first section closes the middle one, and both headers below it are pushed
        // down.
        click (0);
        EXPECT_EQ (states(), "122") << "Audio open, LEDs closed";
        // Clicking the open header again closes it, and every state returns to 0.
        click (0);
        EXPECT_EQ (states(), "000");
        click (2);
        EXPECT_EQ (states(), "001");
        // The window keeps 900 by 550 whichever section is open.
        EXPECT_EQ (settingsPage.getBounds().getWidth(), 900);
        EXPECT_EQ (settingsPage.getHeight(), 550);
    }

    TEST_F (SettingsWindowTest, layoutAtItsOwnSize)
    {
        auto& page = makePage();
        auto& s = openSettings (page);
        using R = juce::Rectangle<int>;
        // The left column spans x 0 to 450 under the title line, a 2-pixel column line sits at
        // 450, and right-column rows start at x 472.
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

        // Labels whose width follows their text are checked by position only; the firmware label
        // starts where the model label ends.
        EXPECT_EQ (s.modelLabel.getPosition(), juce::Point<int> (472, 97));
        EXPECT_EQ (s.firmwareVersionLabel.getX(), s.modelLabel.getRight());
        // The check button's width comes from its text, so only its origin is compared, plus a
        // 140-pixel minimum.
        EXPECT_EQ (s.checkButton.getBounds().withWidth (0), R (472, 127, 0, 30));
        EXPECT_GE (s.checkButton.getWidth(), 140);
        EXPECT_EQ (s.manualUpdateButton.getX(), s.checkButton.getRight() + 20);
        EXPECT_EQ (s.learnMoreLink.getPosition(), juce::Point<int> (s.usageDataLabel.getRight(), 217));
        // The three links stack 30 pixels apart at x 472.
        for (auto [link, y] : {std::pair{&s.registrationLink, 307}, {&s.supportLink, 337}, {&s.reportLink, 367}})
            EXPECT_EQ (link->getPosition(), juce::Point<int> (472, y));

        // The third header's icon sits 35 pixels past the width of its title text, at y 5, 15
        // pixels square; a title 100 pixels wide puts it at x 135.
        const auto& customHeader = *s.sectionHeaders[2];
        const auto& label = customHeader.getTitleLabel();
        ASSERT_NE (customHeader.icon, nullptr);
        EXPECT_EQ (customHeader.icon->getBounds(),
                   R (label.getFont().getStringWidth ("Custom button") + 35, 5, 15, 15));
        // The first header has no icon.
        EXPECT_EQ (s.sectionHeaders[0]->icon, nullptr);
    }

    TEST_F (SettingsWindowTest, showsTheVersionsAndLinksToTheMakersPages)
    {
        auto& page = makePage();
        auto& s = openSettings (page);
        EXPECT_EQ (s.applicationVersionLabel.getText(), "TONVANE version 5.2.2");
        EXPECT_EQ (s.modelLabel.getText(), "KORDAN 2");
        EXPECT_EQ (s.firmwareVersionLabel.getText(), "firmware version 1.12.0");

        // Every web link carries the same query string; the report link is a mail link with a
        // subject and an empty body.
        const juce::String campaign = "utm_medium=Software&utm_source=Tonvane&utm_campaign=KORDAN+2";
        EXPECT_EQ (s.learnMoreLink.getURL().toString (true), "https://www.sorvik.com/about/privacy?" + campaign);
        EXPECT_EQ (s.registrationLink.getURL().toString (true), "https://my.sorvik.com/?" + campaign);
        EXPECT_EQ (s.supportLink.getURL().toString (true),
                   "https://www.sorvik.com/support/online-guides/kordan2?" + campaign);
        EXPECT_EQ (s.reportLink.getURL().toString (true), "mailto:support@sorvik.com?subject=Tonvane&body=");
    }
} // namespace
} // namespace sorvik::test
