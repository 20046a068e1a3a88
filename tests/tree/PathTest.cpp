/*
 * Tests for sorvik::ref::Path and Paths. They cover resolving ".." elements, joining paths and
 * identifiers with operator/, the text form and removeFront, and how Paths::addedUncontained
 * detects duplicates. The helpers rel and abs build each case with the relative flag set or
 * cleared, and the joining tests depend on that flag.
 */
#include "tree/Path.h"

#include <gtest/gtest.h>

using sorvik::ref::Element;
using sorvik::ref::Path;
using sorvik::ref::Paths;
using sorvik::operator/;

namespace
{
// Passes true as the second constructor argument; the joining cases treat this as a relative path.
Path rel (std::initializer_list<juce::Identifier> names)
{
    return Path (names, true);
}

// Same as rel but with the flag false, so the result counts as absolute when joined.
Path abs (std::initializer_list<juce::Identifier> names)
{
    return Path (names, false);
}
} // namespace

TEST (Path, parentStepsCancelTheNearestOrdinaryElementBefore)
{
    struct Case
    {
        Path in, out;
    };
    // Each ".." removes the nearest ordinary name before it. For example, {"a","b","..","..","c"}
    // loses "b" and then "a", leaving {"c"}. A ".." with no name before it stays in place.
    const Case cases[] = {
        {rel ({"a", "b", "..", "c"}), rel ({"a", "c"})},
        {rel ({"a", "b", "..", "..", "c"}), rel ({"c"})},
        {rel ({"..", "a"}), rel ({"..", "a"})},
        {rel ({"a", "..", ".."}), rel ({".."})},
        {rel ({"..", "..", "a"}), rel ({"..", "..", "a"})},
        {rel ({"a", "..", "b", ".."}), rel ({})},
        // Only exactly two full stops step up.
        {rel ({"a", "...", "b"}), rel ({"a", "...", "b"})},
        {rel ({"a", "..x", ".. "}), rel ({"a", "..x", ".. "})},
    };
    for (const auto& c : cases)
    {
        // Resolves a copy so the failure message can still print the unresolved input.
        auto p = c.in;
        p.ResolveRelativeElements();
        EXPECT_EQ (p, c.out) << c.in.toString ("/");
    }
}

TEST (Path, joining)
{
    // Relative right side: elements appended, ".." resolved, left side's flag kept.
    EXPECT_EQ (rel ({"Main", "Input1"}) / rel ({"..", "Input2"}), rel ({"Main", "Input2"}));
    EXPECT_EQ (abs ({"Main"}) / juce::Identifier ("HardwareBox") / juce::Identifier ("SampleRate"),
               abs ({"Main", "HardwareBox", "SampleRate"}));
    // The expected result is relative, and the left side's flag is kept, so a default Path counts
    // as relative.
    EXPECT_EQ (Path() / rel ({"Volume"}), rel ({"Volume"}));

    // An absolute right side stands alone, flag included.
    EXPECT_EQ (rel ({"Main", "Input1"}) / abs ({"Main", "HardwareBox"}), abs ({"Main", "HardwareBox"}));
    // An empty absolute right side still replaces the left side completely.
    EXPECT_EQ (abs ({"x"}) / abs ({}), abs ({}));

    // The identifier form.
    EXPECT_EQ (juce::Identifier ("Input1") / juce::Identifier (".."), rel ({}));
    EXPECT_EQ (juce::Identifier ("Main") / juce::Identifier ("Input1"), rel ({"Main", "Input1"}));
}

TEST (Path, textFormAndRemoveFront)
{
    EXPECT_EQ (rel ({"Main", "Input1"}).toString ("."), "Main.Input1");
    EXPECT_EQ (abs ({"Main", "Input1"}).toString ("/"), "Main/Input1");
    EXPECT_EQ (Path().toString ("."), "");

    Path leadingEmpty;
    // An element with a null name adds neither its name nor a separator to the text form.
    leadingEmpty.elements = {Element{}, Element{"Input1"}};
    EXPECT_EQ (leadingEmpty.toString ("."), "Input1");

    auto p = rel ({"Main", "Input1"});
    EXPECT_EQ (p.removeFront().name, juce::Identifier ("Main"));
    EXPECT_EQ (p, rel ({"Input1"}));

    Path empty;
    // On an empty path, removeFront returns an element with a null name and leaves the path empty.
    EXPECT_TRUE (empty.removeFront().name.isNull());
    EXPECT_TRUE (empty.empty());
}

TEST (Path, addedUncontainedComparesElementsAndFlag)
{
    // Holds one relative path, {"Gain"}.
    const Paths gain (juce::Identifier ("Gain"), true);

    const auto same = gain.addedUncontained (rel ({"Gain"}));
    EXPECT_EQ (same.size(), 1u);

    // A path that differs only in its relative flag counts as new.
    const auto absolute = gain.addedUncontained (abs ({"Gain"}));
    ASSERT_EQ (absolute.size(), 2u);
    EXPECT_FALSE (absolute[1].relative);

    // A longer path that starts with an existing one is still added.
    EXPECT_EQ (gain.addedUncontained (rel ({"Gain", "Q"})).size(), 2u);
    EXPECT_EQ (Paths{Path()}.addedUncontained (Path()).size(), 1u);
}
