// The Kordan 6 page over an emulated interface: the whole page, its firmware notice, and
// each kind of strip cut out of the page as it is laid out there.

#include "Scene.h"

#include "app/userdata/Platform.h"
#include "device/DeviceConfigurations.h"
#include "device/SorvikDeviceUSBBackend.h"
#include "device/emulated/EmulatedBus.h"
#include "device/emulated/Kordan6Interface.h"
#include "device/kordan6/Kordan6Device.h"
#include "surface/kordan6/Kordan6Component.h"
#include "surface/kordan6/Kordan6Layout.h"

namespace tonvane::snapshot
{
namespace
{
    using sorvik::component::kordan6::Kordan6Component;
    namespace layout = sorvik::component::kordan6::layout;

    /** User settings (channel names, preferences) come from a folder of the tool's own, never the user's. */
    void useOwnDocuments()
    {
        static const bool done = []
        {
            const auto folder =
                juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tonvane-snapshot-documents");
            folder.deleteRecursively();
            folder.createDirectory();
            sorvik::platform::overrideUserDocumentsDirectory (folder);
            return true;
        }();
        juce::ignoreUnused (done);
    }

    /**
        A page over an emulated Kordan 6, polled by hand a few times so that its meters
        show levels, and shown through a window onto one area of it.
    */
    class PageScene : public juce::Component
    {
    public:
        struct Options
        {
            SRK::usb::FirmwareVersion firmware{2, 3, 0};
            bool mobileConnected = false;
        };

        PageScene (juce::Rectangle<int> area, Options options)
        {
            useOwnDocuments();

            SRK::Emulated::Kordan6Interface::Options o;
            o.firmware = options.firmware;
            iface = std::make_shared<SRK::Emulated::Kordan6Interface> (o);
            iface->setMobileConnected (options.mobileConnected);
            bus->plugIn (iface);
            SRK::SorvikDeviceUSBBackend (bus).enumerate (SRK::Kordan6::defaultConf);
            const auto id = iface->identity();
            device = std::make_unique<SRK::Kordan6::Kordan6Device> (
                SRK::SorvikDeviceID{id.vendorId, id.productId, id.serial}, SRK::Kordan6::defaultConf,
                std::make_unique<SRK::SorvikDeviceUSBBackend> (bus));
            device->open (false);

            page = std::make_unique<Kordan6Component> (device.get(), true);
            page->StopProcessing();
            for (int i = 0; i < 3; ++i)
            {
                juce::Thread::sleep (30); // the emulated programme moves on
                device->readLevels();
                device->tick (true);
                page->timerCallback();
            }

            addAndMakeVisible (*page);
            page->setTopLeftPosition (-area.getPosition());
            setSize (area.getWidth(), area.getHeight());
        }

        ~PageScene() override { page.reset(); }

    private:
        std::shared_ptr<SRK::Emulated::EmulatedBus> bus = std::make_shared<SRK::Emulated::EmulatedBus>();
        std::shared_ptr<SRK::Emulated::Kordan6Interface> iface;
        std::unique_ptr<SRK::Kordan6::Kordan6Device> device;
        std::unique_ptr<Kordan6Component> page;
    };

    const auto designLayout = layout::pageLayout ({0, 0, layout::pageWidth, layout::pageHeight}, {40, 25});

    std::function<std::unique_ptr<juce::Component>()> cut (juce::Rectangle<int> area, PageScene::Options options = {})
    {
        return [area, options] { return std::make_unique<PageScene> (area, options); };
    }

    const SceneRegistration page{"k6_page", "the Kordan 6 page over an emulated interface",
                                 cut ({0, 0, layout::pageWidth, layout::pageHeight})};
    const SceneRegistration notice{"k6_page_firmware_notice", "the Kordan 6 page of an interface with firmware 2.2.4",
                                   cut ({0, 0, layout::pageWidth, layout::pageHeight}, {{2, 2, 4}, false})};
    const SceneRegistration header{"k6_header", "the Kordan 6 page's header", cut (designLayout.header)};
    const SceneRegistration input{"k6_strip_input", "input 1 and 2 with the stereo-link switch between them",
                                  cut (designLayout.input1.getUnion (designLayout.input2))};
    const SceneRegistration hardwareInputs{"k6_strip_hardware_inputs", "Aux in (plugged in) and Mobile in (unplugged)",
                                           cut (designLayout.channels[0].getUnion (designLayout.channels[1]))};
    const SceneRegistration mobileConnected{"k6_strip_mobile_connected", "Mobile in with a phone connected",
                                            cut (designLayout.channels[1], {{2, 3, 0}, true})};
    const SceneRegistration mobileOutConnected{"k6_strip_mobile_out_connected", "Mobile out with a phone connected",
                                               cut (designLayout.outputs[6], {{2, 3, 0}, true})};
    const SceneRegistration software{"k6_strip_software", "the software channel Out 1/2",
                                     cut (designLayout.channels[2])};
    const SceneRegistration mixers{"k6_strip_mixers", "the master mixes A and B",
                                   cut (designLayout.mixers[0].getUnion (designLayout.mixers[1]))};
    const SceneRegistration outputs{"k6_strip_outputs", "the three loopbacks and the four hardware outputs",
                                    cut (designLayout.outputs[0].getUnion (designLayout.outputs[6]))};
} // namespace
} // namespace tonvane::snapshot
