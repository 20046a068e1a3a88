#include "surface/UpdateService.h"

#include "device/SorvikDevice.h"
#include "surface/FirmwareInstallWindow.h"

namespace sorvik::update
{
namespace
{
    /** While the program has no update service: nothing is ever found newer; firmware files install locally. */
    class StandInUpdateService final : public UpdateService
    {
    public:
        bool isPresent() const override { return false; }

        void checkForUpdates (HardwareType, std::function<void (eUpdateTarget)> done) override
        {
            if (done)
                done (eUpdateTarget::none);
        }

        void offerUpdate (SRK::SorvikDevice*, eUpdateTarget, component::DeviceRoot&, HardwareType,
                          component::UpdateBusyFlag::Claim) override
        {
        }

        void installFirmware (SRK::SorvikDevice& device, SRK::SorvikDeviceFWHolder firmware,
                              std::function<void (bool)> finished) override
        {
            juce::String name = TRANS ("interface");
            try
            {
                if (const auto info = device.deviceInfo())
                    name = juce::String (info->product);
            }
            catch (const std::exception&)
            {
            }
            component::FirmwareInstallContent::open (device, std::move (firmware), name, std::move (finished));
        }
    };
} // namespace

UpdateServiceFactory& updateServiceFactory()
{
    static UpdateServiceFactory factory = [] (const juce::String&, const juce::String&)
    { return std::unique_ptr<UpdateService> (std::make_unique<StandInUpdateService>()); };
    return factory;
}

std::unique_ptr<UpdateService> makeUpdateService (const juce::String& appVersion, const juce::String& firmwareVersion)
{
    return updateServiceFactory() (appVersion, firmwareVersion);
}
} // namespace sorvik::update
