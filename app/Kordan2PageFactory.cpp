/*
 * Builds the Kordan2 page component from a device and whether it is usable.
 */
#include "app/PageFactory.h"

#include "surface/kordan2/Kordan2Component.h"

namespace sorvik::pages
{
std::unique_ptr<juce::Component> makeKordan2Page (SRK::Kordan2::Kordan2Device* device, bool usable)
{
    return std::make_unique<component::kordan2::Kordan2Component> (device, usable);
}
} // namespace sorvik::pages
