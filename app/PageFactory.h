#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace SRK::Kordan2
{
class Kordan2Device;
}
namespace SRK::Kordan6
{
class Kordan6Device;
}

/**
    The one place where the main component gets a family's page: each function builds
    the page for an interface of its family. The device object outlives the page;
    usable is false while the interface waits in its firmware-update mode. A page that
    implements sorvik::component::DevicePage is stopped through it before it is deleted.
*/
namespace sorvik::pages
{
/** The natural size of each family's page; the main component scales it to the window. */
inline constexpr int kordan6Width = 1304, kordan6Height = 730;
inline constexpr int kordan2Width = 773, kordan2Height = 396;

std::unique_ptr<juce::Component> makeKordan6Page (SRK::Kordan6::Kordan6Device* device, bool usable);
std::unique_ptr<juce::Component> makeKordan2Page (SRK::Kordan2::Kordan2Device* device, bool usable);
} // namespace sorvik::pages
