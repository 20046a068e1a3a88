/*
 * Tests how `tree::bindPropertiesToComponents` walks a component hierarchy and binds each binder's
 * paths to tree properties, and how `ref::Identity` builds absolute paths. Components are `Node`s
 * nested under a Main page. Each `RecordingBinder` writes its hooks into one shared log, so a test
 * can assert their order. For each binder the log shows one bind per index that resolved, then
 * "bound", then the first values. Relative paths resolve against the nearest enclosing identity,
 * unless an explicit parent or an absolute path overrides it.
 */
#include "TreeSupport.h"

#include "tree/Binding.h"

#include <gtest/gtest.h>

using namespace tree_testing;
using sorvik::ref::Path;
using sorvik::ref::Paths;
using Log = std::vector<std::string>;

namespace
{
struct Binding : ::testing::Test
{
    Memory memory;
    // `memory` is declared first, so it exists when the sample tree is built over it and is
    // destroyed after the tree.
    std::unique_ptr<tree::Group> root = makeSampleTree (memory);
    Node<> page{id::Main};
    Log log;
};
} // namespace

TEST_F (Binding, indexesFollowPathsAndHooksComeInOrder)
{
    Node<> strip{id::Input1};
    RecordingBinder control ("c", Paths{Path (id::Volume, true), Path (id::Name, true), Path (id::PhantomPower, true)},
                             log);
    nest (page, strip);
    nest (strip, control);

    tree::bindPropertiesToComponents (&page, root.get());

    // Index 1 (Name) gets no bind and no value, and its property stays null. The other indexes
    // still bind, in index order.
    EXPECT_EQ (log, (Log{"c bind 0", "c bind 2", "c bound", "c value 0=5", "c value 2=0"}));
    EXPECT_EQ (control.getProperty (1), nullptr);
}

TEST_F (Binding, walksDepthFirstAndResolvesAgainstTheNearestIdentity)
{
    Node<> strip1{id::Input1}, strip2{id::Input2};
    RecordingBinder a ("a", Paths (id::Volume, true), log);
    // Outer logs "bound" with no bind, yet it still acts as the identity its nested binder
    // resolves against.
    RecordingBinder outer ("outer", Paths (id::Input1, true), log); // a binder whose path names a group
    RecordingBinder inner ("inner", Paths (id::PhantomPower, true), log);
    RecordingBinder b ("b", Paths (id::Volume, true), log);
    // ".." climbs from Main/Input2 to Main, so the path reaches Main/HardwareBox/SampleRate, which
    // reads 48000.
    RecordingBinder up ("up", Paths{Path ({"..", "HardwareBox", "SampleRate"}, true)}, log);
    nest (page, strip1);
    nest (strip1, a);
    nest (page, outer);
    nest (outer, inner); // resolves under Main/Input1, the binder it sits in
    nest (page, strip2);
    nest (strip2, b);
    nest (strip2, up);

    memory.volume = 7;
    // Pulled before binding, so the first value logged for volume is 7 rather than the sample's 5.
    root->pullValues();
    tree::bindPropertiesToComponents (&page, root.get());

    EXPECT_EQ (log, (Log{"a bind 0", "a bound", "a value 0=7",             //
                         "outer bound",                                    //
                         "inner bind 0", "inner bound", "inner value 0=0", //
                         "b bind 0", "b bound", "b value 0=7",             //
                         "up bind 0", "up bound", "up value 0=48000"}));
}

TEST_F (Binding, explicitParentAndAbsolutePathsOverrideTheEnclosingIdentity)
{
    Node<> strip1{id::Input1}, strip2{id::Input2};
    nest (page, strip1);
    nest (page, strip2);

    // An editor opened from strip 1 but placed elsewhere resolves under strip 1.
    RecordingBinder editor ("e", Paths (id::PhantomPower, true), log);
    // The explicit parent wins over the strip the editor is nested in, giving
    // Main/Input1/PhantomPower.
    editor.explicitParent = &strip1;
    nest (strip2, editor);

    // A path marked not relative ignores strip 2 and resolves from the tree's root.
    RecordingBinder graph ("g", Paths{Path ({id::Main, id::HardwareBox, id::SampleRate}, false)}, log);
    nest (strip2, graph);

    tree::bindPropertiesToComponents (&page, root.get());
    EXPECT_EQ (log, (Log{"e bind 0", "e bound", "e value 0=0", "g bind 0", "g bound", "g value 0=48000"}));
    EXPECT_EQ (editor.getAbsolutePath(), Path ({id::Main, id::Input1, id::PhantomPower}));
}

TEST_F (Binding, aLoneBinderLooksItsPathsUpAsTheyAre)
{
    RecordingBinder lone ("l", Paths{Path ({id::Main, id::Input2, id::Volume}), Path (id::Volume, true)}, log);
    tree::bindPropertiesToComponents (&lone, root.get());
    EXPECT_EQ (log, (Log{"l bind 0", "l bound", "l value 0=5"}));

    log.clear();
    // A null component or a null root binds nothing and logs nothing.
    tree::bindPropertiesToComponents (nullptr, root.get());
    tree::bindPropertiesToComponents (&lone, nullptr);
    EXPECT_TRUE (log.empty());
}

TEST_F (Binding, controlsOnOnePropertyFollowEachOther)
{
    RecordingBinder first ("1", Paths (id::Volume, true), log), second ("2", Paths (id::Volume, true), log);
    Node<> strip{id::Input1};
    nest (page, strip);
    nest (strip, first);
    nest (strip, second);
    tree::bindPropertiesToComponents (&page, root.get());
    // Binding twice must not double the links: after one change each control logs exactly once.
    tree::bindPropertiesToComponents (&page, root.get());
    log.clear();

    first.getProperty (0)->getValueObject() = 9;

    EXPECT_EQ (memory.volume, 9);
    // Sorted because the order in which the two controls hear the change is not fixed.
    std::sort (log.begin(), log.end());
    EXPECT_EQ (log, (Log{"1 value 0=9", "2 value 0=9"}));
}

TEST (Identity, absolutePaths)
{
    // With no paths, the absolute path is empty.
    EXPECT_EQ (sorvik::ref::Identity().getAbsolutePath(), Path());

    // Neither an explicit parent nor an enclosing identity: the first path unchanged.
    sorvik::ref::Identity lone (Paths{Path ({"Input1"}), Path ({"Other"})});
    EXPECT_EQ (lone.getAbsolutePath(), Path ({"Input1"}));

    Node<> page{id::Main}, strip{id::Input1}, control{id::Volume};
    nest (page, strip);
    nest (strip, control);
    EXPECT_EQ (control.getAbsolutePath(), Path ({id::Main, id::Input1, id::Volume}));

    // Only the first path of a parent takes part.
    strip.paths.push_back (Path ({"Ignored"}));
    EXPECT_EQ (control.getAbsolutePath(), Path ({id::Main, id::Input1, id::Volume}));
}
