#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace sorvik::ref
{
/** One element of a path. An element named exactly ".." means one level up. */
struct Element
{
    juce::Identifier name;

    bool isParentStep() const;
    bool operator== (const Element& other) const { return name == other.name; }
};

/**
    The address of a tree item: group identifiers from the root down, the item's own
    identifier last. A relative path is read against the absolute path of an enclosing
    identity; an absolute one starts at the root group and replaces whatever it is
    joined to.
*/
struct Path
{
    std::vector<Element> elements;
    bool relative = true;

    Path() = default;
    Path (const juce::Identifier& name, bool isRelative);
    Path (std::initializer_list<juce::Identifier> names, bool isRelative = true);

    /** Joins this path and the right side; an absolute right side stands alone. ".." elements are resolved. */
    Path operator/ (const Path& right) const;
    /** Joins the relative one-element path of the identifier. */
    Path operator/ (const juce::Identifier& name) const;

    void append (const std::vector<Element>& more);
    /** Lets each ".." cancel the nearest element before it that is not "..". */
    void ResolveRelativeElements();
    /** Removes and returns the first element; an empty path gives an empty element. */
    Element removeFront();
    /** The element names joined by the separator; the relative flag does not show. */
    juce::String toString (juce::StringRef separator) const;

    std::size_t size() const noexcept { return elements.size(); }
    bool empty() const noexcept { return elements.empty(); }

    /** Equal flags and equal elements pairwise. */
    bool operator== (const Path& other) const = default;
};

/** A cursor into a path: the receiver must match the element at position. */
struct PathRef
{
    const Path& path;
    std::size_t position = 0;

    bool isLast() const noexcept { return position + 1 == path.size(); }
    bool matches (const juce::Identifier& name) const noexcept
    {
        return position < path.size() && path.elements[position].name == name;
    }
    PathRef next() const noexcept { return {path, position + 1}; }
};

/** The paths a control binds to: path i names the property bound at index i. */
struct Paths : std::vector<Path>
{
    using std::vector<Path>::vector;
    Paths (const juce::Identifier& name, bool isRelative);

    /** A copy with the path appended unless an equal one is already in it. */
    Paths addedUncontained (const Path& path) const;
};
} // namespace sorvik::ref

namespace sorvik
{
/** The relative path of the two identifiers, ".." resolved. */
ref::Path operator/ (const juce::Identifier& left, const juce::Identifier& right);
} // namespace sorvik
