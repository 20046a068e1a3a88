#include "app/PageFactory.h"

#include "device/kordan2/Kordan2Device.h"
#include "surface/PlaceholderPage.h"

namespace sorvik::pages
{
std::unique_ptr<juce::Component> makeKordan2Page (SRK::Kordan2::Kordan2Device* device, bool usable)
{
    return std::make_unique<component::PlaceholderPage> (
        device, usable, component::PlaceholderPage::Model{"KORDAN 2", "K2", kordan2Width, kordan2Height, false});
}
} // namespace sorvik::pages
