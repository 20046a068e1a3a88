#include "kordan6/PageRig.h"

#include "device/SorvikDeviceUSBBackend.h"
#include "device/emulated/Kordan2Interface.h"
#include "device/kordan2/Kordan2Device.h"
#include "surface/kordan2/Kordan2Component.h"
#include "surface/kordan2/MainHeaderPanel.h"
#include "ui/editors/ControlPoint.h"
#include "ui/widgets/ComboBox.h"
#include "ui/widgets/Slider.h"
#include "userdata/presets/ProcessorRanges.h"

#include <gtest/gtest.h>

namespace sorvik::test
{
namespace
{
    namespace ranges = presets::ranges;

    /** The path a binder's index resolves to, "Main/Input1/Volume". */
    juce::String pathOf (const ref::Identity& binder, std::size_t index)
    {
        const auto* parent = binder.getParentIdentity();
        const auto base = parent != nullptr ? parent->getAbsolutePath() : ref::Path{};
        return (base / binder.paths[index]).toString ("/");
    }

    double numberAt (const ref::ListeningPropertyBinder& binder, std::size_t index)
    {
        return static_cast<double> (binder.getProperty (index)->getValueObject().getValue());
    }

    /**
        What the controls below the root show that lies outside what they offer: a knob or
        fader whose bound value is outside its range, a choice whose bound value is none of
        its items, an equaliser handle whose band lies outside the equaliser's ranges.
        Counts the bound controls it looked at.
    */
    struct Survey
    {
        std::vector<juce::String> outside;
        int looked = 0;

        void walk (juce::Component& c)
        {
            look (c);
            for (auto* child : c.getChildren())
                walk (*child);
        }

        void look (juce::Component& c)
        {
            if (auto* slider = dynamic_cast<component::Slider*> (&c); slider != nullptr && slider->getProperty (0))
            {
                ++looked;
                const auto v = slider->getShownValue();
                if (! (v >= slider->getMinimum() && v <= slider->getMaximum()))
                    outside.push_back (pathOf (*slider, 0) + " = " + juce::String (v) + ", not in "
                                       + juce::String (slider->getMinimum()) + " to "
                                       + juce::String (slider->getMaximum()));
            }
            else if (auto* box = dynamic_cast<component::ComboBox*> (&c); box != nullptr && ! box->paths.empty())
            {
                // A choice bound to nothing (a page without the property) shows nothing and is no fault.
                auto* binder = dynamic_cast<ref::ListeningPropertyBinder*> (box);
                if (binder == nullptr ? box->getNumItems() == 0 : binder->getProperty (0) == nullptr)
                    return;
                ++looked;
                // Input 1/2 carries its own inputs while the override is off (0): the box then shows no source.
                if (box->getSelectedId() == 0 && pathOf (*box, 0) != "Main/HardwareBox/Input12Source")
                    outside.push_back (pathOf (*box, 0) + " shows none of its items");
            }
            else if (auto* handle = dynamic_cast<component::ControlPoint*> (&c); handle != nullptr && handle->getProperty (0))
            {
                ++looked;
                const struct
                {
                    std::size_t index;
                    ranges::Range range;
                } held[] = {{0, ranges::bandFrequency}, {1, ranges::bandQ}, {2, ranges::equalizerGain}};
                for (const auto& h : held)
                    if (const auto v = numberAt (*handle, h.index); ! (v >= h.range.minimum && v <= h.range.maximum))
                        outside.push_back (pathOf (*handle, h.index) + " = " + juce::String (v));
            }
        }
    };

    /** Every window on the desktop and what it holds. */
    void surveyWindows (Survey& survey)
    {
        for (auto* window : windowsOnDesktop<juce::DocumentWindow>())
            survey.walk (*window);
    }

    void closeWindows()
    {
        for (auto* window : windowsOnDesktop<juce::DocumentWindow>())
            delete window;
    }

    TEST (EmulatedDefaults, everyBoundControlOfAnEmulatedKordan6AndItsWindowsOpensInsideItsRange)
    {
        EmulatedKordan6 k6;
        k6.iface->setMobileConnected (true); // its strip offers its ducker only then
        k6.device->tick (true);
        auto page = std::make_unique<component::kordan6::Kordan6Component> (k6.device.get(), k6.usable());
        page->StopProcessing();

        const struct
        {
            const char* group;
            std::vector<const char*> buttons;
        } editors[] = {
            {"Input1", {"Expander", "Compressor", "Equalizer"}},
            {"Input2", {"Expander", "Compressor", "Equalizer"}},
            {"AuxIn", {"Ducker"}},
            {"MobileIn", {"Ducker"}},
            {"Out12", {"Ducker"}},
            {"Out34", {"Ducker"}},
            {"Out56", {"Ducker"}},
            {"Out78", {"Ducker"}},
        };
        for (const auto& e : editors)
            for (const auto* button : e.buttons)
                click (buttonOf (*page, e.group, button));
        page->getMainHeader().onSettingsButtonClicked();
        ASSERT_EQ (windowsOnDesktop<juce::DocumentWindow>().size(), 13u) << "twelve editors and the settings";

        Survey survey;
        survey.walk (*page);
        surveyWindows (survey);
        EXPECT_GE (survey.looked, 100) << "the page, the editors and the settings were looked at";
        EXPECT_EQ (survey.outside, std::vector<juce::String>{});

        page.reset();
        closeWindows();
    }

    TEST (EmulatedDefaults, everyBoundControlOfAnEmulatedKordan2AndItsSettingsOpensInsideItsRange)
    {
        auto bus = std::make_shared<SRK::Emulated::EmulatedBus>();
        auto iface = std::make_shared<SRK::Emulated::Kordan2Interface>();
        bus->plugIn (iface);
        auto backend = std::make_unique<SRK::SorvikDeviceUSBBackend> (bus);
        backend->enumerate (SRK::Kordan2::defaultConf);
        const auto id = iface->identity();
        auto device = std::make_unique<SRK::Kordan2::Kordan2Device> (
            SRK::SorvikDeviceID{id.vendorId, id.productId, id.serial}, SRK::Kordan2::defaultConf, std::move (backend));
        device->open (true);
        auto page = std::make_unique<component::kordan2::Kordan2Component> (device.get(), true);
        page->StopProcessing();
        auto* header = findComponent<component::kordan2::MainHeaderPanel> (*page);
        ASSERT_NE (header, nullptr);
        header->onSettingsButtonClicked();
        ASSERT_EQ (windowsOnDesktop<juce::DocumentWindow>().size(), 1u) << "the settings";

        Survey survey;
        survey.walk (*page);
        surveyWindows (survey);
        EXPECT_GE (survey.looked, 8) << "the page and its settings were looked at";
        EXPECT_EQ (survey.outside, std::vector<juce::String>{});

        page.reset();
        closeWindows();
        device.reset();
    }
} // namespace
} // namespace sorvik::test
