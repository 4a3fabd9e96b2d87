// The parts of the platform layer that do not depend on the machine: random numbers,
// geometry, the camera transform, text measuring and the button. Both backends link this.
#include <cmath>
#include <cstring>

#include "platform_internal.h"

// ---------------------------------------------------------------------------------------------
// Random numbers: xoshiro128**, seeded through splitmix64 so that any seed, 0 included, works
// ---------------------------------------------------------------------------------------------

static uint32_t rngState[4] = {0x9e3779b9u, 0x243f6a88u, 0xb7e15162u, 0x12345678u};

// k must stay between 1 and 31: a k of 0 would shift right by 32, which C++ leaves undefined for a
// 32-bit value.
static uint32_t RotateLeft(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// The result and t are both taken from word 1 before it changes, and each exclusive-or below uses
// words already updated above it, so reordering any line gives another sequence. The four words
// must not all be 0, or every later result would be 0 too.
static uint32_t NextRandom() {
    const uint32_t result = RotateLeft(rngState[1] * 5, 7) * 9;
    const uint32_t t = rngState[1] << 9;
    rngState[2] ^= rngState[0];
    rngState[3] ^= rngState[1];
    rngState[1] ^= rngState[2];
    rngState[0] ^= rngState[3];
    rngState[2] ^= t;
    rngState[3] = RotateLeft(rngState[3], 11);
    return result;
}

// Restarts the sequence: the same seed gives the same numbers again. x is advanced before it is
// mixed, so seed 0 does not put zeros through the mixing, and each word gets the low half of its
// own 64-bit mix.
void SetRandomSeed(unsigned int seed) {
    uint64_t x = seed;
    for (uint32_t& word : rngState) {
        x += 0x9e3779b97f4a7c15ull;
        uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        word = static_cast<uint32_t>(z ^ (z >> 31));
    }
}

int GetRandomValue(int min, int max) {
    if (min > max) {
        const int tmp = min;
        min = max;
        max = tmp;
    }
    // Counted in 64 bits because the full int range holds 2^32 values, which would wrap to 0 in 32
    // bits and make the remainder divide by zero. For -2 to 3 the span is 6, the remainder 0 to 5,
    // and the result -2 to 3.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int>(min + static_cast<int64_t>(NextRandom() % span));
}

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

float Clamp(float value, float min, float max) {
    // The upper bound is applied last, so it wins when the bounds are reversed: Clamp(5, 10, 0)
    // goes to 10, then to 0. A NaN fails both comparisons and comes back as it is.
    const float result = (value < min) ? min : value;
    return (result > max) ? max : result;
}

bool Vector2Equals(Vector2 p, Vector2 q) {
    const float epsilon = 0.000001f;
    // The fmax with 1 makes the tolerance absolute for small coordinates, so values near 0 can
    // still match. It grows with the larger coordinate: 0.000001 up to 1, about 0.001 at 1000.
    return std::fabs(p.x - q.x) <= epsilon * std::fmax(1.0f, std::fmax(std::fabs(p.x), std::fabs(q.x))) &&
           std::fabs(p.y - q.y) <= epsilon * std::fmax(1.0f, std::fmax(std::fabs(p.y), std::fabs(q.y)));
}

// Half-open edges let two boxes side by side share a border without both claiming a point: with x
// 10 and width 20, 10 is inside and 30 is not.
bool CheckCollisionPointRec(Vector2 point, Rectangle rec) {
    return point.x >= rec.x && point.x < rec.x + rec.width && point.y >= rec.y &&
           point.y < rec.y + rec.height;
}

bool CheckCollisionRecs(Rectangle rec1, Rectangle rec2) {
    return rec1.x < rec2.x + rec2.width && rec1.x + rec1.width > rec2.x && rec1.y < rec2.y + rec2.height &&
           rec1.y + rec1.height > rec2.y;
}

// screen = rotate((world - target) * zoom) + offset
Vector2 GetWorldToScreen2D(Vector2 position, Camera2D camera) {
    // With target (100, 50), zoom 2, no rotation and offset (400, 300), the world point (110, 50)
    // lands at (420, 300). GetScreenToWorld2D undoes these steps, so the two must change together.
    const float radians = camera.rotation * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float x = (position.x - camera.target.x) * camera.zoom;
    const float y = (position.y - camera.target.y) * camera.zoom;
    return {x * c - y * s + camera.offset.x, x * s + y * c + camera.offset.y};
}

// Only two opposite corners are transformed. A quarter turn or a negative zoom can swap their
// order, hence the minimum and the absolute differences. The result covers the whole rectangle for
// rotations in multiples of 90 degrees; at other angles it is just the box around that diagonal.
Rectangle RectToScreen(Rectangle rect, Camera2D camera) {
    const Vector2 a = GetWorldToScreen2D(Vector2{rect.x, rect.y}, camera);
    const Vector2 b = GetWorldToScreen2D(Vector2{rect.x + rect.width, rect.y + rect.height}, camera);
    return Rectangle{std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Runs the camera transform backwards: offset off, rotation by the opposite angle, zoom divided
// out, target added.
Vector2 GetScreenToWorld2D(Vector2 position, Camera2D camera) {
    const float radians = camera.rotation * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float x = position.x - camera.offset.x;
    const float y = position.y - camera.offset.y;
    // A zoom of 0 has no inverse; it counts as 1 here to keep the division finite.
    const float zoom = (camera.zoom != 0.0f) ? camera.zoom : 1.0f;
    return {(x * c + y * s) / zoom + camera.target.x, (-x * s + y * c) / zoom + camera.target.y};
}

// ---------------------------------------------------------------------------------------------
// Text measuring
// ---------------------------------------------------------------------------------------------

Font GetFontDefault() { return Font{FONT_BASE_SIZE}; }

// Gives the width of the widest line. Glyph widths scale with the font size but spacing is added
// as given, and only between characters: glyphs 5 and 6 wide at scale 2 with spacing 2 measure 11
// * 2 + 2 = 24.
float MeasureTextSpacing(const char* text, float fontSize, float spacing) {
    if (text == nullptr || text[0] == '\0') return 0.0f;
    const float scale = fontSize / FONT_BASE_SIZE;
    float widest = 0.0f;
    float lineWidth = 0.0f;
    int lineChars = 0;
    const std::string_view all(text);
    // The end of the text closes a line just as a newline does, so the last line is counted too.
    // Only NextTextChar moves at past an ordinary character; the loop ends only if it lands
    // exactly on the text's size.
    for (size_t at = 0;;) {
        if (at == all.size() || all[at] == '\n') {
            const float width = lineWidth * scale + (lineChars > 0 ? (lineChars - 1) * spacing : 0.0f);
            if (width > widest) widest = width;
            lineWidth = 0.0f;
            lineChars = 0;
            if (at == all.size()) break;
            ++at;
            continue;
        }
        lineWidth += static_cast<float>(GetFontGlyph(NextTextChar(all, at)).width);
        ++lineChars;
    }
    return widest;
}

// The raised minimum size and the whole-number spacing must match DrawText, or centred and wrapped
// text would drift from what is drawn. Size 25 scales glyphs by 2.5 but spaces them by 2.
int MeasureText(const char* text, int fontSize) {
    if (fontSize < FONT_BASE_SIZE) fontSize = FONT_BASE_SIZE;
    const int spacing = fontSize / FONT_BASE_SIZE;
    return static_cast<int>(
        MeasureTextSpacing(text, static_cast<float>(fontSize), static_cast<float>(spacing)));
}

void DrawText(const char* text, int posX, int posY, int fontSize, Color color) {
    if (fontSize < FONT_BASE_SIZE) fontSize = FONT_BASE_SIZE;
    const int spacing = fontSize / FONT_BASE_SIZE;
    DrawTextPro(GetFontDefault(), text, Vector2{static_cast<float>(posX), static_cast<float>(posY)},
                Vector2{0.0f, 0.0f}, 0.0f, static_cast<float>(fontSize), static_cast<float>(spacing), color);
}

// ---------------------------------------------------------------------------------------------
// Buttons: a flat box with a thin border and centred text, firing on release
// ---------------------------------------------------------------------------------------------

static constexpr int GUI_CONTROLS = 3;
// One more than TEXT_SIZE, the highest property number. A property numbered higher needs this
// raised, or GuiSetStyle ignores it and GuiGetStyle answers 0.
static constexpr int GUI_PROPERTIES = 17;

static int guiStyle[GUI_CONTROLS][GUI_PROPERTIES];
// Both GuiSetStyle and GuiGetStyle check this first; were the defaults loaded after a set, they
// would overwrite the value just stored.
static bool guiStyleLoaded = false;

// The look every control has until the game changes it.
static void GuiLoadDefaultStyle() {
    for (auto& control : guiStyle) {
        // Colours with a high red byte do not fit a positive int, so the cast stores their bits as
        // a negative number; ColorFromStyle goes back through uint32_t.
        control[BORDER_COLOR_NORMAL] = static_cast<int>(0x838383ffu);
        control[BASE_COLOR_NORMAL] = static_cast<int>(0xc9c9c9ffu);
        control[TEXT_COLOR_NORMAL] = static_cast<int>(0x686868ffu);
        control[BORDER_COLOR_FOCUSED] = static_cast<int>(0x5bb2d9ffu);
        control[BASE_COLOR_FOCUSED] = static_cast<int>(0xc9effeffu);
        control[TEXT_COLOR_FOCUSED] = static_cast<int>(0x6c9bbcffu);
        control[BORDER_COLOR_PRESSED] = static_cast<int>(0x0492c7ffu);
        control[BASE_COLOR_PRESSED] = static_cast<int>(0x97e8ffffu);
        control[TEXT_COLOR_PRESSED] = static_cast<int>(0x368bafffu);
        control[BORDER_WIDTH] = 1;
        control[TEXT_SIZE] = 10;
    }
    guiStyleLoaded = true;
}

void GuiSetStyle(int control, int property, int value) {
    if (!guiStyleLoaded) GuiLoadDefaultStyle();
    if (control < 0 || control >= GUI_CONTROLS || property < 0 || property >= GUI_PROPERTIES) return;
    guiStyle[control][property] = value;
    // A base property set on DEFAULT applies to every control.
    if (control == DEFAULT && property < TEXT_SIZE) {
        // This overwrites what was set on a single control before, so DEFAULT has to be styled
        // first and the exceptions after it.
        for (auto& other : guiStyle) other[property] = value;
    }
}

int GuiGetStyle(int control, int property) {
    if (!guiStyleLoaded) GuiLoadDefaultStyle();
    if (control < 0 || control >= GUI_CONTROLS || property < 0 || property >= GUI_PROPERTIES) return 0;
    // Text size is shared by all controls: whatever control is asked for, the value set on DEFAULT
    // is the one returned.
    if (property >= TEXT_SIZE) return guiStyle[DEFAULT][property];
    return guiStyle[control][property];
}

// Each cast to unsigned char keeps the lowest byte of its shift: 0x5bb2d9ff becomes 91, 178, 217,
// 255.
static Color ColorFromStyle(int value) {
    const auto v = static_cast<uint32_t>(value);
    return Color{static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                 static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
}

// Tests and draws in one call, so it has to run in every frame that shows the button. Nothing is
// remembered between frames: a release over the box fires it wherever the press began. The bounds
// are compared with the mouse directly, so they must be in picture pixels.
bool GuiButton(Rectangle bounds, const char* text) {
    enum { NORMAL, FOCUSED, PRESSED } state = NORMAL;
    bool fired = false;
    MarkClickable(bounds);
    if (CheckCollisionPointRec(GetMousePosition(), bounds)) {
        state = IsMouseButtonDown(MOUSE_BUTTON_LEFT) ? PRESSED : FOCUSED;
        if (IsMouseButtonReleased(MOUSE_BUTTON_LEFT)) fired = true;
    }

    const int border = GuiGetStyle(BUTTON, BORDER_WIDTH);
    // look is the state's border colour; the base and text colours are read at look + 1 and look +
    // 2. That relies on the property numbers running in threes: focused is 3, 4, 5.
    const int look = (state == PRESSED)   ? BORDER_COLOR_PRESSED
                     : (state == FOCUSED) ? BORDER_COLOR_FOCUSED
                                          : BORDER_COLOR_NORMAL;
    const Color borderColor = ColorFromStyle(GuiGetStyle(BUTTON, look));
    const Color baseColor = ColorFromStyle(GuiGetStyle(BUTTON, look + 1));
    const Color textColor = ColorFromStyle(GuiGetStyle(BUTTON, look + 2));

    DrawRectangleRec(bounds, borderColor);
    DrawRectangleRec(Rectangle{bounds.x + border, bounds.y + border, bounds.width - 2.0f * border,
                               bounds.height - 2.0f * border},
                     baseColor);
    if (text != nullptr && text[0] != '\0') {
        const float size = static_cast<float>(GuiGetStyle(DEFAULT, TEXT_SIZE));
        const float spacing = 1.0f;
        const float width = MeasureTextSpacing(text, size, spacing);
        // Rounded down so the pixel font starts on whole pixels: a 40 wide text in a 101 wide box
        // starts 30 in, not 30.5. Text wider than the box sticks out on both sides.
        const Vector2 position{std::floor(bounds.x + (bounds.width - width) / 2.0f),
                               std::floor(bounds.y + (bounds.height - size) / 2.0f)};
        DrawTextPro(GetFontDefault(), text, position, Vector2{0.0f, 0.0f}, 0.0f, size, spacing, textColor);
    }
    return fired;
}

// ---------------------------------------------------------------------------------------------
// The picture in a window of any size
// ---------------------------------------------------------------------------------------------

// The largest size of the picture's shape within width x height, rounded to whole pixels.
static PixelRect FitShape(int pictureWidth, int pictureHeight, int width, int height) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || width <= 0 || height <= 0) return {0, 0, 0, 0};
    // Compares width / pictureWidth with height / pictureHeight by cross-multiplying, which avoids
    // fractions; 64 bits keep the products from overflowing.
    const long long wide = static_cast<long long>(width) * pictureHeight;
    const long long tall = static_cast<long long>(height) * pictureWidth;
    if (wide <= tall) {
        // Adding half the divisor rounds to nearest: 800 x 450 in 1000 x 1000 gives 562.5, so 563.
        // As width is the tighter side here, the rounded height cannot exceed the room.
        const int fitted = static_cast<int>(
            (static_cast<long long>(width) * pictureHeight * 2 + pictureWidth) / (2LL * pictureWidth));
        return {0, 0, width, fitted};
    }
    const int fitted = static_cast<int>((static_cast<long long>(height) * pictureWidth * 2 + pictureHeight) /
                                        (2LL * pictureHeight));
    return {0, 0, fitted, height};
}

PixelRect FitPicture(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight) {
    PixelRect view = FitShape(pictureWidth, pictureHeight, outputWidth, outputHeight);
    // Splits the space left over into equal bars; an odd pixel goes to the right or bottom, so 437
    // spare rows become 218 above and 219 below.
    view.x = (outputWidth - view.width) / 2;
    view.y = (outputHeight - view.height) / 2;
    return view;
}

// Goes from window units to output pixels, which can differ on high-density screens, then takes
// off the bars and scales to the picture. Nothing is clamped, so a point on a bar comes out
// negative or past the picture's size.
Vector2 WindowPointToPicture(Vector2 point, int windowWidth, int windowHeight, int outputWidth,
                             int outputHeight, int pictureWidth, int pictureHeight) {
    const PixelRect view = FitPicture(pictureWidth, pictureHeight, outputWidth, outputHeight);
    // The view is checked as well as the window because a very thin fit can round to 0, and both
    // are divided by below.
    if (view.width <= 0 || view.height <= 0 || windowWidth <= 0 || windowHeight <= 0) return point;
    const float pixelX = point.x * static_cast<float>(outputWidth) / static_cast<float>(windowWidth);
    const float pixelY = point.y * static_cast<float>(outputHeight) / static_cast<float>(windowHeight);
    return {(pixelX - static_cast<float>(view.x)) * static_cast<float>(pictureWidth) /
                static_cast<float>(view.width),
            (pixelY - static_cast<float>(view.y)) * static_cast<float>(pictureHeight) /
                static_cast<float>(view.height)};
}

// Returns a size only; x and y stay 0. The picture is never enlarged, just shrunk when the room
// inside the frame is too small: 1280 x 720 with 1278 x 670 left becomes 1191 x 670. No room at
// all gives an empty size.
PixelRect FitWindowSize(int pictureWidth, int pictureHeight, int usableWidth, int usableHeight,
                        int frameWidth, int frameHeight) {
    const int roomWidth = usableWidth - frameWidth;
    const int roomHeight = usableHeight - frameHeight;
    if (pictureWidth <= roomWidth && pictureHeight <= roomHeight) return {0, 0, pictureWidth, pictureHeight};
    return FitShape(pictureWidth, pictureHeight, roomWidth, roomHeight);
}
