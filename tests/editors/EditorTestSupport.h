#pragma once

#include "tree/Kordan6Rig.h"

#include "ui/DeviceRoot.h"
#include "tree/Binding.h"
#include "tree/TreeData.h"
#include "ui/ComponentIdentity.h"
#include "ui/LookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::test
{
/** A page as its editors see it: the tree data and the tick list, nothing else. */
class TestPage : public component::DeviceRoot
{
public:
    explicit TestPage (tree::TreeData& d)
        : data (d)
    {
    }
    const tree::TreeData& getTreeData() const override { return data; }

private:
    tree::TreeData& data;
};

/** A Kordan 6 over the fake interface with its tree in a page's tree data, and the program's look and feel. */
class Kordan6Editors : public ::testing::Test
{
protected:
    Kordan6Editors()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        data.root = std::move (rig.root);
    }
    ~Kordan6Editors() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    juce::Value& value (std::string_view path)
    {
        auto* property = tree::findProperty (data.root.get(), tree_testing::pathOf (path));
        if (property == nullptr)
            throw std::runtime_error ("no property " + std::string (path));
        return property->getValueObject();
    }
    double number (std::string_view path) { return static_cast<double> (value (path).getValue()); }
    void set (std::string_view path, const juce::var& v) { value (path) = v; }

    /** Binds everything placed inside the identity, as an editor's opener does. */
    void bind (ref::Identity& identity) { tree::bindPropertiesToComponents (&identity, data.root.get()); }

    TNLookAndFeel lookAndFeel;
    tree_testing::Kordan6Rig rig;
    tree::TreeData data;
    TestPage page{data};
};

/** A plain component that stands at a place of the tree, as a channel strip or an editor does. */
class TreePlace : public juce::Component, public ref::ComponentIdentity<ref::Identity>
{
public:
    explicit TreePlace (std::string_view path)
        : ComponentIdentity (tree_testing::pathOf (path))
    {
    }
};

/**
    A mouse event for target as its parent sees it: position and press position in the parent's coordinates, so that
    a component that moves while dragged still receives where the mouse is.
*/
inline juce::MouseEvent mouseEventFor (juce::Component& target, juce::Point<float> position,
                                       juce::Point<float> pressedAt,
                                       juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    auto& parent = *target.getParentComponent();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &parent, &target, now,
                             pressedAt, now, clicks, position != pressedAt);
}
} // namespace sorvik::test
