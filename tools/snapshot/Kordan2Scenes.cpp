// The Kordan 2 page over an emulated interface: operating, at 96 kHz, under the
// firmware-update prompt, in update mode, with the notice of an interface that
// stopped answering while its page was built, and while a strip's measurement runs.

#include "Kordan2ScenePage.h"

namespace tonvane::snapshot
{
namespace
{
    // Takes the setup by value. The whole scene is built inside EmulatedKordan2Page's constructor,
    // so the component returned is already a still picture.
    std::unique_ptr<juce::Component> pageWith (Setup setup)
    {
        return std::make_unique<EmulatedKordan2Page> (setup);
    }

    void someSwitchesOn (SRK::Kordan2::Kordan2Device& d)
    {
        namespace K2 = SRK::Kordan2::APIv1;
        // Looks each field up by its name among the settings message's fields and sets the value
        // as desired. Because this runs as Setup::settings, these values come before the sample
        // rate and before the two ticks that exchange them with the emulated interface.
        const auto set = [&d] (const char* name, std::uint8_t v)
        { d.settings.setDesired<std::uint8_t> (SRK::findField (K2::SettingsMessage::fields(), name), v); };
        set ("mic/phantom_enabled", 1);
        set ("mic/expander_enabled", 1);
        set ("inst/compressor_enabled", 1);
        set ("inst/preamp_style", 2);
        set ("speaker/mute", 1);
        set ("headphone/dim_enabled", 1);
    }

    const SceneRegistration page{"kordan2_page", "the Kordan 2 page over an emulated interface", [] {
                                     // The fields are, in order: firmware, update mode, sample
                                     // rate, leaves-while-built and settings. tourStage keeps its
                                     // default of 0.
                                     return pageWith ({{1, 12, 0}, false, 48000, false, someSwitchesOn});
                                 }};
    const SceneRegistration locked{"kordan2_page_96k", "the Kordan 2 page at 96 kHz: Denoise and Comp locked", [] {
                                       return pageWith ({{1, 12, 0}, false, 96000, false, someSwitchesOn});
                                   }};
    const SceneRegistration prompt{"kordan2_prompt", "the firmware-update prompt over a Kordan 2 with firmware 1.0.6",
                                   [] {
                                       // There is no settings function here, so the empty
                                       // std::function fails the check in the page's constructor
                                       // and is skipped.
                                       return pageWith ({{1, 0, 6}, false, 48000, false, {}});
                                   }};
    const SceneRegistration updateMode{"kordan2_update_mode", "the prompt over a Kordan 2 waiting in update mode", [] {
                                           // Update mode picks the update product id and skips the
                                           // settings, the sample rate and both ticks.
                                           return pageWith ({{1, 12, 0}, true, 48000, false, {}});
                                       }};
    const SceneRegistration notice{"kordan2_notice", "the notice of a Kordan 2 that left while its page was built", [] {
                                       // The interface is removed from the bus after the ticks but
                                       // before the page is built.
                                       return pageWith ({{1, 12, 0}, false, 48000, true, {}});
                                   }};
    const SceneRegistration measuring{"kordan2_page_measuring",
                                      "the Kordan 2 page while its microphone strip's automatic gain runs: the overlay",
                                      []
                                      {
                                          // This is a default Setup, so none of the switches from
                                          // someSwitchesOn are set.
                                          auto scene = std::make_unique<EmulatedKordan2Page> (Setup{});
                                          // The click comes only after the constructor has paused
                                          // the page's processing.
                                          scene->getPage().microphonePanel.onAutoGainButtonClicked();
                                          return scene;
                                      }};
} // namespace
} // namespace tonvane::snapshot
