/*
 * Checks the artwork loaders: loadPicture must return each named raster at the pixel size the
 * page's layout is built on. loadDrawable must return a vector drawing only for the logo, and null
 * both for an unknown name and for a name that exists only as a raster picture.
 */
#include "ui/Artwork.h"

#include <gtest/gtest.h>

namespace sorvik::component
{
namespace
{
    // The page lays its controls out by these sizes (knob faces, scales, the link switch).
    TEST (Kordan6Pictures, HaveTheSizesThePageIsLaidOutBy)
    {
        // Each row pairs an artwork name with its expected width and height. The expected
        // rectangle sits at the origin, so a picture with the right size but a non-zero origin
        // also fails.
        const struct
        {
            const char* name;
            int width, height;
        } cases[] = {
            {"k6_input_panel", 138, 607},
            {"k6_hardware_input_panel", 157, 288},
            {"k6_software_channel_panel", 170, 288},
            {"k6_mixer_panel", 157, 288},
            {"k6_output_panel", 102, 288},
            {"k6_gain_knob", 94, 93},
            {"k6_volume_knob", 112, 111},
            {"k6_input_scale", 12, 168},
            {"k6_channel_scale", 14, 166},
            {"k6_output_scale", 12, 154},
            {"k6_link_inputs_normal", 40, 25},
            {"k6_settings_normal", 26, 26},
            {"k6_autosetup_normal", 121, 26},
            {"k6_phantom_on", 36, 25},
            {"k6_input_mute_on", 69, 26},
            {"k6_output_mute_on", 55, 26},
            {"k6_power_on", 21, 21},
            {"k6_editor_button_on", 95, 21},
            {"k6_maximizer_on", 139, 21},
            {"k6_send_a_on", 26, 26},
            {"k6_chain_on", 13, 13},
            {"k6_input_meter_lit", 21, 163},
            {"k6_input_track", 4, 163},
            {"k6_channel_meter_lit", 9, 158},
            {"k6_channel_track", 4, 185},
            {"k6_output_meter_lit", 9, 150},
            {"k6_output_track", 4, 150},
            {"k6_fader_cap", 20, 8},
            {"k6_icon_loopback1", 26, 18},
            {"k6_icon_speakers", 26, 19},
            {"k6_icon_headphones2", 20, 24},
            {"k6_icon_phone", 13, 23},
            {"k6_plug_jack", 18, 106},
            {"k6_plug_usbc", 36, 106},
        };
        // EXPECT rather than ASSERT, with the name streamed into the message, so one run reports
        // every mismatched picture instead of stopping at the first.
        for (const auto& c : cases)
            EXPECT_EQ (loadPicture (c.name).getBounds(), juce::Rectangle<int> (c.width, c.height)) << c.name;
    }

    TEST (Kordan6Pictures, TheLogoIsAVectorDrawingAtItsOwnSize)
    {
        const auto logo = loadDrawable ("k6_logo");
        ASSERT_NE (logo, nullptr);
        // The logo must come back as a composite drawing. Each ASSERT stops the test before a null
        // result is dereferenced.
        auto* composite = dynamic_cast<juce::DrawableComposite*> (logo.get());
        ASSERT_NE (composite, nullptr);
        // getContentArea is the drawing's view box: it must be 411 by 30 with its origin at zero.
        EXPECT_EQ (composite->getContentArea(), juce::Rectangle<float> (411.0f, 30.0f)) << "its view box";
        EXPECT_EQ (loadDrawable ("no_such_drawing"), nullptr);
        // A name that loadPicture accepts must still give null here, so the two loaders do not
        // answer for each other's artwork.
        EXPECT_EQ (loadDrawable ("k6_gain_knob"), nullptr) << "a rendered picture is no drawing";
    }
} // namespace
} // namespace sorvik::component
