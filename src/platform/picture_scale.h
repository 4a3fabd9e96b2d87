// The picture scaled into the window's pixels, a piece at a time: a piece scaled alone comes
// out exactly as the same piece of the whole picture scaled, so a frame that changed in a few
// places is copied to the window in those places alone. Pixels are 32-bit 0xAARRGGBB (the
// window's pixels take the same layout; their top byte is left as the picture's). Nothing
// here touches SDL, so the tests check it whole.
#pragma once

#include <cstdint>

#include "platform_internal.h"

struct PicturePixels {
    const uint32_t* pixels;
    int width;
    int height;
    int pitch;  // pixels from one row to the next
};

struct WindowPixels {
    uint32_t* pixels;
    int width;
    int height;
    int pitch;  // pixels from one row to the next
};

// Whole multiples of the picture's size keep its pixels sharp; any other size is filtered
// smooth, each window pixel the blend of the four picture pixels around the point it shows.
bool ScalesSharp(int pictureWidth, int pictureHeight, const PixelRect& view);

// The window's pixels within area (window coordinates, clipped to view and the window) as the
// whole picture scaled into view leaves them.
void ScalePictureArea(const PicturePixels& picture, const WindowPixels& window, const PixelRect& view,
                      const PixelRect& area);

// The window's pixels a changed rectangle of the picture reaches once scaled into view,
// clipped to view: every window pixel whose value may depend on a pixel within changed.
PixelRect PictureRectInWindow(const PixelRect& changed, int pictureWidth, int pictureHeight,
                              const PixelRect& view);
