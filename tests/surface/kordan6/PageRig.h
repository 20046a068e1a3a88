#pragma once

#include "device/DeviceConfigurations.h"
#include "device/emulated/EmulatedSupport.h"
#include "device/kordan6/Kordan6Device.h"
#include "helpers/Components.h"
#include "surface/kordan6/Kordan6Component.h"
#include "tree/Identifiers.h"
#include "tree/TreeItems.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/NamedPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sorvik::test
{
/** An emulated Kordan 6 on a bus of its own, and its device object opened as the main component opens it. */
struct EmulatedKordan6 : testing_support::OpenedKordan6
{
    explicit EmulatedKordan6 (const SRK::Emulated::Kordan6Interface::Options& options = {})
        : OpenedKordan6 (testing_support::makeKordan6 (options), true)
    {
    }

    /** What the main component passes: the interface is not in its update mode. */
    bool usable() const { return device->deviceInfo() && ! device->deviceInfo()->inDFU; }
};

/** The property at a path below Main ("Input1/Volume"), or null. */
inline tree::Property* propertyAt (component::kordan6::Kordan6Component& page, const juce::String& path)
{
    ref::Path p (id::Main, false);
    for (const auto& part : juce::StringArray::fromTokens (path, "/", {}))
        p.elements.push_back ({juce::Identifier (part)});
    return tree::findProperty (page.getTreeData().root.get(), p);
}

/** The bound control of the page whose index 0 resolves to Main/<path> ("Input2/MixAMute"). */
template <typename T>
T& controlAt (juce::Component& page, const juce::String& path)
{
    auto* found =
        findComponent<T> (page,
                          [&] (T& c)
                          {
                              auto* parent = c.getParentIdentity();
                              return ! c.paths.empty() && parent != nullptr &&
                                     (parent->getAbsolutePath() / c.paths.front()).toString ("/") == "Main/" + path;
                          });
    EXPECT_NE (found, nullptr) << path;
    return *found;
}

/** The push button with the caption inside the strip of the group. */
inline component::Button& buttonOf (component::kordan6::Kordan6Component& page, const juce::String& group,
                                    const juce::String& caption)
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
} // namespace sorvik::test
