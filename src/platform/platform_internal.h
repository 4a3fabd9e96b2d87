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
