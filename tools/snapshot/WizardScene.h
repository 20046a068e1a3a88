#pragma once

// What the scenes of both models' setup wizards stand on: an emulated interface with its
// tree on a clock of the scene's own, the places the wizards are built under, and one
// scene a page of a wizard.

#include "Scene.h"

#include "device/SorvikDeviceUSBBackend.h"
#include "device/emulated/EmulatedBus.h"
#include "tree/Binding.h"
#include "ui/ComponentIdentity.h"
#include "ui/DeviceRoot.h"
#include "ui/widgets/Countdown.h"

#include <chrono>
#include <memory>
#include <vector>

namespace tonvane::snapshot
{
/** An identity placed in a scene, as a page places its groups and strips: what a wizard is built under. */
class Place : public juce::Component, public sorvik::ref::ComponentIdentity<sorvik::ref::Identity>
{
public:
    using ComponentIdentity::ComponentIdentity;
};

/**
    A page of one model as far as its wizard needs one: the emulated interface alone on a
    bus, its device found and opened through the real backend, and the tree built over it.
    The interface's clock stands still until a measurement takes the scene's time
    (takeTime), and moves only with now from then on.
*/
template <typename Interface, typename Device>
class WizardScene : public juce::Component, public sorvik::component::DeviceRoot
{
public:
    ~WizardScene() override { data.root.reset(); }

    const sorvik::tree::TreeData& getTreeData() const override { return data; }

protected:
    using TreeBuilder = std::unique_ptr<sorvik::tree::Group> (*) (Device*);

    WizardScene (const SRK::SorvikDeviceConf& conf, TreeBuilder buildTree)
    {
        bus->plugIn (iface);
        auto backend = std::make_unique<SRK::SorvikDeviceUSBBackend> (bus);
        const auto found = backend->enumerate (conf);
        device = std::make_unique<Device> (found.front(), conf, std::move (backend));
        device->open (false);
        data.root = buildTree (device.get());
    }

    /** From now on the interface and the measurement's countdown read the time from now. */
    void takeTime (sorvik::component::CountdownBase& countdown)
    {
        const auto startTime = std::chrono::steady_clock::now();
        iface->setClock ([this, startTime] { return startTime + std::chrono::milliseconds (now); });
        countdown.clock = [this] { return now; };
    }

    /** As above, and the run that follows the measurement too. */
    template <typename Run>
    void takeTime (Run& run, sorvik::component::CountdownBase& countdown)
    {
        takeTime (countdown);
        run.clock = [this] { return now; };
    }

    std::shared_ptr<SRK::Emulated::EmulatedBus> bus = std::make_shared<SRK::Emulated::EmulatedBus>();
    std::shared_ptr<Interface> iface = std::make_shared<Interface>();
    std::unique_ptr<Device> device;
    sorvik::tree::TreeData data;
    juce::uint32 now = 0;
};

/** One scene a page of a wizard: each entry of the table names a scene, and build makes it. */
template <typename Entry, std::size_t count, typename Build>
std::vector<SceneRegistration> pageScenesOf (const Entry (&pages)[count], Build build)
{
    std::vector<SceneRegistration> all;
    for (const auto& p : pages)
        all.emplace_back (p.name, p.description, [p, build] { return build (p); });
    return all;
}
} // namespace tonvane::snapshot
