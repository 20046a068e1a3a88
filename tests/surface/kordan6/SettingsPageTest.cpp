/*
 * Exercises the settings window opened from the page's header. openSettingsWindow creates the
 * window once and binds its sections to the page's tree. The fixture's OwnerSafePointer holds the
 * window, so resetting it destroys the window. The tests cover the concertina of sections, the
 * preference toggles that show and store user settings, the onboarding retrigger, the right
 * column's layout and link targets, and the update buttons. Those buttons go through the page's
 * update entry points, answered here by fakes, and start nothing when the page has no device.
 */
#include "Kordan6SettingsRig.h"

#include "surface/kordan6/ChannelMapping.h"
#include "surface/kordan6/GeneralSettings.h"
#include "surface/kordan6/SettingsPage.h"

namespace sorvik::test
{
namespace
{
    using component::kordan6::GeneralSettingsComponent;
    using component::kordan6::MappingInfoComponent;
    using component::kordan6::SettingsComponent_Kordan6;
    using component::kordan6::SettingsWindow;

    // triggerClick only posts the click, so the message loop is pumped for 30 ms afterwards. This
    // lets the handler and anything it queues run before the caller checks the result.
    void click (juce::Button& button)
    {
        button.triggerClick();
        pumpFor (std::chrono::milliseconds (30));
    }

    class SettingsPageTest : public SettingsTest
    {
    protected:
        // The header is placed inside the page because openSettingsWindow receives it together
        // with the page as the window's opener.
        SettingsPageTest() { page.addAndMakeVisible (header); }
        // The window is destroyed in the destructor body, before the rig, page and header it was
        // bound to are destroyed as members.
        ~SettingsPageTest() override { window.reset(); }

        // If a window is already held, the test below shows the same window is kept. The lambda
        // counts each onboarding retrigger in retriggers.
        SettingsComponent_Kordan6& open()
        {
            component::kordan6::openSettingsWindow (window, header, page, [this] { ++retriggers; });
            EXPECT_NE (window.get(), nullptr);
            return *dynamic_cast<SettingsComponent_Kordan6*> (window->getContentComponent());
        }

        tree_testing::Kordan6Rig rig;
        FakeKordan6Page page{&rig.device, rig.root.get()};
        juce::Component header;
        FakeUpdateServices fakes;
        // reset() on this pointer deletes the window; the destructor and several tests rely on
        // that.
        component::OwnerSafePointer<SettingsWindow> window;
        int retriggers = 0;
    };

    TEST_F (SettingsPageTest, opensOnceBoundToThePagesTreeAndGoesWithItsOpener)
    {
        // The source is set inside HardwareBox before opening. The combo box and the mapping list
        // must therefore read the bound tree, where value 5 shows as Mix B.
        rig.set ("HardwareBox/Input12Source", 5);
        auto& settings = open();
        EXPECT_EQ (window->getName(), "Settings");
        EXPECT_EQ (window->getContentComponent()->getBounds().getWidth(), 900);
        auto* general = dynamic_cast<GeneralSettingsComponent*> (settings.getSection (0));
        auto* mapping = dynamic_cast<MappingInfoComponent*> (settings.getSection (1));
        ASSERT_NE (general, nullptr);
        ASSERT_NE (mapping, nullptr);
        EXPECT_EQ (general->input12SourceComboBox->getText(), "Mix B") << "bound inside HardwareBox";
        EXPECT_EQ (mapping->getMapping()[0].second, "Mix B");

        // A second open while the window exists must leave the held pointer unchanged.
        auto* first = window.get();
        open();
        EXPECT_EQ (window.get(), first) << "a second click brings the same window to the front";

        // A SafePointer to the same window becomes null only if reset() deletes the window, rather
        // than merely dropping the pointer to it.
        juce::Component::SafePointer<SettingsWindow> watch (first);
        window.reset(); // the header goes (its page is going, the interface left)
        EXPECT_EQ (watch, nullptr);
    }

    TEST_F (SettingsPageTest, theSectionsAreGeneralThenChannelMappingThenAFiller)
    {
        auto& settings = open();
        const struct
        {
            const char* title;
            int height, closedPosition;
        } headers[] = {{"General", 45, 0}, {"Channel mapping info", 45, 45}, {"", 0, 90}};
        for (int i = 0; i < SettingsComponent_Kordan6::numberOfSections; ++i)
        {
            auto& h = settings.getSectionHeader (i);
            EXPECT_EQ (h.getTitle(), headers[i].title);
            EXPECT_EQ (h.closedPosition, headers[i].closedPosition);
            // The headers form a chain in which each points to the next and the last to null; the
            // literal 3 is the section count.
            EXPECT_EQ (h.nextHeader, i + 1 < 3 ? &settings.getSectionHeader (i + 1) : nullptr);
        }
        // A section's top is read from its parent component, which is what the container moves as
        // sections open and close.
        const auto top = [&] (int i) { return settings.getSection (i)->getParentComponent()->getY(); };
        EXPECT_EQ (top (0), 0);
        EXPECT_EQ (top (1), 45);
        EXPECT_EQ (top (2), 90) << "both sections closed: the filler takes the rest";

        const auto clickHeader = [&] (int i)
        {
            // A header click is simulated by calling the change callback directly. The loop is
            // then pumped for 400 ms so the animated move has finished before positions are read.
            settings.changeListenerCallback (&settings.getSectionHeader (i));
            pumpFor (std::chrono::milliseconds (400)); // the container's animation
        };
        clickHeader (0);
        EXPECT_GT (top (1), 45) << "General open";
        // Opening mapping closes General, so at most one section is open at a time.
        clickHeader (1);
        EXPECT_EQ (top (1), 45) << "General closed";
        EXPECT_GT (top (2), 90) << "mapping open";
        EXPECT_EQ (settings.getSectionHeader (1).getState(), component::ConcertinaHeader::open);
        clickHeader (1);
        EXPECT_EQ (top (2), 90) << "a click on the open section closes it";
    }

    TEST_F (SettingsPageTest, thePreferencesShowWhatIsStoredAndStoreEveryClick)
    {
        auto& settings = open();
        // Each toggle is paired with its stored key and the state it shows while that key is
        // absent. Every click must write the key with the opposite value.
        const std::pair<component::CapsuleToggleButton*, std::pair<const char*, bool>> preferences[] = {
            {&settings.autoCheckForUpdatesCheckBox, {"general.automaticUpdates", true}}, // as the page arms it
            {&settings.sendUsageDataCheckBox, {"general.dataAnalytics", true}},
            {&settings.showTooltipsCheckBox, {"general.showTooltips", true}},
        };
        for (auto [toggle, preference] : preferences)
        {
            EXPECT_EQ (toggle->getToggleState(), preference.second) << preference.first << " when absent";
            click (*toggle);
            ASSERT_TRUE (stored (preference.first));
            EXPECT_EQ (settings::UserSettings::getInstance()->getUserSettings()->getBoolValue (preference.first),
                       ! preference.second);
        }
        EXPECT_TRUE (settings.onboardingCheckBox.getToggleState());

        // The window is closed before the stored values change, so the reopened window has to read
        // them afresh.
        window.reset();
        general().setValue (settings::k_automaticUpdates, false);
        general().setValue (settings::k_showTooltips, false);
        auto& again = open();
        EXPECT_FALSE (again.autoCheckForUpdatesCheckBox.getToggleState());
        EXPECT_FALSE (again.showTooltipsCheckBox.getToggleState());
    }

    TEST_F (SettingsPageTest, retriggerOnboardingStartsTheTourAndClosesTheWindowAfterTheClick)
    {
        // Storing false first makes the click go from off to on, which is the direction that
        // retriggers the tour.
        general().setValue (settings::k_onboardingDidNotRunYet, false);
        auto& settings = open();
        click (settings.onboardingCheckBox); // off to on
        EXPECT_EQ (retriggers, 1);
        EXPECT_TRUE (general().getBoolValue (settings::k_onboardingDidNotRunYet, false));
        // The window closes only after the click handler has returned, so pumpUntil waits for that
        // instead of a fixed delay.
        ASSERT_TRUE (pumpUntil ([&] { return window.get() == nullptr; })) << "closed once the click had returned";

        auto& reopened = open();
        // The reverse click stores false without calling the callback, so the count stays at 1 and
        // the window stays open.
        click (reopened.onboardingCheckBox); // on to off: stored, the window stays
        EXPECT_FALSE (general().getBoolValue (settings::k_onboardingDidNotRunYet, true));
        EXPECT_EQ (retriggers, 1);
        pumpFor (std::chrono::milliseconds (50));
        EXPECT_NE (window.get(), nullptr);
    }

    TEST_F (SettingsPageTest, theRightColumnShowsTheVersionsAndItsRowsAtTheirPlaces)
    {
        page.firmwareVersion = "2.3.1";
        auto& s = open();
        EXPECT_EQ (s.versionLabel.getText(), "TONVANE version 5.2.2");
        EXPECT_EQ (s.modelLabel.getText(), "KORDAN 6");
        EXPECT_EQ (s.firmwareVersionLabel.getText(), "firmware version 2.3.1");
        // The firmware label begins exactly where the model label ends, so the two read as one
        // line.
        EXPECT_EQ (s.firmwareVersionLabel.getX(), s.modelLabel.getRight());

        // In the 900-wide content, the title is inset 20 on each side (20 + 860 = 880). A 2-high
        // separator lies at y 50, and a 2-wide separator at x 450 splits the two columns below it.
        EXPECT_EQ (s.titleLabel.getBounds(), juce::Rectangle<int> (20, 15, 860, 22));
        EXPECT_EQ (s.titleSeparator.getBounds(), juce::Rectangle<int> (0, 50, 900, 2));
        EXPECT_EQ (s.columnSeparator.getBounds(), juce::Rectangle<int> (450, 52, 2, 498));
        EXPECT_EQ (s.getSections().getBounds(), juce::Rectangle<int> (20, 67, 410, 473));
        EXPECT_EQ (s.versionLabel.getBounds(), juce::Rectangle<int> (472, 67, 408, 30));
        EXPECT_EQ (s.checkForUpdatesButton.getPosition(), juce::Point<int> (472, 127));
        EXPECT_EQ (s.manualUpdateButton.getX(), s.checkForUpdatesButton.getRight() + 20);
        EXPECT_EQ (s.updateButtonsSeparator.getBounds(), juce::Rectangle<int> (452, 157, 448, 30));
        // The four toggles stand 30 apart from y 193. Each is 40 by 18 with its right edge at 880,
        // matching the title's inset.
        int y = 193;
        for (auto* toggle :
             {&s.autoCheckForUpdatesCheckBox, &s.sendUsageDataCheckBox, &s.showTooltipsCheckBox, &s.onboardingCheckBox})
        {
            EXPECT_EQ (toggle->getBounds(), juce::Rectangle<int> (840, y, 40, 18));
            y += 30;
        }
        // The learn-more link follows its label with no gap.
        EXPECT_EQ (s.learnMoreLink.getX(), s.sendUsageDataLabel.getRight());
        EXPECT_EQ (s.fileABugLink.getBounds().getBottom(), 397);
    }

    TEST_F (SettingsPageTest, theLinksCarryTheMakersAddressesAsWritten)
    {
        auto& s = open();
        // Every web link carries the same campaign query appended to its address; the mail link
        // does not.
        const juce::String campaign = "?utm_medium=Software&utm_source=Tonvane&utm_campaign=KORDAN+6";
        const struct
        {
            juce::HyperlinkButton* link;
            const char* text;
            juce::String address;
        } links[] = {
            {&s.learnMoreLink, "Learn more", "https://www.sorvik.com/about/privacy" + campaign},
            {&s.registerLink, "Register your product at mySORVIK", "https://my.sorvik.com/" + campaign},
            {&s.onlineSupportLink, "Online support", "https://www.sorvik.com/support/online-guides/kordan6" + campaign},
            {&s.fileABugLink, "File a bug", "mailto:support@sorvik.com?subject=Tonvane&body="},
        };
        for (const auto& l : links)
        {
            EXPECT_EQ (l.link->getButtonText(), l.text);
            // toString(true) keeps the query parameters, so the whole address including the
            // campaign part is compared.
            EXPECT_EQ (l.link->getURL().toString (true), l.address) << l.text;
        }
    }

    TEST_F (SettingsPageTest, theUpdateButtonsGoThroughThePagesUpdateEntryPoints)
    {
        auto& s = open();
        click (s.checkForUpdatesButton);
        // The check marks the page busy and asks the faked service with the page's own version.
        // Answering none then opens the offer dialog in its no-update form.
        EXPECT_TRUE (page.busy());
        EXPECT_EQ (fakes.record->madeFor, std::vector<juce::String>{"2.3.0"}) << "the page's own versions";
        fakes.answerCheck (update::eUpdateTarget::none);
        EXPECT_EQ (fakes.record->offers, std::vector<update::eUpdateTarget>{update::eUpdateTarget::none})
            << "the dialog opens in its no-update form";

        // The busy flag stays set while the dialog is open, so a second click starts no second
        // check.
        click (s.checkForUpdatesButton); // the dialog still holds the flag
        EXPECT_EQ (fakes.record->checks, 1);
        // Closing the offer clears the busy flag.
        fakes.closeOffer();
        EXPECT_FALSE (page.busy());

        click (s.manualUpdateButton);
        EXPECT_EQ (fakes.chooser->opened, 1);
        // An empty file from the chooser counts as a cancel, so the page's trace of actions stays
        // empty.
        fakes.chooser->answer (juce::File()); // cancelled: nothing stops
        EXPECT_TRUE (page.trace.empty());

        // With no update service present, a click produces exactly one message to the user and
        // leaves the page idle.
        fakes.record->present = false;
        click (s.checkForUpdatesButton);
        EXPECT_EQ (fakes.told.size(), 1u) << "no update service is present";
        EXPECT_FALSE (page.busy());
    }

    TEST_F (SettingsPageTest, aPageWithoutAnInterfaceStartsNoUpdate)
    {
        // Without a device neither button starts anything. There is no busy flag, no trace even
        // when a real file is chosen, and no message to the user.
        page.device = nullptr;
        auto& s = open();
        click (s.checkForUpdatesButton);
        EXPECT_FALSE (page.busy());
        click (s.manualUpdateButton);
        fakes.chooser->answer (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
        EXPECT_TRUE (page.trace.empty());
        EXPECT_TRUE (fakes.told.empty());
    }
} // namespace
} // namespace sorvik::test
