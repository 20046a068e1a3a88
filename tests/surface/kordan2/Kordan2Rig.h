#pragma once

#include "app/ShellSupport.h"
#include "device/emulated/EmulatedSupport.h"

#include "device/DeviceConfigurations.h"
#include "device/Exceptions.h"
#include "device/kordan2/Kordan2Device.h"
#include "surface/DeviceRoot.h"
#include "surface/kordan2/Kordan2PageServices.h"
#include "tree/Binding.h"
#include "tree/Identifiers.h"
#include "tree/kordan2/Kordan2Tree.h"
#include "ui/ComponentIdentity.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace sorvik::test
{
namespace K2 = SRK::Kordan2::APIv1;

/**
    An emulated Kordan 2 on a bus of its own and its device object, opened as the main
    component opens it. The interface counts the triggers messages written to it.
*/
struct EmulatedKordan2
{
    explicit EmulatedKordan2 (int deviceMode = 0)
        : EmulatedKordan2 (withMode (deviceMode))
    {
    }

    explicit EmulatedKordan2 (const SRK::Emulated::Kordan2Interface::Options& options)
    {
        iface = std::make_shared<SRK::Emulated::Kordan2Interface> (options);
        iface->timing = {std::chrono::milliseconds (5), std::chrono::milliseconds (50)};
        // A rule that never applies, only to count the writes of the command message.
        iface->faults.stall (
            [this, writes = SRK::Emulated::messageWrite (triggersRequest)] (const SRK::SetupPacket& setup)
            {
                if (writes (setup))
                    ++commandWrites;
                return false;
            });
        bus->plugIn (iface);
        SRK::SorvikDeviceUSBBackend (bus).enumerate (SRK::Kordan2::defaultConf);
        const auto id = iface->identity();
        device = std::make_unique<SRK::Kordan2::Kordan2Device> (
            SRK::SorvikDeviceID{id.vendorId, id.productId, id.serial}, SRK::Kordan2::defaultConf,
            std::make_unique<SRK::SorvikDeviceUSBBackend> (bus));
        device->open (true);
    }

    static SRK::Emulated::Kordan2Interface::Options withMode (int mode)
    {
        SRK::Emulated::Kordan2Interface::Options options;
        options.deviceMode = mode;
        return options;
    }

    /** The command waiting in the device object for the next tick; 0 when none. */
    std::uint16_t pendingCommand() const
    {
        const auto message = device->triggers.copy();
        return static_cast<std::uint16_t> (message.data()[0] | message.data()[1] << 8);
    }

    static constexpr std::uint16_t triggersRequest = SRK::requestValue (1, K2::iface_triggers_t::messageId);

    std::shared_ptr<SRK::Emulated::EmulatedBus> bus = std::make_shared<SRK::Emulated::EmulatedBus>();
    std::shared_ptr<SRK::Emulated::Kordan2Interface> iface;
    std::unique_ptr<SRK::Kordan2::Kordan2Device> device;
    std::atomic<int> commandWrites{0};
};

/**
    What the settings window needs of a Kordan 2 page, over a real device object and its
    tree: the identity Main, the tree, the device mode read once, the update-busy flag.
    Its tick() is the device thread's and the timer's work, run when the test says so.
*/
class StandInPage : public juce::Component,
                    public ref::ComponentIdentity<ref::Identity>,
                    public component::DeviceRoot,
                    public component::kordan2::PageServices
{
public:
    /** mode: the device mode as the page read it; by default the device's own. */
    explicit StandInPage (SRK::Kordan2::Kordan2Device* d, std::optional<int> mode = std::nullopt)
        : ComponentIdentity (id::Main, false)
        , device (d)
        , deviceMode (mode ? *mode : d->getCurrentMode())
    {
        treeData.root = tree::buildKordan2Tree (device);
        setSize (773, 396);
    }

    tree::TreeData& getTreeData() const override { return treeData; }
    SRK::Kordan2::Kordan2Device* getDevice() const noexcept override { return device; }
    int getDeviceMode() const noexcept override { return deviceMode; }
    juce::String getAppVersion() const override { return "5.2.2"; }
    juce::String getFirmwareVersion() const override { return "1.12.0"; }
    bool claimUpdateBusy() noexcept override { return ! updateBusy.exchange (true); }
    void clearUpdateBusy() override { updateBusy.store (false); }
    void stopForInstall() override { ++installStops; }

    /** One tick of the device thread, then the timer's pull; an interface that has left fails it quietly. */
    void tick()
    {
        try
        {
            device->tick (true);
            treeData.root->pullValues();
        }
        catch (const SRK::Exceptions::USBBackendException&)
        {
        }
    }

    tree::Property& property (const juce::Identifier& name) const
    {
        auto* p = tree::findProperty (treeData.root.get(), ref::Path ({id::Main, id::HardwareBox, name}, false));
        if (p == nullptr)
            throw std::runtime_error ("no property " + name.toString().toStdString());
        return *p;
    }

    SRK::Kordan2::Kordan2Device* device;
    const int deviceMode;
    mutable tree::TreeData treeData;
    std::atomic<bool> updateBusy{false};
    int installStops = 0;
};

/** The first component below root (depth first) of class T for which the predicate holds, or null. */
template <typename T>
T* findChild (juce::Component& root, const std::function<bool (T&)>& predicate = {})
{
    for (auto* child : root.getChildren())
    {
        if (auto* t = dynamic_cast<T*> (child); t != nullptr && (! predicate || predicate (*t)))
            return t;
        if (auto* found = findChild<T> (*child, predicate))
            return found;
    }
    return nullptr;
}

/** The topmost window of class T on the desktop, or null. */
template <typename T>
T* findWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<T*> (desktop.getComponent (i)))
            return window;
    return nullptr;
}

/** Clicks the button of that text in the open alert window; false when none is open. */
inline bool answerAlert (const juce::String& buttonText)
{
    auto* alert = findWindow<juce::AlertWindow>();
    if (alert == nullptr)
        return false;
    alert->triggerButtonClick (buttonText);
    return true;
}

/** Ends every modal window and lets the message loop delete them. */
inline void closeModalWindows()
{
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpFor (30);
}
} // namespace sorvik::test
