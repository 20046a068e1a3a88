// The Kordan 6 page over an emulated interface: the whole page, its firmware prompt, each
// stage of its tour, and each kind of strip cut out of the page as it is laid out there.

#include "Scene.h"

#include "Kordan6PageScene.h"

#include "surface/kordan6/Kordan6Layout.h"

namespace tonvane::snapshot
{
namespace
{
    namespace layout = sorvik::component::kordan6::layout;

    // The layout of the whole page is computed once, when the file's statics are initialised, so
    // every strip below is cut from the same set of rectangles. Each rectangle is copied into its
    // own scene factory.
    const auto designLayout = layout::pageLayout ({0, 0, layout::pageWidth, layout::pageHeight}, {40, 25});

    // Each call returns a factory that builds a fresh page scene showing only the given area. For
    // example, an area at (300, 80) of 200 by 400 gives a scene of 200 by 400 with the page placed
    // at (-300, -80).
    std::function<std::unique_ptr<juce::Component>()> cut (juce::Rectangle<int> area,
                                                           Kordan6PageScene::Options options = {})
    {
        // Area and options are captured by value, and nothing is built until the registration
        // calls the factory.
        return [area, options] { return std::make_unique<Kordan6PageScene> (area, options); };
    }

    const SceneRegistration k6Page{"k6_page", "the Kordan 6 page over an emulated interface",
                                   cut ({0, 0, layout::pageWidth, layout::pageHeight})};
    // Only the firmware is given here. The other options keep their defaults: no phone, not in
    // update mode, and tour stage 0, which shows no tour.
    const SceneRegistration k6Prompt{"k6_page_firmware_prompt",
                                     "the firmware prompt over the Kordan 6 page of an interface with firmware 2.2.4",
                                     cut ({0, 0, layout::pageWidth, layout::pageHeight}, {{2, 2, 4}})};
    // The fields are firmware 2.3.0, no phone, and update mode on. Update mode reaches both the
    // emulated interface and the device's open call.
    const SceneRegistration promptUpdateMode{
        "k6_page_firmware_prompt_update_mode", "the firmware prompt over the page of a Kordan 6 in its update mode",
        cut ({0, 0, layout::pageWidth, layout::pageHeight}, {{2, 3, 0}, false, true})};

    // Each stage is shown over the full page, because the scene switches the onboarding display to
    // the stage when the stage is above 0.
    std::unique_ptr<juce::Component> tourStage (int stage)
    {
        Kordan6PageScene::Options options;
        options.tourStage = stage;
        return std::make_unique<Kordan6PageScene> (juce::Rectangle<int> (0, 0, layout::pageWidth, layout::pageHeight),
                                                   options);
    }

    const SceneRegistration k6Tour1{"k6_tour_1_welcome", "the tour's welcome stage with its two preferences",
                                    [] { return tourStage (1); }};
    const SceneRegistration k6Tour2{"k6_tour_2_hardware_inputs", "the tour's hardware inputs stage",
                                    [] { return tourStage (2); }};
    const SceneRegistration k6Tour3{"k6_tour_3_software_channels", "the tour's software channels stage",
                                    [] { return tourStage (3); }};
    const SceneRegistration k6Tour4{"k6_tour_4_master_mixes", "the tour's master mixes stage",
                                    [] { return tourStage (4); }};
    const SceneRegistration k6Tour5{"k6_tour_5_loopback", "the tour's loopback stage", [] { return tourStage (5); }};
    const SceneRegistration k6Tour6{"k6_tour_6_hardware_outputs", "the tour's last stage, the hardware outputs",
                                    [] { return tourStage (6); }};
    const SceneRegistration k6TourHelp{
        "k6_tour_6_help_line", "the tour's last stage with a long help line in the status bar",
        []
        {
            auto shown = tourStage (6);
            // The cast holds because tourStage always builds a Kordan6PageScene. The help line is
            // set on the page after it has been built and switched to stage 6.
            static_cast<Kordan6PageScene&> (*shown).getPage().setTooltipText (
                "Sets the level of the hardware output. Drag up or down, or double-click to return to the default "
                "level; the buttons below choose the mix it plays.");
            return shown;
        }};
    const SceneRegistration k6Header{"k6_header", "the Kordan 6 page's header", cut (designLayout.header)};
    // The union is the smallest rectangle holding both inputs, so the gap between them is
    // included.
    const SceneRegistration input{"k6_strip_input", "input 1 and 2 with the stereo-link switch between them",
                                  cut (designLayout.input1.getUnion (designLayout.input2))};
    // With the default options no phone is connected, which is why Mobile in shows as unplugged.
    const SceneRegistration hardwareInputs{"k6_strip_hardware_inputs", "Aux in (plugged in) and Mobile in (unplugged)",
                                           cut (designLayout.channels[0].getUnion (designLayout.channels[1]))};
    // Only mobileConnected changes from the defaults; the firmware stays at 2.3.0.
    const SceneRegistration mobileConnected{"k6_strip_mobile_connected", "Mobile in with a phone connected",
                                            cut (designLayout.channels[1], {{2, 3, 0}, true})};
    const SceneRegistration mobileOutConnected{"k6_strip_mobile_out_connected", "Mobile out with a phone connected",
                                               cut (designLayout.outputs[6], {{2, 3, 0}, true})};
    const SceneRegistration software{"k6_strip_software", "the software channel Out 1/2",
                                     cut (designLayout.channels[2])};
    const SceneRegistration mixers{"k6_strip_mixers", "the master mixes A and B",
                                   cut (designLayout.mixers[0].getUnion (designLayout.mixers[1]))};
    // The union of the first and last output spans every output between them.
    const SceneRegistration outputs{"k6_strip_outputs", "the three loopbacks and the four hardware outputs",
                                    cut (designLayout.outputs[0].getUnion (designLayout.outputs[6]))};
} // namespace
} // namespace tonvane::snapshot
