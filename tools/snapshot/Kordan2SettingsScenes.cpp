// What opens around the Kordan 2 page: its header, the settings window with each section
// open, the power cycle window, and the stages of the tour.

#include "Kordan2ScenePage.h"

#include "surface/kordan2/Kordan2AudioSettings.h"
#include "surface/kordan2/Kordan2PowerCycleWindow.h"
#include "surface/kordan2/Kordan2SettingsComponent.h"
#include "tree/Binding.h"

namespace tonvane::snapshot
{
namespace
{
    using namespace sorvik::component::kordan2;

    /** The page stays alive behind a part of it or behind a window's content, which is what shows. */
    class Shown : public juce::Component
    {
    public:
        // Takes ownership of the emulated page and asks make for the component to show. The
        // scene's size is the content's size at construction, and resized keeps the content
        // filling it afterwards.
        Shown (std::unique_ptr<EmulatedKordan2Page> page,
               std::function<std::unique_ptr<juce::Component> (Kordan2Component&)> make)
            : host (std::move (page))
        {
            content = make (host->getPage());
            addAndMakeVisible (*content);
            setSize (content->getWidth(), content->getHeight());
        }

        ~Shown() override
        {
            // The content goes before the page it was made from, since it may hold references into
            // that page, as HeaderStrip holds one to the page's header.
            content.reset();
            host.reset();
        }

        void resized() override { content->setBounds (getLocalBounds()); }

    private:
        std::unique_ptr<EmulatedKordan2Page> host;
        std::unique_ptr<juce::Component> content;
    };

    /** The page's header, drawn by itself at whatever scale the picture is taken. */
    class HeaderStrip : public juce::Component
    {
    public:
        // Keeps only a reference, so the header stays where it is inside the page, which Shown
        // keeps alive. The size is copied once, here.
        explicit HeaderStrip (Kordan2Component& page)
            : header (page.mainHeader)
        {
            setSize (header.getWidth(), header.getHeight());
        }
        // Paints the header and its children into this component's graphics, so the header shows
        // without being moved out of the page.
        void paint (juce::Graphics& g) override { header.paintEntireComponent (g, false); }

    private:
        juce::Component& header;
    };

    // A default Setup apart from the tour stage. The stage is applied only when the page's gate
    // has reached the operating state.
    std::unique_ptr<EmulatedKordan2Page> operatingPage (int tourStage = 0)
    {
        Setup setup;
        setup.tourStage = tourStage;
        return std::make_unique<EmulatedKordan2Page> (setup);
    }

    /** The settings window's content bound to the page's tree, with one section open (-1: none). */
    std::unique_ptr<juce::Component> settingsWith (int openSection)
    {
        return std::make_unique<Shown> (
            operatingPage(),
            [openSection] (Kordan2Component& page)
            {
                auto settings = std::make_unique<SettingsComponent> (&page, page, [] {});
                // Binds the window's properties to the page's tree root, so its controls show the
                // values held in the page's tree.
                sorvik::tree::bindPropertiesToComponents (settings.get(), page.getTreeData().root.get());
                auto& sections = settings->sections;
                // A negative section picks the last panel: with n panels, -1 gives n - 1. Any
                // other index is used as given; the scenes below pass 0 for Audio, 1 for LEDs and
                // 2 for Custom button.
                const int target = openSection >= 0 ? openSection : sections.getNumPanels() - 1;
                // Gives the chosen panel the whole height of the sections without animating, so
                // the picture shows the final layout at once.
                sections.setPanelSize (sections.getPanel (target), sections.getHeight(), false);
                return std::unique_ptr<juce::Component> (std::move (settings));
            });
    }

    /** The power cycle window's content, some way into its wait or ready to answer. */
    std::unique_ptr<juce::Component> powerCycle (const juce::String& message, int ticks)
    {
        return std::make_unique<Shown> (operatingPage(),
                                        [message, ticks] (Kordan2Component& page)
                                        {
                                            auto content =
                                                std::make_unique<PowerCycleComponent> (page, 1, message, std::nullopt);
                                            // Each call moves the wait on by one tick, driven by
                                            // hand rather than by the component's timer.
                                            for (int i = 0; i < ticks; ++i)
                                                content->timerCallback();
                                            // The bar follows its value on a timer of its own.
                                            if (ticks < PowerCycleComponent::waitingTicks)
                                                juce::MessageManager::getInstance()->runDispatchLoopUntil (700);
                                            return std::unique_ptr<juce::Component> (std::move (content));
                                        });
    }

    const SceneRegistration header{
        "kordan2_header", "the Kordan 2 page's header: logo, sample rate and settings button",
        []
        {
            // Only the header is shown, while the rest of the page stays alive behind it.
            return std::make_unique<Shown> (operatingPage(), [] (Kordan2Component& page)
                                            { return std::make_unique<HeaderStrip> (page); });
        }};

    // Passes -1, which settingsWith turns into the last panel's index.
    const SceneRegistration settingsClosed{"kordan2_settings", "the Kordan 2 settings window, every section closed",
                                           [] { return settingsWith (-1); }};
    // Section indices 0, 1 and 2 are passed to settingsWith unchanged.
    const SceneRegistration settingsAudio{"kordan2_settings_audio", "the Kordan 2 settings window with Audio open",
                                          [] { return settingsWith (0); }};
    const SceneRegistration settingsLeds{"kordan2_settings_leds", "the Kordan 2 settings window with LEDs open",
                                         [] { return settingsWith (1); }};
    const SceneRegistration settingsCustom{"kordan2_settings_custom_button",
                                           "the Kordan 2 settings window with Custom button open",
                                           [] { return settingsWith (2); }};

    // switchMessage(true) supplies the text, and 13 ticks are run by hand. If that is below
    // waitingTicks, the dispatch loop also runs for 700 ms so the bar catches up with its value.
    const SceneRegistration powerCycleWaiting{
        "kordan2_power_cycle", "the power cycle window two seconds into its wait",
        [] { return powerCycle (AudioSettingsComponent::switchMessage (true), 13); }};
    // Exactly waitingTicks ticks, so powerCycle's condition is false and no dispatch loop runs.
    const SceneRegistration powerCycleReady{
        "kordan2_power_cycle_ready", "the power cycle window ready for an answer",
        [] { return powerCycle (AudioSettingsComponent::switchMessage (false), PowerCycleComponent::waitingTicks); }};
    // Uses the factory-reset question as the message, also with the full wait ticked through.
    const SceneRegistration powerCycleReset{
        "kordan2_power_cycle_factory_reset", "the power cycle window asking before a factory reset",
        [] { return powerCycle (SettingsComponent::factoryResetQuestion (true), PowerCycleComponent::waitingTicks); }};

    // Each tour scene passes its stage to operatingPage, which hands it to the page's onboarding
    // display once the page is operating.
    const SceneRegistration tour1{"kordan2_tour_1", "the Kordan 2 tour: welcome", [] { return operatingPage (1); }};
    const SceneRegistration tour2{"kordan2_tour_2", "the Kordan 2 tour: hardware inputs",
                                  [] { return operatingPage (2); }};
    const SceneRegistration tour3{"kordan2_tour_3", "the Kordan 2 tour: loopback", [] { return operatingPage (3); }};
    const SceneRegistration tour4{"kordan2_tour_4", "the Kordan 2 tour: hardware outputs",
                                  [] { return operatingPage (4); }};
    const SceneRegistration tour5{"kordan2_tour_5", "the Kordan 2 tour: monitoring settings",
                                  [] { return operatingPage (5); }};
    const SceneRegistration tourHelp{
        "kordan2_tour_4_help_line", "the Kordan 2 tour's hardware outputs with a long help line in the status bar",
        []
        {
            // The same stage 4 as tour4, with a tooltip text set on the page afterwards; its
            // length shows how the status bar handles a long line.
            auto shown = operatingPage (4);
            shown->getPage().setTooltipText ("Sets the volume of the headphone output. Drag up or down, or "
                                             "double-click to return to the default level.");
            return shown;
        }};
} // namespace
} // namespace tonvane::snapshot
