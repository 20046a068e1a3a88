#pragma once

#include "ui/ComponentIdentity.h"

#include <optional>

namespace sorvik::component::wizard
{
/**
    What a wizard page or measurement popup is towards the tree: a listening binder over
    its own path list (index 0 is usually the empty path, which binds nothing) that finds
    a bound value by path. A path that found no property reads as false, 0 or nothing, and
    a write to it does nothing, so a page works the same on a tree that lacks a property.
*/
class PageBinder : public ref::ComponentIdentity<ref::ListeningPropertyBinder>
{
public:
    using ComponentIdentity::ComponentIdentity;

    /** Pages that do not follow their values keep this empty handler. */
    void valueChanged (juce::Value&) override {}

    /** The value of the first bound index whose path equals the path (same flag, same identifiers), or nullptr. */
    juce::Value* findBoundValue (const ref::Path& path) const;

    /** The bound value as it stands; nothing when the path is not bound. */
    std::optional<juce::var> read (const ref::Path& path) const;
    bool readBool (const ref::Path& path) const;
    double readDouble (const ref::Path& path) const;

    /** Sets the bound value; false, with nothing written, when the path is not bound. */
    bool write (const ref::Path& path, const juce::var& value) const;

    /**
        Takes back the commands the bound actions posted, and the set-up the page wrote for
        them as the flow's own values of bound fields (SRK::ScopedProgramEdits), where they
        have not been sent yet: once a page has told the user that its measurement failed or
        timed out, the interface must not start that measurement, nor take its set-up, later
        by itself. What the user and other flows wrote stays.
    */
    void withdrawCommands (SRK::EditOwner setUp) const;

    /** Whether the flow's own value written to the path still waits to reach the interface. */
    bool holdsOwnValue (const ref::Path& path, SRK::EditOwner flow) const;

    /** The path of the first bound index whose value shares the value's source; nothing when none does. */
    std::optional<ref::Path> pathOf (const juce::Value& value) const;
};
} // namespace sorvik::component::wizard
