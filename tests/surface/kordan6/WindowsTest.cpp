#include "PageRig.h"

#include "surface/kordan6/EditorWindows.h"
#include "surface/kordan6/InputChannelPanel.h"
#include "ui/widgets/Button.h"

#include <gtest/gtest.h>

namespace sorvik::test
{
namespace
{
    using component::kordan6::AutoSetupWindow;
    using component::kordan6::Kordan6Component;

    template <typename Window>
    std::vector<Window*> windowsOnDesktop()
    {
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
            page->StopProcessing();
        }

        EmulatedKordan6 k6;
        std::unique_ptr<Kordan6Component> page;
    };

    TEST_F (Kordan6Windows, OneSetupWizardAtATimeEachClickStartingAfresh)
    {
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

        for (const char* input : {"Input2", "Input2"})
        {
            const juce::Component::SafePointer<AutoSetupWindow> before (windowsOnDesktop<AutoSetupWindow>()[0]);
            click (buttonOf (*page, input, "Autosetup"));
            open = windowsOnDesktop<AutoSetupWindow>();
            ASSERT_EQ (open.size(), 1u);
            EXPECT_EQ (before.getComponent(), nullptr) << "the wizard that was open is gone";
            EXPECT_EQ (open[0]->getName(), "Autosetup wizard - Input 2");
        }
    }

    TEST_F (Kordan6Windows, RemovingThePageClosesItsWindowsBeforeItsTreeGoes)
    {
        click (buttonOf (*page, "Input2", "Autosetup"));
        ASSERT_EQ (windowsOnDesktop<AutoSetupWindow>().size(), 1u);
        DeletionProbe probe (*windowsOnDesktop<AutoSetupWindow>()[0], *page);

        page.reset();
        EXPECT_TRUE (probe.deleted);
        EXPECT_TRUE (probe.treeWasThere);
        EXPECT_TRUE (windowsOnDesktop<juce::DocumentWindow>().empty());
    }
} // namespace
} // namespace sorvik::test
