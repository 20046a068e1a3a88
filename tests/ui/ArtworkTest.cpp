/*
 * Checks the picture artwork. Every listed name must load as a 1x and 2x image pair, and the panel
 * backgrounds must fit the places they fill. Unknown names must give an empty picture, and
 * repeated loads must share their decoded pixels.
 */
#include "UiTest.h"

#include "ui/Artwork.h"

namespace sorvik::test
{
namespace
{
    using namespace sorvik::component;

    TEST (Artwork, EveryPictureLoadsAt1xAnd2xWithThe2xImageTwiceAsLarge)
    {
        const auto names = pictureNames();
        ASSERT_FALSE (names.isEmpty());

        for (const auto& name : names)
        {
            const auto picture = loadPicture (name);
            // Index 0 is the 1x image and index 1 the 2x image, as the size checks below require.
            const auto single = picture.getImage (0);
            const auto twice = picture.getImage (1);
            ASSERT_TRUE (single.isValid()) << name;
            ASSERT_TRUE (twice.isValid()) << name;
            EXPECT_EQ (twice.getWidth(), 2 * single.getWidth()) << name;
            EXPECT_EQ (twice.getHeight(), 2 * single.getHeight()) << name;
            // The picture reports the size of its 1x image, so layout works in 1x units.
            EXPECT_EQ (picture.getBounds(), single.getBounds()) << name;
        }
    }

    TEST (Artwork, ThePanelBackgroundsHaveTheSizesOfTheirPlaces)
    {
        const struct
        {
            const char* name;
            int width, height;
        } cases[] = {
            {"k2_caption_inputs", 332, 31},
            {"k2_caption_outputs", 276, 31},
            {"k2_caption_monitoring", 165, 31},
            {"k2_status_bar", 773, 23},
            {"k6_caption_hardware_inputs", 590, 31},
            {"k6_caption_software_channels", 510, 31},
            {"k6_caption_master_mixes", 314, 31},
            {"k6_caption_loopback_channels", 306, 31},
            {"k6_caption_hardware_outputs", 408, 31},
            {"k6_status_bar", 1100, 24},
            {"k6_header", 1100, 68},
        };

        for (const auto& c : cases)
        {
            const auto picture = loadPicture (c.name);
            EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (c.width, c.height)) << c.name;
            // Dark bars: opaque, so stored for fast drawing without alpha, and darker than the text on them.
            EXPECT_EQ (picture.getImage (0).getFormat(), juce::Image::RGB) << c.name;
            // The 2x image is twice as large, so (width, height) is its centre: for k6_header,
            // pixel (1100, 68) of a 2200 by 136 image.
            EXPECT_LT (picture.getImage (1).getPixelAt (c.width, c.height).getBrightness(), 0.25f) << c.name;
        }
    }

    TEST (Artwork, UnknownNamesGiveAnEmptyPictureAndLoadsShareThePixels)
    {
        EXPECT_FALSE (loadPicture ("no_such_picture").hasImages());
        // The 2x image is reached only through its base name, not through its own file name.
        EXPECT_FALSE (loadPicture ("k6_header@2x").hasImages());

        // Decoded once: a second load hands out the same pixel data.
        const auto first = loadPicture ("k6_header");
        const auto second = loadPicture ("k6_header");
        // Equal pixel-data pointers show that the second load reused the first decode rather than
        // decoding again.
        EXPECT_EQ (first.getImage (1).getPixelData(), second.getImage (1).getPixelData());
    }
} // namespace
} // namespace sorvik::test
