// The pointer that keys and gamepads move, shared by the SDL layer and the test fake: the
// clickable things the frame marked, the jump to the next or previous one in reading order,
// and how held arrows, a D-pad and a stick glide the pointer.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform_internal.h"

// Arrows and the D-pad: a step for every press, then, held past a moment, a glide that speeds
// up the longer they are held.
static constexpr float STEP_PIXELS = 8.0f;
static constexpr float GLIDE_DELAY_SECONDS = 0.25f;
static constexpr float GLIDE_START_SPEED = 240.0f;  // pixels per second
static constexpr float GLIDE_TOP_SPEED = 960.0f;
static constexpr float GLIDE_RAMP_SECONDS = 1.0f;  // from the start speed to the top one

// The stick: nothing inside the dead zone, then a speed that grows with the square of the tilt,
// so small tilts aim finely and a full tilt crosses the picture in about a second and a half.
static constexpr float STICK_DEAD_ZONE = 0.25f;
static constexpr float STICK_TOP_SPEED = 900.0f;
static constexpr float STICK_RAMP_SECONDS = 0.3f;     // a full tilt starts at half speed
static constexpr float LONGEST_FRAME_SECONDS = 0.1f;  // a stalled frame must not fling the pointer

static std::vector<Rectangle> clickables;  // of the frame being drawn, in picture pixels
static std::vector<Rectangle> lastFrameClickables;
static int focusIndex = -1;               // the clickable the last jump went to, in reading order
static std::vector<Rectangle> focusList;  // the clickables it was one of
static Vector2 focusPoint = {-1.0f, -1.0f};
static bool focusPending = false;  // put on a thing not yet found among a finished frame's marks
static Rectangle pendingRect = {0.0f, 0.0f, 0.0f, 0.0f};

// ---------------------------------------------------------------------------------------------
// Clickable things in reading order
// ---------------------------------------------------------------------------------------------

static Vector2 CentreOf(Rectangle r) { return {r.x + r.width / 2.0f, r.y + r.height / 2.0f}; }

// Top to bottom, then left to right, by their centres.
static bool ReadsBefore(Vector2 a, Vector2 b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

void AddClickable(Rectangle pictureRect) { clickables.push_back(pictureRect); }

void EndClickableFrame() {
    lastFrameClickables.swap(clickables);
    clickables.clear();
    std::stable_sort(lastFrameClickables.begin(), lastFrameClickables.end(),
                     [](Rectangle a, Rectangle b) { return ReadsBefore(CentreOf(a), CentreOf(b)); });
}

int ClickableCount() { return static_cast<int>(lastFrameClickables.size()); }

static bool SameRect(Rectangle a, Rectangle b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

static bool SameClickables(const std::vector<Rectangle>& a, const std::vector<Rectangle>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameRect);
}

Vector2 FocusClickable(Rectangle rect) {
    focusIndex = -1;
    focusPending = true;
    pendingRect = rect;
    focusPoint = CentreOf(rect);
    return focusPoint;
}

// A thing the pointer was put on, found among the last frame's marks while the pointer rests
// on it, is where the next jump goes on from.
static void SettlePendingFocus(Vector2 from) {
    if (!focusPending) return;
    focusPending = false;
    if (!Vector2Equals(from, focusPoint)) return;
    for (int i = 0; i < ClickableCount(); ++i) {
        if (!SameRect(lastFrameClickables[static_cast<size_t>(i)], pendingRect)) continue;
        focusIndex = i;
        focusList = lastFrameClickables;
        return;
    }
}

bool StepToClickable(Vector2 from, int direction, Vector2* to) {
    const int count = ClickableCount();
    if (count == 0) return false;
    SettlePendingFocus(from);
    // On the same screen, from the thing the last jump went to while the pointer stays on it:
    // the one beside it. Anywhere else (a new screen, a pointer moved since): the first, or
    // going back the last, so the same keys always lead to the same place.
    int next = direction > 0 ? 0 : count - 1;
    if (focusIndex >= 0 && Vector2Equals(from, focusPoint) && SameClickables(lastFrameClickables, focusList))
        next = (focusIndex + direction + count) % count;
    focusIndex = next;
    focusList = lastFrameClickables;
    focusPoint = CentreOf(lastFrameClickables[next]);
    *to = focusPoint;
    return true;
}

void ForgetClickables() {
    clickables.clear();
    lastFrameClickables.clear();
    focusIndex = -1;
    focusList.clear();
    focusPoint = {-1.0f, -1.0f};
    focusPending = false;
}

// ---------------------------------------------------------------------------------------------
// Gliding
// ---------------------------------------------------------------------------------------------

Vector2 StepPointer(Vector2 pointer, int dx, int dy, int width, int height) {
    return {Clamp(pointer.x + dx * STEP_PIXELS, 0.0f, width - 1.0f),
            Clamp(pointer.y + dy * STEP_PIXELS, 0.0f, height - 1.0f)};
}

Vector2 GlidePointer(Vector2 pointer, const PointerDrive& drive, float seconds, int width, int height) {
    seconds = Clamp(seconds, 0.0f, LONGEST_FRAME_SECONDS);
    float vx = 0.0f;
    float vy = 0.0f;

    // Held directions, once held long enough to glide.
    if ((drive.dx != 0 || drive.dy != 0) && drive.heldSeconds > GLIDE_DELAY_SECONDS) {
        const float ramp = std::min(1.0f, (drive.heldSeconds - GLIDE_DELAY_SECONDS) / GLIDE_RAMP_SECONDS);
        const float speed = GLIDE_START_SPEED + (GLIDE_TOP_SPEED - GLIDE_START_SPEED) * ramp;
        vx += drive.dx * speed;
        vy += drive.dy * speed;
    }

    // The stick, past its dead zone, rescaled so the speed starts from nothing at its edge.
    const float tilt = std::min(1.0f, std::hypot(drive.stickX, drive.stickY));
    if (tilt > STICK_DEAD_ZONE) {
        const float past = (tilt - STICK_DEAD_ZONE) / (1.0f - STICK_DEAD_ZONE);
        const float ramp = 0.5f + 0.5f * std::min(1.0f, drive.stickSeconds / STICK_RAMP_SECONDS);
        const float speed = STICK_TOP_SPEED * past * past * ramp;
        vx += drive.stickX / tilt * speed;
        vy += drive.stickY / tilt * speed;
    }

    if (vx == 0.0f && vy == 0.0f) return pointer;
    return {Clamp(pointer.x + vx * seconds, 0.0f, width - 1.0f),
            Clamp(pointer.y + vy * seconds, 0.0f, height - 1.0f)};
}

bool StickTilted(float x, float y) { return std::hypot(x, y) > STICK_DEAD_ZONE; }

// ---------------------------------------------------------------------------------------------
// The gamepad's buttons
// ---------------------------------------------------------------------------------------------

static constexpr PadMapping PAD_MAPPINGS[PAD_BUTTONS] = {
    {PadAction::CLICK, KEY_NULL, 0, 0},     // south (A)
    {PadAction::KEY, KEY_ESCAPE, 0, 0},     // east (B): the game's menu, as Esc
    {PadAction::NONE, KEY_NULL, 0, 0},      // west
    {PadAction::KEY, KEY_M, 0, 0},          // north (Y): the sound on and off
    {PadAction::KEY, KEY_F2, 0, 0},         // back: quick save
    {PadAction::KEY, KEY_SPACE, 0, 0},      // start: on past the call
    {PadAction::PREVIOUS, KEY_NULL, 0, 0},  // left shoulder
    {PadAction::NEXT, KEY_NULL, 0, 0},      // right shoulder
    {PadAction::STEP, KEY_UP, 0, -1},       // D-pad up
    {PadAction::STEP, KEY_DOWN, 0, 1},      // D-pad down
    {PadAction::STEP, KEY_LEFT, -1, 0},     // D-pad left
    {PadAction::STEP, KEY_RIGHT, 1, 0},     // D-pad right
};

PadMapping PadButtonMapping(int button) {
    if (button < 0 || button >= PAD_BUTTONS) return {PadAction::NONE, KEY_NULL, 0, 0};
    return PAD_MAPPINGS[button];
}
