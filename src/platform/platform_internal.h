// Pieces shared by the SDL layer and the test fake: the pixel font, the camera transform and
// the button logic. Game code never includes this.
#pragma once

#include "platform.h"

// One glyph of the built-in font: up to 10 rows of up to 8 pixels, bit 0 the leftmost pixel.
struct FontGlyph {
    int width;               // advance in pixels at size 10, without the spacing
    unsigned char rows[10];  // row 0 is the top
};

inline constexpr int FONT_BASE_SIZE = 10;
inline constexpr int FONT_LINE_GAP = 2;  // extra pixels between lines at size 10

// The glyph of a byte; anything outside 32..126 draws as '?'.
const FontGlyph& GetFontGlyph(unsigned char c);

// Width of the widest line of text at this size and spacing between characters.
float MeasureTextSpacing(const char* text, float fontSize, float spacing);

// Where a world-space point lands on screen through the camera (the inverse of
// GetScreenToWorld2D).
Vector2 GetWorldToScreen2D(Vector2 position, Camera2D camera);

// A rectangle or a size in whole pixels.
struct PixelRect {
    int x;
    int y;
    int width;
    int height;
};

// Where the game's picture lies in a drawable of outputWidth x outputHeight pixels: as large as
// fits with its shape kept, centred, with black bars on the two sides left over.
PixelRect FitPicture(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight);

// A pointer at a point of the window (in the window's own units, which on a HiDPI screen are
// not its pixels) to the picture's coordinates. A point on a bar lands outside the picture.
Vector2 WindowPointToPicture(Vector2 point, int windowWidth, int windowHeight, int outputWidth,
                             int outputHeight, int pictureWidth, int pictureHeight);

// The size a window opens at: the picture's own when that and the window's frame fit the
// screen's usable area, otherwise the largest size of the same shape that does.
PixelRect FitWindowSize(int pictureWidth, int pictureHeight, int usableWidth, int usableHeight,
                        int frameWidth, int frameHeight);
