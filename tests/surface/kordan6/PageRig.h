#pragma once

#include "device/DeviceConfigurations.h"
#include "device/emulated/EmulatedSupport.h"
#include "device/kordan6/Kordan6Device.h"
#include "surface/kordan6/Kordan6Component.h"
#include "tree/Identifiers.h"
#include "tree/TreeItems.h"

#include <functional>
#include <memory>

namespace sorvik::test
{
/** An emulated Kordan 6 on a bus of its own, and its device object opened as the main component opens it. */
struct EmulatedKordan6
{
    explicit EmulatedKordan6 (SRK::Emulated::Kordan6Interface::Options options = {})
        : iface (std::make_shared<SRK::Emulated::Kordan6Interface> (options))
    {
        iface->timing = {std::chrono::milliseconds (5), std::chrono::milliseconds (50)};
        bus->plugIn (iface);
        SRK::SorvikDeviceUSBBackend (bus).enumerate (SRK::Kordan6::defaultConf);
        const auto id = iface->identity();
        device = std::make_unique<SRK::Kordan6::Kordan6Device> (
            SRK::SorvikDeviceID{id.vendorId, id.productId, id.serial}, SRK::Kordan6::defaultConf,
            std::make_unique<SRK::SorvikDeviceUSBBackend> (bus));
        device->open (true);
    }

    /** What the main component passes: the interface is not in its update mode. */
    bool usable() const { return device->deviceInfo() && ! device->deviceInfo()->inDFU; }

    std::shared_ptr<SRK::Emulated::EmulatedBus> bus = std::make_shared<SRK::Emulated::EmulatedBus>();
    std::shared_ptr<SRK::Emulated::Kordan6Interface> iface;
    std::unique_ptr<SRK::Kordan6::Kordan6Device> device;
};

/** The first component below root (depth first) of class T for which the predicate holds, or null. */
template <typename T>
T* findComponent (juce::Component& root, const std::function<bool (T&)>& predicate = {})
{
    for (auto* child : root.getChildren())
    {
        if (auto* t = dynamic_cast<T*> (child); t != nullptr && (! predicate || predicate (*t)))
            return t;
        if (auto* found = findComponent<T> (*child, predicate))
            return found;
    }
    return nullptr;
}

/** A click of the left mouse button in the middle of the component, delivered at once. */
inline void click (juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    const juce::ModifierKeys left{juce::ModifierKeys::leftButtonModifier};
    const auto now = juce::Time::getCurrentTime();
    const auto event = [&] (juce::ModifierKeys mods)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, now, centre, now, 1, false);
    };
    c.mouseDown (event (left));
    c.mouseUp (event (left));
}

/** The property at a path below Main ("Input1/Volume"), or null. */
inline tree::Property* propertyAt (component::kordan6::Kordan6Component& page, const juce::String& path)
{
    ref::Path p (id::Main, false);
    for (const auto& part : juce::StringArray::fromTokens (path, "/", {}))
        p.elements.push_back ({juce::Identifier (part)});
    return tree::findProperty (page.getTreeData().root.get(), p);
}
} // namespace sorvik::test
