/*
 * Checks MultiRes, which holds a picture as a 1x image and an optional 2x image. The tests cover
 * the logical size it reports, the pixel format it stores each image in, which image drawImage
 * picks for a display scale, and where it puts that image in an area. They also check that drawing
 * under a small clip matches drawing the whole image there. Each drawing test paints into a canvas
 * of its own and reads single pixels back, so a pixel left in the canvas colour means nothing was
 * drawn on it.
 */
#include "UiTest.h"

#include "ui/MultiRes.h"

namespace sorvik::test
{
namespace
{
    using component::MultiRes;

    const auto red = juce::Colours::red;
    const auto blue = juce::Colours::blue;
    // A colour that neither test image uses, so any pixel that still shows it was left untouched.
    const auto canvas = juce::Colour (0xff101010);

    TEST (MultiResImages, TakeTheirLogicalSizeFromThe1xImageOrHalfALone2xImage)
    {
        // The logical size is the 1x image's when there is one, and otherwise half the 2x image's,
        // rounded down: 401 x 201 gives 200 x 100. A 1x image wins even when it is smaller than
        // half the 2x one (10 x 10 beside 64 x 64). Null images count as absent, so a list of only
        // null images reports no images and a size of 0 x 0.
        const struct
        {
            const char* what;
            MultiRes picture;
            bool hasImages;
            int width, height;
        } cases[] = {
            {"empty", {}, false, 0, 0},
            {"empty list", MultiRes ({}), false, 0, 0},
            {"null images only", MultiRes{juce::Image(), juce::Image()}, false, 0, 0},
            {"1x and 2x", MultiRes{solidImage (200, 100, red), solidImage (400, 200, blue)}, true, 200, 100},
            {"2x alone, odd size", MultiRes{juce::Image(), solidImage (401, 201, blue)}, true, 200, 100},
            {"1x alone", MultiRes{solidImage (30, 20, red)}, true, 30, 20},
            {"1x smaller than half the 2x", MultiRes{solidImage (10, 10, red), solidImage (64, 64, blue)}, true, 10,
             10},
            {"third image ignored",
             MultiRes{solidImage (8, 4, red), solidImage (16, 8, blue), solidImage (99, 99, red)}, true, 8, 4},
        };

        for (const auto& c : cases)
        {
            EXPECT_EQ (c.picture.hasImages(), c.hasImages) << c.what;
            EXPECT_EQ (c.picture.getWidth(), c.width) << c.what;
            EXPECT_EQ (c.picture.getHeight(), c.height) << c.what;
        }

        // Only the first two images are kept, so slot 2 of a three-image list reads back null.
        const MultiRes third{solidImage (8, 4, red), solidImage (16, 8, blue), solidImage (99, 99, red)};
        EXPECT_TRUE (third.getImage (2).isNull());
    }

    TEST (MultiResImages, StoreOpaquePicturesAsRgbAndKeepAlphaWhereACornerShowsThrough)
    {
        // Only the bottom-right corner is cleared here, and that is enough for the 2x image to
        // stay ARGB while the fully opaque 1x image becomes RGB.
        auto cornerless = solidImage (4, 4, red);
        cornerless.setPixelAt (3, 3, juce::Colours::transparentBlack);
        auto middleHole = solidImage (4, 4, red);
        middleHole.setPixelAt (1, 1, juce::Colours::transparentBlack);

        const MultiRes picture{solidImage (4, 4, red), cornerless};
        EXPECT_EQ (picture.getImage (0).getFormat(), juce::Image::RGB);
        EXPECT_EQ (picture.getImage (1).getFormat(), juce::Image::ARGB);

        // Only the corners are looked at.
        EXPECT_EQ (MultiRes{middleHole}.getImage (0).getFormat(), juce::Image::RGB);
        EXPECT_EQ (MultiRes{solidImage (4, 4, red, juce::Image::SingleChannel)}.getImage (0).getFormat(),
                   juce::Image::RGB);
    }

    /** Draws the picture into a canvas 2 x 2 logical pixels larger than the area, at a display scale. */
    juce::Image drawAt (const MultiRes& picture, float scale, juce::Rectangle<float> area,
                        juce::RectanglePlacement placement)
    {
        // The canvas reaches two logical pixels past the area's right and bottom, rounded to whole
        // device pixels, so a test can see that nothing is drawn beyond the area. For the area (0,
        // 0, 20, 10) at scale 1.1 this gives round(24.2) x round(13.2) = 24 x 13 pixels.
        const int w = juce::roundToInt ((area.getRight() + 2) * scale);
        const int h = juce::roundToInt ((area.getBottom() + 2) * scale);
        auto image = solidImage (w, h, canvas, juce::Image::RGB);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        // The scale passed is the one the context reports after the transform, so the picture
        // picks its image as it would on a display of that scale.
        picture.drawImage (g, g.getInternalContext().getPhysicalPixelScaleFactor(), area, placement);
        return image;
    }

    TEST (MultiResImages, DrawThe2xImageFromAScaleOf1Point1)
    {
        const MultiRes picture{solidImage (20, 10, red), solidImage (40, 20, blue)};
        const juce::Rectangle<float> area (0, 0, 20, 10);

        // The 2x image takes over from a scale of 1.1; at 1.09 the 1x image is still drawn.
        const struct
        {
            float scale;
            juce::Colour expected;
        } cases[] = {{1.0f, red}, {1.09f, red}, {1.1f, blue}, {2.0f, blue}, {3.0f, blue}};

        for (const auto& c : cases)
        {
            const auto image = drawAt (picture, c.scale, area, juce::RectanglePlacement::doNotResize);
            // Both cover the same logical area and nothing beyond it.
            EXPECT_EQ (argbAt (image, 1, 1), argb (c.expected)) << c.scale;
            // floor(19 x scale) is a device pixel within the area's last logical column: at 1.1 it
            // is floor(20.9) = 20, which covers logical 18.2 to 19.1.
            const int inside = (int)std::floor (19.0f * c.scale);
            EXPECT_EQ (argbAt (image, inside, (int)std::floor (9.0f * c.scale)), argb (c.expected)) << c.scale;
            // ceil(20.5 x scale) lies past the area's right edge at 20 x scale: at 1.1 it is pixel
            // 23 against an edge at 22, and at 3.0 it is pixel 62 against 60, inside a canvas 66
            // wide.
            EXPECT_EQ (argbAt (image, (int)std::ceil (20.5f * c.scale), 1), argb (canvas)) << c.scale;
        }
    }

    TEST (MultiResImages, FallBackToWhatTheyHave)
    {
        const juce::Rectangle<float> area (0, 0, 20, 10);

        // Without a 2x image the 1x image is drawn, upscaled by the display.
        const auto upscaled =
            drawAt (MultiRes{solidImage (20, 10, red)}, 2.0f, area, juce::RectanglePlacement::doNotResize);
        // At scale 2 the area covers device pixels 0 to 39 by 0 to 19, so (39, 19) is its last
        // pixel, and the upscaled 1x image still fills it.
        EXPECT_EQ (argbAt (upscaled, 39, 19), argb (red));

        // A lone 2x image on a 1x display: slot 0 is empty, nothing is drawn.
        const auto nothing = drawAt (MultiRes{juce::Image(), solidImage (40, 20, blue)}, 1.0f, area,
                                     juce::RectanglePlacement::doNotResize);
        EXPECT_EQ (argbAt (nothing, 10, 5), argb (canvas));

        const auto empty = drawAt (MultiRes(), 2.0f, area, juce::RectanglePlacement::stretchToFit);
        EXPECT_EQ (argbAt (empty, 10, 5), argb (canvas));
    }

    TEST (MultiResImages, CentreAtTheirOwnSizeOrStretchOverTheArea)
    {
        const MultiRes picture{solidImage (10, 4, red), solidImage (20, 8, blue)};
        const juce::Rectangle<float> area (2, 2, 30, 20);

        // doNotResize: 10 x 4 centred in (2, 2, 30, 20) lies at (12, 10) to (22, 14).
        for (float scale : {1.0f, 2.0f})
        {
            const auto image = drawAt (picture, scale, area, juce::RectanglePlacement::doNotResize);
            const auto colour = argb (scale > 1 ? blue : red);
            // Turns a logical point into the device pixel under it by scaling and truncating, so
            // probes at .2 or .5 of a pixel land on the intended side of an edge at either scale.
            auto at = [&] (float x, float y) { return argbAt (image, (int)(x * scale), (int)(y * scale)); };
            EXPECT_EQ (at (12.2f, 10.2f), colour) << scale;
            EXPECT_EQ (at (21.8f, 13.8f), colour) << scale;
            // The three probes sit half a pixel left of the left edge at 12, right of the right
            // edge at 22, and above the top edge at 10.
            EXPECT_EQ (at (11.5f, 11.0f), argb (canvas)) << scale;
            EXPECT_EQ (at (22.5f, 11.0f), argb (canvas)) << scale;
            EXPECT_EQ (at (15.0f, 9.5f), argb (canvas)) << scale;
        }

        // stretchToFit: the whole area, its aspect ratio not kept.
        const auto stretched = drawAt (picture, 1.0f, area, juce::RectanglePlacement::stretchToFit);
        // Stretched over (2, 2, 30, 20), the image covers pixels 2 to 31 by 2 to 21, so (31, 21)
        // is its last pixel and (32, 22) is the first one outside.
        EXPECT_EQ (argbAt (stretched, 2, 2), argb (red));
        EXPECT_EQ (argbAt (stretched, 31, 21), argb (red));
        EXPECT_EQ (argbAt (stretched, 1, 1), argb (canvas));
        EXPECT_EQ (argbAt (stretched, 32, 22), argb (canvas));
    }

    /** A picture whose every pixel differs from its neighbours, so that any shift or blur shows. */
    juce::Image noiseImage (int width, int height)
    {
        // The seed is fixed, so every run paints the same pixels, and alpha is forced to 1 so the
        // image is opaque.
        juce::Image image (juce::Image::RGB, width, height, false);
        juce::Random random (42);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour (random.nextInt()).withAlpha (1.0f));
        return image;
    }

    /** A canvas for the area at a display scale, its graphics clipped to a logical area. */
    struct ClippedCanvas
    {
        // The canvas has the same size as drawAt's. The clip is reduced after the transform is
        // added, so it is given in logical coordinates.
        ClippedCanvas (float scale, juce::Rectangle<float> area, juce::Rectangle<int> clip)
            : image (solidImage (juce::roundToInt ((area.getRight() + 2) * scale),
                                 juce::roundToInt ((area.getBottom() + 2) * scale), canvas, juce::Image::RGB))
            , g (image)
        {
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (clip);
        }
        // The image must be declared before g, because members are built in declaration order and
        // g is constructed on the image.
        juce::Image image;
        juce::Graphics g;
    };

    // A repaint of a few rows hands the renderer just the part of the picture under them;
    // what it draws must be what the whole picture draws under the same clip, or a meter
    // moving over a background would leave seams.
    TEST (MultiResImages, DrawUnderASmallClipWhatTheWholePictureDrawsThere)
    {
        const auto picture = noiseImage (60, 90);
        const auto texture = noiseImage (37, 53); // stretched by odd factors
        const struct
        {
            const char* what;
            juce::Image image;
            float scale;
            juce::Rectangle<float> area;
            bool doubleResolution = false; // the image is the picture's 2x one
        } cases[] = {
            {"at its size", picture, 1.0f, {0, 0, 60, 90}},
            {"at its size on a 2x display", picture, 2.0f, {3, 5, 60, 90}},
            {"its 2x image on a 2x display", picture, 2.0f, {3, 5, 30, 45}, true},
            {"its 2x image half a pixel off on a 2x display", picture, 2.0f, {3.5f, 5, 30, 45}, true},
            {"stretched", texture, 1.0f, {1, 2, 60, 130}},
            {"stretched on a 1.5 display", texture, 1.5f, {1, 2, 60, 130}},
            {"squeezed on a 1.25 display", picture, 1.25f, {0.5f, 0, 50, 70}},
        };
        const juce::Rectangle<int> clips[] = {{10, 40, 8, 3}, {0, 0, 5, 5}, {20, 60, 60, 90}, {-5, 30, 200, 1}};

        for (const auto& c : cases)
            for (const auto& clip : clips)
            {
                // Both canvases share the clip. Only part draws through MultiRes, while whole
                // draws the full image straight from the graphics context with the same
                // stretchToFit transform.
                ClippedCanvas part (c.scale, c.area, clip), whole (c.scale, c.area, clip);
                // In the 2x cases slot 0 stays empty, and at scale 2 the 2x slot is the one drawn.
                const auto multiRes = c.doubleResolution ? MultiRes{juce::Image(), c.image} : MultiRes{c.image};
                multiRes.drawImage (part.g, c.scale, c.area, juce::RectanglePlacement::stretchToFit);
                whole.g.drawImageTransformed (c.image, juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                                                           .getTransformToFit (c.image.getBounds().toFloat(), c.area));
                // Pixels outside the clip are compared too, since both canvases should leave them
                // in the canvas colour.
                int differing = 0;
                for (int y = 0; y < part.image.getHeight(); ++y)
                    for (int x = 0; x < part.image.getWidth(); ++x)
                        differing += part.image.getPixelAt (x, y) != whole.image.getPixelAt (x, y) ? 1 : 0;
                EXPECT_EQ (differing, 0) << c.what << ", clip " << clip.toString();
            }
    }
} // namespace
} // namespace sorvik::test
