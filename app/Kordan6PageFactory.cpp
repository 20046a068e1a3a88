/*
 * Builds the Kordan6 page component, passing the device and whether it is usable straight to it.
 */
#include "app/PageFactory.h"

#include "device/kordan6/Kordan6Device.h"
#include "surface/kordan6/Kordan6Component.h"

namespace sorvik::pages
{
std::unique_ptr<juce::Component> makeKordan6Page (SRK::Kordan6::Kordan6Device* device, bool usable)
{
    return std::make_unique<component::kordan6::Kordan6Component> (device, usable);
}
} // namespace sorvik::pages
