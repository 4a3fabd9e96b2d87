// Hotspots and the drawing conventions every screen shares: the press-edge hotspot test, the
// two hover labels (each also said as the pointer arrives on its hotspot), whole-texture
// drawing and the text style.
#include "platform/platform.h"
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

// Both labels start right of the game's own arrow when it is drawn, so both stay whole.
void DrawHoverLabel(const char* text) {
    SayPointerOn(text);
    const Vector2 mouse = GetMousePosition();
    const int x = static_cast<int>(mouse.x) + PointerLabelShift();
    const int y = static_cast<int>(mouse.y);
    DrawRectangle(x, y, MeasureText(text, LABEL_FONT_SIZE), LABEL_FONT_SIZE, YELLOW);
    DrawText(text, x, y, LABEL_FONT_SIZE, BLACK);
}

// The box is measured at the default spacing but the text drawn tighter, so the yellow runs on
// past the last letter.
// The world is seen at zoom 1, so the shift in screen pixels is the same in the world.
void DrawSceneLabel(const char* text, Vector2 worldMouse) {
    SayPointerOn(text);
    const Vector2 at = {worldMouse.x + PointerLabelShift(), worldMouse.y};
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    DrawRectangle(x, y, MeasureText(text, LABEL_FONT_SIZE), LABEL_FONT_SIZE, YELLOW);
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
