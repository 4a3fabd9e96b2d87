// Pieces shared by the SDL layer and the test fake: the pixel font, the camera transform and
// the button logic. Game code never includes this.
#pragma once

#include <string_view>

#include "platform.h"

// One glyph of the built-in font: up to 10 rows of up to 8 pixels, bit 0 the leftmost pixel.
struct FontGlyph {
    int width;               // advance in pixels at size 10, without the spacing
    unsigned char rows[10];  // row 0 is the top
};

inline constexpr int FONT_BASE_SIZE = 10;
inline constexpr int FONT_LINE_GAP = 2;  // extra pixels between lines at size 10

// The font's glyphs: printable ASCII (32..126, in that order) and the letters of Czech.
inline constexpr int FONT_GLYPH_COUNT = 95 + 30;

// The glyph of a character (a Unicode code point); one the font has no drawing of draws as '?'.
const FontGlyph& GetFontGlyph(char32_t c);
// Whether the font has a drawing of the character's own.
bool HasFontGlyph(char32_t c);
// The glyph's place in the font, 0 to FONT_GLYPH_COUNT - 1 (a cell in a texture of them all).
int FontGlyphIndex(char32_t c);
const FontGlyph& FontGlyphAt(int index);

// What a byte that starts no UTF-8 character reads as (and so draws as '?').
inline constexpr char32_t NOT_A_CHARACTER = 0xFFFD;
// The character of UTF-8 text that starts at byte `at`, moving `at` past it. A byte that starts
// no valid character is read alone, as NOT_A_CHARACTER. ASCII is one byte, one character.
char32_t NextTextChar(std::string_view text, size_t& at);

// Width of the widest line of text at this size and spacing between characters.
float MeasureTextSpacing(const char* text, float fontSize, float spacing);

// Where a world-space point lands on screen through the camera (the inverse of
// GetScreenToWorld2D).
Vector2 GetWorldToScreen2D(Vector2 position, Camera2D camera);
// The screen rectangle that holds a world-space rectangle seen through the camera.
Rectangle RectToScreen(Rectangle rect, Camera2D camera);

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

// ---------------------------------------------------------------------------------------------
// The pointer that keys and gamepads move (pointer.cpp); each backend feeds it its devices
// ---------------------------------------------------------------------------------------------

// Who holds the left button: it is down while any of them holds it.
enum PointerSource {
    SOURCE_MOUSE = 1,
    SOURCE_KEY = 2,  // the click key (Return, once the game has named it)
    SOURCE_PAD = 4,  // a gamepad's south button
};

// A gamepad's buttons, named as both backends report them.
enum PadButton {
    PAD_SOUTH,
    PAD_EAST,
    PAD_WEST,
    PAD_NORTH,
    PAD_BACK,
    PAD_START,
    PAD_LEFT_SHOULDER,
    PAD_RIGHT_SHOULDER,
    PAD_UP,
    PAD_DOWN,
    PAD_LEFT,
    PAD_RIGHT,
    PAD_BUTTONS
};

// What a gamepad button does: the left mouse button, a key, a jump between clickable things,
// or a step of the pointer.
enum class PadAction { NONE, CLICK, KEY, NEXT, PREVIOUS, STEP };
struct PadMapping {
    PadAction action;
    int key;  // KEY: the key it presses; STEP: the arrow it is while a menu takes them
    int dx;   // STEP: the direction
    int dy;
};
PadMapping PadButtonMapping(int button);

// Marks the frame being drawn leaves for Tab: called once the frame is finished, before the
// input of the next one is read. Until then Tab walks the marks of the frame before.
void AddClickable(Rectangle pictureRect);
void EndClickableFrame();
int ClickableCount();
// Where Tab (direction 1) or Shift+Tab (-1) takes a pointer at `from`: the centre of the next
// or previous clickable thing in reading order from the last one jumped to, while the pointer
// rests on it and the screen marks the same things; otherwise the first (or the last). False
// when the frame marked nothing.
bool StepToClickable(Vector2 from, int direction, Vector2* to);
// The thing the pointer was put on: the next jump goes on from it while the pointer rests on
// its centre, once a finished frame has marked it.
Vector2 FocusClickable(Rectangle rect);
void ForgetClickables();

// What is holding the pointer on the move: held directions (-1, 0 or 1 each) and for how long,
// and the stick's tilt (-1 to 1 each, right and down positive) and for how long it has been
// tilted past its dead zone.
struct PointerDrive {
    int dx;
    int dy;
    float heldSeconds;
    float stickX;
    float stickY;
    float stickSeconds;
};
// One step for a press of an arrow or the D-pad, inside the picture.
Vector2 StepPointer(Vector2 pointer, int dx, int dy, int width, int height);
// Where the held directions and the stick take the pointer in a frame of `seconds`.
Vector2 GlidePointer(Vector2 pointer, const PointerDrive& drive, float seconds, int width, int height);
bool StickTilted(float x, float y);
