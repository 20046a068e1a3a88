/*
 * Builds, joins and normalizes paths of identifiers. Joining copies the left path, flag included,
 * appends the right side's elements and then lets each ".." cancel the element before it. Paths
 * keeps a control's list of paths free of duplicates when one is added.
 */
#include "Path.h"

#include <algorithm>

namespace sorvik::ref
{
bool Element::isParentStep() const
{
    return name.toString() == "..";
}

Path::Path (const juce::Identifier& name, bool isRelative)
    : elements{Element{name}}
    , relative (isRelative)
{
}

Path::Path (std::initializer_list<juce::Identifier> names, bool isRelative)
    : relative (isRelative)
{
    for (const auto& name : names)
        elements.push_back ({name});
}

Path Path::operator/ (const Path& right) const
{
    // The result keeps this path's relative flag, so an absolute left side stays absolute after
    // the join.
    if (! right.relative)
        return right;

    Path joined = *this;
    joined.append (right.elements);
    joined.ResolveRelativeElements();
    return joined;
}

Path Path::operator/ (const juce::Identifier& name) const
{
    return *this / Path (name, true);
}

void Path::append (const std::vector<Element>& more)
{
    elements.insert (elements.end(), more.begin(), more.end());
}

void Path::ResolveRelativeElements()
{
    std::size_t i = 0;
    while (i < elements.size())
    {
        // A ".." at the front, or one that follows another "..", is kept. For example, [a, b, ..,
        // .., c] first drops b and .., giving [a, .., c], then drops a and .., giving [c]; [.., x]
        // stays as it is.
        if (i == 0 || ! elements[i].isParentStep() || elements[i - 1].isParentStep())
        {
            ++i;
            continue;
        }
        const auto at = elements.begin() + static_cast<std::ptrdiff_t> (i);
        elements.erase (at - 1, at + 1);
        // The element that came after the removed pair now sits at i - 1, so it is examined next;
        // i was at least 1 here, so this step never goes below zero.
        --i;
    }
}

Element Path::removeFront()
{
    if (elements.empty())
        return {};
    Element front = elements.front();
    elements.erase (elements.begin());
    return front;
}

juce::String Path::toString (juce::StringRef separator) const
{
    juce::String text;
    for (const auto& element : elements)
    {
        if (text.isNotEmpty())
            text << separator;
        text << element.name.toString();
    }
    return text;
}

Paths::Paths (const juce::Identifier& name, bool isRelative)
    : std::vector<Path>{Path (name, isRelative)}
{
}

Paths Paths::addedUncontained (const Path& path) const
{
    Paths copy = *this;
    // Equality compares the relative flag as well, so a relative and an absolute path with the
    // same elements both get kept.
    if (std::find (begin(), end(), path) == end())
        copy.push_back (path);
    return copy;
}
} // namespace sorvik::ref

namespace sorvik
{
ref::Path operator/ (const juce::Identifier& left, const juce::Identifier& right)
{
    // Builds the join directly rather than through Path::operator/, with the same result: a
    // relative path whose ".." elements are resolved.
    ref::Path joined (left, true);
    joined.append ({ref::Element{right}});
    joined.ResolveRelativeElements();
    return joined;
}
} // namespace sorvik
