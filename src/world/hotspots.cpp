// Hotspots and the drawing conventions every screen shares: the press-edge hotspot test, the
// two hover labels (each also said as the pointer arrives on its hotspot, and kept whole inside
// the window), whole-texture drawing and the text style.
#include <algorithm>

#include "platform/platform.h"
#include "shell/game.h"
#include "shell/pointer.h"
#include "shell/speech.h"
#include "world.h"

static constexpr int LABEL_FONT_SIZE = 24;
static constexpr float TEXT_FONT_SIZE = 24.0f;
static constexpr float TEXT_SPACING = 0.5f;
static constexpr float SCENE_LABEL_SPACING = 0.5f;
static constexpr Vector2 MOUSE_POINT = {0.0f, 0.0f};  // the point that stands for the mouse

int HotspotState(Rectangle rect, Vector2 p) {
    // (0, 0) means "wherever the mouse is", in raw screen pixels.
    if (Vector2Equals(p, MOUSE_POINT)) p = GetMousePosition();
    // Whatever is tested for a click can be reached by Tab and the gamepad too.
    MarkClickable(rect);
    // Left and top edges are inside, right and bottom edges outside.
    if (!CheckCollisionPointRec(p, rect)) return HOTSPOT_IDLE;
    // Only the frame of the press counts as a click.
    if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) return HOTSPOT_CLICKED;
    // Over it, not pressed: a hover.
    return HOTSPOT_HOVER;
}

// A label whose box would cross the window's right or bottom edge (given in the label's own
// space) moves left or up just enough to end at it; one that fits stays where it is.
static Vector2 KeptInside(Vector2 at, int width, Vector2 edge) {
    return {std::min(at.x, edge.x - static_cast<float>(width)),
            std::min(at.y, edge.y - static_cast<float>(LABEL_FONT_SIZE))};
}

// Both labels start right of the game's own arrow when it is drawn, so both stay whole.
void DrawHoverLabel(const char* text) {
    SayPointerOn(text);
    const Vector2 mouse = GetMousePosition();
    const int width = MeasureText(text, LABEL_FONT_SIZE);
    const Vector2 edge = {static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight())};
    const Vector2 at = KeptInside(Vector2{static_cast<float>(static_cast<int>(mouse.x) + PointerLabelShift()),
                                          static_cast<float>(static_cast<int>(mouse.y))},
                                  width, edge);
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    DrawRectangle(x, y, width, LABEL_FONT_SIZE, YELLOW);
    DrawText(text, x, y, LABEL_FONT_SIZE, BLACK);
}

// The box is measured at the default spacing but the text drawn tighter, so the yellow runs on
// past the last letter.
// The world is seen at zoom 1, so the shift in screen pixels is the same in the world.
void DrawSceneLabel(const char* text, Vector2 worldMouse) {
    SayPointerOn(text);
    const int width = MeasureText(text, LABEL_FONT_SIZE);
    const Vector2 edge = GetScreenToWorld2D(
        Vector2{static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight())}, worldCamera);
    const Vector2 at = KeptInside(Vector2{worldMouse.x + PointerLabelShift(), worldMouse.y}, width, edge);
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    DrawRectangle(x, y, width, LABEL_FONT_SIZE, YELLOW);
    DrawTextPro(GetFontDefault(), text, at, Vector2{0.0f, 0.0f}, 0.0f, LABEL_FONT_SIZE, SCENE_LABEL_SPACING,
                BLACK);
}

void DrawTextureWhole(Texture2D texture, Rectangle dest) {
    const Rectangle source = {0.0f, 0.0f, static_cast<float>(texture.width),
                              static_cast<float>(texture.height)};
    DrawTexturePro(texture, source, dest, Vector2{0.0f, 0.0f}, 0.0f, WHITE);
}

void DrawGameText(const char* text, Vector2 position, Color tint) {
    DrawTextPro(GetFontDefault(), text, position, Vector2{0.0f, 0.0f}, 0.0f, TEXT_FONT_SIZE, TEXT_SPACING,
                tint);
}

Rectangle WholeWindow() {
    return Rectangle{0.0f, 0.0f, static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight())};
}
