/*
 * Opens the page's editor and setup windows by clicking strip buttons, then checks each window's
 * type, title, size and the tree path its content is bound to. Windows are found by scanning the
 * desktop's top-level components, and counts taken before and after a click show whether a window
 * was added or replaced. The tests check that one setup wizard exists at a time, and that each
 * editor opens once per strip and comes forward on a second click. They also check that a title
 * keeps the channel name it had at opening, and that a ducker offers no trigger from its own
 * source. The last test checks that removing the page deletes every window while the page's tree
 * still exists.
 */
#include "PageRig.h"

#include "surface/kordan6/EditorWindows.h"
#include "surface/kordan6/InputChannelPanel.h"
#include "ui/editors/ProcessorEditorWindows.h"
#include "ui/widgets/Button.h"

#include <gtest/gtest.h>

namespace sorvik::test
{
namespace
{
    using component::CompressorPluginWindow;
    using component::DuckerComponent;
    using component::DuckerPluginWindow;
    using component::EqualizerPluginWindow;
    using component::ExpanderPluginWindow;
    using component::kordan6::AutoSetupWindow;
    using component::kordan6::Kordan6Component;

    template <typename Window>
    std::vector<Window*> windowsOnDesktop()
    {
        // Scans every top-level component on the desktop and keeps those of the requested type.
        std::vector<Window*> found;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* w = dynamic_cast<Window*> (desktop.getComponent (i)))
                found.push_back (w);
        return found;
    }

    /** The push button with the caption inside the strip of the group. */
    component::Button& buttonOf (Kordan6Component& page, const juce::String& group, const juce::String& caption)
    {
        // Both conditions must hold: the component carries an identity whose path is Main/<group>,
        // and it is a named panel.
        auto* strip =
            findComponent<juce::Component> (page,
                                            [&] (juce::Component& c)
                                            {
                                                auto* identity = dynamic_cast<ref::Identity*> (&c);
                                                return identity != nullptr &&
                                                       dynamic_cast<component::NamedPanel*> (&c) != nullptr &&
                                                       identity->getAbsolutePath().toString ("/") == "Main/" + group;
                                            });
        EXPECT_NE (strip, nullptr) << group;
        // Within the strip, the button is matched by its text alone.
        auto* button =
            findComponent<component::Button> (*strip, [&] (component::Button& b) { return b.getText() == caption; });
        EXPECT_NE (button, nullptr) << group << " " << caption;
        return *button;
    }

    /** Notes whether the page's tree was still there when a window was deleted. */
    struct DeletionProbe : juce::ComponentListener
    {
        DeletionProbe (juce::Component& window, Kordan6Component& p)
            : page (p)
        {
            window.addComponentListener (this);
        }
        void componentBeingDeleted (juce::Component&) override
        {
            // Runs while the window is being deleted and records whether the page's tree root was
            // still set at that moment.
            deleted = true;
            treeWasThere = page.getTreeData().root != nullptr;
        }
        Kordan6Component& page;
        bool deleted = false, treeWasThere = false;
    };

    class Kordan6Windows : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            page = std::make_unique<Kordan6Component> (k6.device.get(), k6.usable());
            // Each test starts from a fresh page with processing stopped.
            page->StopProcessing();
        }

        EmulatedKordan6 k6;
        std::unique_ptr<Kordan6Component> page;
    };

    TEST_F (Kordan6Windows, OneSetupWizardAtATimeEachClickStartingAfresh)
    {
        // The first click opens one wizard titled after the input. It is 945 by 593, not
        // resizable, and its content is bound at the input's path.
        click (buttonOf (*page, "Input1", "Autosetup"));
        auto open = windowsOnDesktop<AutoSetupWindow>();
        ASSERT_EQ (open.size(), 1u);
        EXPECT_EQ (open[0]->getName(), "Autosetup wizard - Input 1");
        EXPECT_EQ (open[0]->getContentComponent()->getBounds().getWidth(), 945);
        EXPECT_EQ (open[0]->getContentComponent()->getBounds().getHeight(), 593);
        EXPECT_TRUE (open[0]->isVisible());
        EXPECT_FALSE (open[0]->isResizable());
        auto* content = dynamic_cast<ref::Identity*> (open[0]->getContentComponent());
        ASSERT_NE (content, nullptr);
        EXPECT_EQ (content->getAbsolutePath().toString ("/"), "Main/Input1") << "the wizard works under its input";

        // Input2 is clicked twice. The first click replaces the Input1 wizard and the second
        // replaces the Input2 one, so every click starts afresh even for the same input.
        for (const char* input : {"Input2", "Input2"})
        {
            // The safe pointer goes null once the click deletes the wizard it points to.
            const juce::Component::SafePointer<AutoSetupWindow> before (windowsOnDesktop<AutoSetupWindow>()[0]);
            click (buttonOf (*page, input, "Autosetup"));
            open = windowsOnDesktop<AutoSetupWindow>();
            ASSERT_EQ (open.size(), 1u);
            EXPECT_EQ (before.getComponent(), nullptr) << "the wizard that was open is gone";
            EXPECT_EQ (open[0]->getName(), "Autosetup wizard - Input 2");
        }
    }

    /** The absolute path of a window's content, as its editor binds it. */
    juce::String contentPath (juce::DocumentWindow& window)
    {
        auto* identity = dynamic_cast<ref::Identity*> (window.getContentComponent());
        // Falls back to "(none)" when the content has no identity, so the failure message shows
        // the mismatch instead of crashing.
        return identity != nullptr ? identity->getAbsolutePath().toString ("/") : "(none)";
    }

    template <typename Window>
    bool isA (juce::Component* c)
    {
        return dynamic_cast<Window*> (c) != nullptr;
    }

    TEST_F (Kordan6Windows, EachEditorButtonOpensItsEditorUnderTheStripTitledWithTheChannelsName)
    {
        const struct
        {
            const char* group;
            const char* button;
            // Each case carries a function that tests whether a window has the expected editor
            // type.
            bool (*isRightWindow) (juce::Component*);
            const char* title;
        } cases[] = {
            {"Input1", "Expander", isA<ExpanderPluginWindow>, "Expander - Input 1"},
            {"Input1", "Compressor", isA<CompressorPluginWindow>, "Compressor - Input 1"},
            {"Input2", "Compressor", isA<CompressorPluginWindow>, "Compressor - Input 2"},
            {"Input2", "Equalizer", isA<EqualizerPluginWindow>, "Equalizer - Input 2"},
            {"AuxIn", "Ducker", isA<DuckerPluginWindow>, "Ducker - Aux in"},
            {"Out34", "Ducker", isA<DuckerPluginWindow>, "Ducker - Out 3/4"},
        };
        for (const auto& c : cases)
        {
            // Windows from earlier cases stay open, so each click must add exactly one, and that
            // new window is taken as the last one found.
            const auto before = windowsOnDesktop<juce::DocumentWindow>().size();
            click (buttonOf (*page, c.group, c.button));
            const auto open = windowsOnDesktop<juce::DocumentWindow>();
            ASSERT_EQ (open.size(), before + 1) << c.group << " " << c.button;
            auto* window = open.back();
            EXPECT_TRUE (c.isRightWindow (window)) << c.title;
            EXPECT_EQ (window->getName(), c.title);
            // The content is bound at the strip's path followed by the button's caption.
            EXPECT_EQ (contentPath (*window), juce::String ("Main/") + c.group + "/" + c.button);
            EXPECT_EQ (window->getContentComponent()->getWidth(), 945);
            EXPECT_EQ (window->getContentComponent()->getHeight(), 593);
        }
        // Input1 and Input2 each opened a compressor, and the two stay separate windows.
        EXPECT_EQ (windowsOnDesktop<CompressorPluginWindow>().size(), 2u) << "each input has its own";
    }

    TEST_F (Kordan6Windows, ASecondClickFrontsTheOpenEditorAndAClosedOneOpensAfresh)
    {
        auto& compressor = buttonOf (*page, "Input1", "Compressor");
        click (compressor);
        ASSERT_EQ (windowsOnDesktop<CompressorPluginWindow>().size(), 1u);
        const juce::Component::SafePointer<CompressorPluginWindow> first (
            windowsOnDesktop<CompressorPluginWindow>()[0]);

        // A second click on the open editor brings it forward instead of creating another.
        click (compressor);
        EXPECT_EQ (windowsOnDesktop<CompressorPluginWindow>().size(), 1u);
        EXPECT_EQ (windowsOnDesktop<CompressorPluginWindow>()[0], first.getComponent()) << "no second window";

        // Closed by the user and clicked again before the closed window's deletion has run.
        first->closeButtonPressed();
        // The click follows the close at once. The old window must already be gone, and the single
        // remaining one must be visible and not dismissed.
        click (compressor);
        EXPECT_EQ (first.getComponent(), nullptr) << "the closed window is replaced at once";
        const auto open = windowsOnDesktop<CompressorPluginWindow>();
        ASSERT_EQ (open.size(), 1u);
        EXPECT_TRUE (open[0]->isVisible());
        EXPECT_FALSE (open[0]->isDismissed());
    }

    TEST_F (Kordan6Windows, ATitleTakesTheNameTheChannelHasWhenItsWindowOpens)
    {
        auto* name = findComponent<component::LabelWithTooltip> (*page, [] (component::LabelWithTooltip& l)
                                                                 { return l.getText() == "Input 1"; });
        ASSERT_NE (name, nullptr);
        // The name is changed before the click and again after it; the title keeps the name the
        // channel had when the window opened.
        name->setText ("Vocals", juce::sendNotificationSync);
        click (buttonOf (*page, "Input1", "Equalizer"));
        name->setText ("Lead", juce::sendNotificationSync);

        const auto open = windowsOnDesktop<EqualizerPluginWindow>();
        ASSERT_EQ (open.size(), 1u);
        EXPECT_EQ (open[0]->getName(), "Equalizer - Vocals");
        name->setText ({}, juce::sendNotificationSync); // the stored name goes, the default returns
    }

    TEST_F (Kordan6Windows, ADuckerEditorOffersNoTriggerFromItsOwnSource)
    {
        const struct
        {
            const char* group;
            bool auxInTrigger, mobileInTrigger;
        } cases[] = {
            {"AuxIn", false, true},
            {"MobileIn", true, false},
            {"Out78", true, true},
        };
        // Status 1 marks the phone as connected, so the mobile trigger can show at all. The aux
        // ducker then hides the aux trigger, the mobile ducker hides the mobile trigger, and Out78
        // shows both.
        propertyAt (*page, "HardwareBox/MobileStatus")->getValueObject() = 1; // a phone is connected
        for (const auto& c : cases)
        {
            const auto before = windowsOnDesktop<DuckerPluginWindow>().size();
            click (buttonOf (*page, c.group, "Ducker"));
            const auto open = windowsOnDesktop<DuckerPluginWindow>();
            ASSERT_EQ (open.size(), before + 1) << c.group;
            auto* editor = dynamic_cast<DuckerComponent*> (open.back()->getContentComponent());
            ASSERT_NE (editor, nullptr);
            EXPECT_EQ (editor->metersPanel().auxInButton().isVisible(), c.auxInTrigger) << c.group;
            EXPECT_EQ (editor->metersPanel().mobileInButton().isVisible(), c.mobileInTrigger) << c.group;
        }
    }

    TEST_F (Kordan6Windows, RemovingThePageClosesEveryWindowBeforeItsTreeGoes)
    {
        // A wizard, an editor and a ducker are opened, so the check covers each kind of window.
        click (buttonOf (*page, "Input2", "Autosetup"));
        click (buttonOf (*page, "Input1", "Compressor"));
        click (buttonOf (*page, "Out12", "Ducker"));
        const auto open = windowsOnDesktop<juce::DocumentWindow>();
        ASSERT_EQ (open.size(), 3u);
        std::vector<std::unique_ptr<DeletionProbe>> probes;
        for (auto* window : open)
            probes.push_back (std::make_unique<DeletionProbe> (*window, *page));

        // Destroying the page must delete every window while its tree root is still set;
        // afterwards no document window remains on the desktop.
        page.reset();
        for (const auto& probe : probes)
        {
            EXPECT_TRUE (probe->deleted);
            EXPECT_TRUE (probe->treeWasThere);
        }
        EXPECT_TRUE (windowsOnDesktop<juce::DocumentWindow>().empty());
    }
} // namespace
} // namespace sorvik::test
