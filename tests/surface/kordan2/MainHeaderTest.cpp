#include "SettingsTestSupport.h"

#include "surface/kordan2/Kordan2LedSettings.h"
#include "surface/kordan2/Kordan2MainHeaderPanel.h"

namespace sorvik::test
{
namespace
{
    using component::kordan2::MainHeaderPanel;
    using component::kordan2::SettingsWindow;

    class MainHeaderTest : public SettingsWindowTest
    {
    protected:
        // The header and its settings window are destroyed before the base fixture tears down,
        // because the header was built on a page that the base fixture provides.
        void TearDown() override
        {
            header.reset();
            SettingsWindowTest::TearDown();
        }

        MainHeaderPanel& makeHeader (StandInPage& p)
        {
            // The callback only counts calls, so a test can check that the tour restart ran
            // exactly once.
            header = std::make_unique<MainHeaderPanel> (ControlId{2300, 2400, nullptr}, p, [this] { ++restarts; });
            p.addAndMakeVisible (*header);
            // Binding runs after the header is a child of the page, so the header's controls are
            // part of what gets bound to the tree root.
            tree::bindPropertiesToComponents (&p, p.getTreeData().root.get());
            return *header;
        }

        std::unique_ptr<MainHeaderPanel> header;
        int restarts = 0;
    };

    TEST_F (MainHeaderTest, opensOneSettingsWindowRaisesItOnASecondClickAndBuildsAFreshOneAfterItWasClosed)
    {
        auto& page = makePage();
        auto& h = makeHeader (page);
        EXPECT_EQ (h.getSettingsWindow(), nullptr);

        // The first click creates the window; until then getSettingsWindow returns null.
        h.onSettingsButtonClicked();
        auto* first = h.getSettingsWindow();
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (first->getName(), "Settings");
        h.onSettingsButtonClicked();
        EXPECT_EQ (h.getSettingsWindow(), first) << "raised, not opened again";

        // Bound at once, resolved below Main/HardwareBox: the interface's values show.
        auto& settings = first->getSettings();
        auto* leds = dynamic_cast<component::kordan2::LEDsSettingsComponent*> (settings.sections.getPanel (1));
        ASSERT_NE (leds, nullptr);
        EXPECT_EQ (leds->brightnessBox.getText(), "Medium");

        first->closeButtonPressed();
        // Closing is not immediate, so messages are pumped until the header has dropped its
        // pointer.
        EXPECT_TRUE (pumpUntil ([&] { return h.getSettingsWindow() == nullptr; }));

        // The tree is changed while no window is open; the next window must show High for the
        // value 100.
        page.property (id::LEDBrightness).getValueObject() = 100;
        h.onSettingsButtonClicked();
        ASSERT_NE (h.getSettingsWindow(), nullptr);
        auto* fresh = dynamic_cast<component::kordan2::LEDsSettingsComponent*> (
            h.getSettingsWindow()->getSettings().sections.getPanel (1));
        EXPECT_EQ (fresh->brightnessBox.getText(), "High") << "the new window shows the tree as it is now";

        // A SafePointer becomes null when its component is deleted, so it reveals whether the
        // window died with the header.
        juce::Component::SafePointer<SettingsWindow> open (h.getSettingsWindow());
        header.reset();
        EXPECT_EQ (open, nullptr) << "the window goes with the header";
    }

    TEST_F (MainHeaderTest, theRetriggerSwitchOfItsWindowRestartsThePagesTour)
    {
        auto& page = makePage();
        // Onboarding is recorded as already run before the header is built.
        general.setValue (settings::k_onboardingDidNotRunYet, false);
        auto& h = makeHeader (page);
        h.onSettingsButtonClicked();
        auto& settings = h.getSettingsWindow()->getSettings();
        settings.onboardingSwitch.triggerClick();
        EXPECT_TRUE (pumpUntil ([&] { return h.getSettingsWindow() == nullptr; }));
        EXPECT_EQ (restarts, 1);
    }

    TEST_F (MainHeaderTest, theSampleRateChoiceWritesTheTreeAndFollowsIt)
    {
        auto& page = makePage();
        auto& h = makeHeader (page);
        EXPECT_EQ (h.sampleRate.getText(), "48 kHz");

        // The 96 kHz item has the id 96001, yet the tree receives 96000.
        h.sampleRate.setSelectedId (96001, juce::sendNotificationSync);
        EXPECT_EQ ((int)page.property (id::SampleRate).getValueObject().getValue(), 96000);
        // A tick carries the tree's value on to the interface.
        page.tick();
        EXPECT_EQ (k2->iface->sampleRate(), 96000u);

        // The interface changes its rate by itself: the choice follows and writes nothing back.
        page.property (id::SampleRate).getValueObject() = 44100;
        // A change that comes from the tree only moves the choice's shown text.
        EXPECT_EQ (h.sampleRate.getText(), "44.1 kHz");
    }

    TEST_F (MainHeaderTest, layoutKeepsTheLogoAndButtonAndShrinksTheRateChoice)
    {
        auto& page = makePage();
        auto& h = makeHeader (page);
        using R = juce::Rectangle<int>;
        // At the default width of 773, the rate choice spans 590 to 710 and the button sits at
        // 720.
        EXPECT_EQ (h.getBounds(), R (0, 0, 773, 50));
        EXPECT_EQ (h.logo->getBounds(), R (12, 11, 390, 28));
        EXPECT_EQ (h.caption.getBounds(), R (500, 10, 90, 29));
        EXPECT_EQ (h.sampleRate.getBounds(), R (590, 10, 120, 29));
        EXPECT_EQ (h.settingsButton.getBounds(), R (720, 8, 33, 33));

        // At a width of 600, the rate choice keeps its left edge of 590 and shrinks to 600 − 590 =
        // 10. The caption and the button keep their places, even though the button now lies beyond
        // the width.
        h.setSize (600, 50);
        EXPECT_EQ (h.caption.getBounds(), R (500, 10, 90, 29));
        EXPECT_EQ (h.sampleRate.getBounds(), R (590, 10, 10, 29));
        EXPECT_EQ (h.settingsButton.getBounds(), R (720, 8, 33, 33));
    }
} // namespace
} // namespace sorvik::test
