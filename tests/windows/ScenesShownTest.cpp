// Every scene of the snapshot tool (tools/snapshot), built afresh and shown in a window of
// the program on the display, as a user would meet it. Under the sanitizers this finds a
// fault anywhere on the way: building a page, opening its window, drawing it, closing it.
// A scene added to the snapshot tool is shown here too.

#include "ShownOnTheDisplay.h"

#include "tools/snapshot/Scene.h"
#include "ui/UiTest.h"
#include "ui/widgets/PopupWindow.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tonvane::snapshot
{
// The test's name for the display (and CTest's): the scene's.
void PrintTo (const Scene* scene, std::ostream* out)
{
    *out << scene->name;
}
} // namespace tonvane::snapshot

namespace sorvik::test
{
namespace
{
    using tonvane::snapshot::Scene;

    class SceneOnTheDisplay : public UiTest, public ::testing::WithParamInterface<const Scene*>
    {
    };

    TEST_P (SceneOnTheDisplay, isBuiltShownInAWindowOfTheProgramAndDrawnThere)
    {
        const auto& scene = *GetParam();
        auto content = scene.build();
        ASSERT_NE (content, nullptr);
        ASSERT_FALSE (content->getBounds().isEmpty()) << "the scene built nothing to show";

        auto witness = std::make_unique<DrawWitness> (std::move (content));
        const auto& drawn = *witness;
        juce::Component::SafePointer<component::PopupWindow> window =
            new component::PopupWindow (scene.name, std::move (witness), true);
        expectShownAndDrawn (*window, drawn);

        // Closed as the user closes it: hidden at once, deleted from the message loop.
        window->closeButtonPressed();
        EXPECT_TRUE (pumpUntil ([&] { return window == nullptr; }));
        pumpMessages();
    }

    std::vector<const Scene*> everyScene()
    {
        std::vector<const Scene*> all;
        for (const auto& scene : tonvane::snapshot::scenes())
            all.push_back (&scene);
        return all;
    }

    INSTANTIATE_TEST_SUITE_P (EveryScene, SceneOnTheDisplay, ::testing::ValuesIn (everyScene()),
                              [] (const ::testing::TestParamInfo<const Scene*>& info)
                              { return info.param->name.replaceCharacter ('-', '_').toStdString(); });
} // namespace
} // namespace sorvik::test
