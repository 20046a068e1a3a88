#pragma once

#include "app/MainComponent.h"
#include "device/emulated/EmulatedSupport.h"
#include "helpers/MessageLoop.h"
#include "ui/LookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::test
{
/** The topmost visible window of class T on the desktop (a dialog, an alert), or null. */
template <typename T>
T* findWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<T*> (desktop.getComponent (i)); window != nullptr && window->isVisible())
            return window;
    return nullptr;
}

/**
    A test with the application's look and feel and a bus of emulated interfaces that
    it plugs in and out.
*/
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    std::shared_ptr<SRK::Emulated::Kordan6Interface> plugInKordan6 (const std::string& serialBase = "K6SN0001")
    {
        auto iface = testing_support::makeKordan6 (serialBase);
        bus->plugIn (iface);
        return iface;
    }

    std::shared_ptr<SRK::Emulated::Kordan2Interface> plugInKordan2 (const std::string& serial = "K2SN0001")
    {
        auto iface = testing_support::makeKordan2 (serial);
        bus->plugIn (iface);
        return iface;
    }

    /** A main component on the test's bus, with a short settle time. */
    std::unique_ptr<MainComponent> makeMainComponent (int settleMs = 100)
    {
        return std::make_unique<MainComponent> (nullptr, bus, MainComponent::Options{settleMs});
    }

    TNLookAndFeel lookAndFeel;
    std::shared_ptr<SRK::Emulated::EmulatedBus> bus = std::make_shared<SRK::Emulated::EmulatedBus>();
};
} // namespace sorvik::test
