#include "app/PageFactory.h"

#include "device/kordan6/Kordan6Device.h"
#include "surface/PlaceholderPage.h"

namespace sorvik::pages
{
std::unique_ptr<juce::Component> makeKordan6Page (SRK::Kordan6::Kordan6Device* device, bool usable)
{
    return std::make_unique<component::PlaceholderPage> (
        device, usable, component::PlaceholderPage::Model{"KORDAN 6", "K6", kordan6Width, kordan6Height, true});
}
} // namespace sorvik::pages
