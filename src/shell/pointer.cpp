// The game's own pointer: a white arrow outlined in black, large enough to stand out from the
// yellow hover label that shows at its tip, its tip on the pointer's point. It shows only while keys or a
// gamepad move the pointer; the mouse has the system's own.
#include "pointer.h"

#include <cstring>

#include "platform/platform.h"

static constexpr int PIXEL_SIZE = 3;  // screen pixels per pixel of the drawing below
static constexpr Color OUTLINE = BLACK;
static constexpr Color FILL = WHITE;

// 'X' outline, '.' fill, ' ' nothing; the tip is the top-left pixel.
static const char* const ARROW[] = {
    "X          ",  //
    "XX         ",  //
    "X.X        ",  //
    "X..X       ",  //
    "X...X      ",  //
    "X....X     ",  //
    "X.....X    ",  //
    "X......X   ",  //
    "X.......X  ",  //
    "X........X ",  //
    "X.....XXXXX",  //
    "X..X..X    ",  //
    "X.X X..X   ",  //
    "XX  X..X   ",  //
    "X    X..X  ",  //
    "     X..X  ",  //
    "      XX   ",  //
};

static constexpr int ARROW_COLUMNS = 11;  // the drawing's widest row, "X.....XXXXX"

int PointerLabelShift() { return IsPointerDrawnByGame() ? ARROW_COLUMNS * PIXEL_SIZE : 0; }

void DrawGamePointer() {
    if (!IsPointerDrawnByGame()) return;
    const Vector2 pointer = GetMousePosition();
    const int left = static_cast<int>(pointer.x);
    const int top = static_cast<int>(pointer.y);
    // Each run of one colour in a row is one rectangle.
    int y = top;
    for (const char* row : ARROW) {
        const int length = static_cast<int>(std::strlen(row));
        for (int start = 0; start < length;) {
            int end = start + 1;
            while (end < length && row[end] == row[start]) ++end;
            if (row[start] != ' ')
                DrawRectangle(left + start * PIXEL_SIZE, y, (end - start) * PIXEL_SIZE, PIXEL_SIZE,
                              row[start] == 'X' ? OUTLINE : FILL);
            start = end;
        }
        y += PIXEL_SIZE;
    }
}
