#pragma once

// What a picture of a window shows, as the desktop tests judge it.

#include "Desktop.h"

namespace sorvik::desktop
{
/**
    Squares of 16 x 16 that hold one flat colour that no page paints: pure white or pure
    black, what the server leaves in a window that was never painted (white under the
    window manager's frame, black on the bare screen). The pages' own flat areas are
    dark greys.
*/
inline int unpaintedSquares (const Pixels& p)
{
    constexpr int side = 16;
    int found = 0;
    for (int y0 = 0; y0 + side <= p.height; y0 += side)
        for (int x0 = 0; x0 + side <= p.width; x0 += side)
        {
            const auto colour = p.at (x0, y0);
            if (colour != 0xffffffu && colour != 0u)
                continue;
            bool flat = true;
            for (int y = y0; y < y0 + side && flat; ++y)
                for (int x = x0; x < x0 + side && flat; ++x)
                    flat = p.at (x, y) == colour;
            found += flat ? 1 : 0;
        }
    return found;
}

/**
    Whether two pictures of one size show the same: every pixel within a few levels (a text
    drawn again with a clip through it comes out a level apart at the clip's edge).
*/
inline bool samePicture (const Pixels& a, const Pixels& b)
{
    if (a.width != b.width || a.height != b.height)
        return false;
    for (std::size_t i = 0; i < a.rgb.size(); ++i)
        for (int shift : {0, 8, 16})
        {
            const int d = static_cast<int> ((a.rgb[i] >> shift) & 0xff) - static_cast<int> ((b.rgb[i] >> shift) & 0xff);
            if (d > 8 || d < -8)
                return false;
        }
    return true;
}
} // namespace sorvik::desktop
