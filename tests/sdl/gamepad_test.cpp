// A gamepad through SDL's own event path: a virtual controller is plugged in while the window
// is open, its shoulder button jumps the pointer to a button the frame drew, its stick glides
// the pointer, its A holds the left button and clicks, and pulling it out lets go.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

constexpr Rectangle LEFT_BUTTON = {100, 100, 200, 60};
constexpr Rectangle RIGHT_BUTTON = {700, 100, 200, 60};
constexpr int FRAMES_TO_WAIT = 48;  // two seconds at most for SDL to report the plug

class SdlGamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = fs::current_path();
        char pattern[] = "/tmp/indebt-sdl-pad-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        fs::current_path(folder);
        // Under a bare X server the window may never get the focus SDL waits for.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        InitWindow(1280, 800, " ");
        SetTargetFPS(24);
        ASSERT_TRUE(IsWindowReady());
    }

    void TearDown() override {
        if (joystick != nullptr) SDL_JoystickClose(joystick);
        if (deviceIndex >= 0) SDL_JoystickDetachVirtual(deviceIndex);
        CloseWindow();
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    // A controller with every standard button and axis, as SDL knows game controllers.
    void PlugIn() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(deviceIndex, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(deviceIndex));
        joystick = SDL_JoystickOpen(deviceIndex);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
    }

    void Button(SDL_GameControllerButton button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0), 0) << SDL_GetError();
    }

    // One frame with the two buttons; true when one fired.
    static bool ButtonsFrame() {
        BeginDrawing();
        ClearBackground(BLACK);
        const bool left = GuiButton(LEFT_BUTTON, "Left");
        const bool right = GuiButton(RIGHT_BUTTON, "Right");
        EndDrawing();
        return left || right;
    }

    // Frames until the pointer rests at the point; false when it never gets there.
    static bool FramesUntilPointerAt(Vector2 point) {
        for (int i = 0; i < FRAMES_TO_WAIT; ++i) {
            ButtonsFrame();
            if (GetMousePosition().x == point.x && GetMousePosition().y == point.y) return true;
        }
        return false;
    }

    int deviceIndex = -1;
    SDL_Joystick* joystick = nullptr;
    fs::path previous;
    fs::path folder;
};

TEST_F(SdlGamepadTest, AVirtualControllerMovesThePointerAndClicks) {
    ButtonsFrame();
    PlugIn();
    ButtonsFrame();  // the plug reaches the game

    // The right shoulder jumps to the first button in reading order (the left one), again to
    // the next; the left shoulder goes back.
    const Vector2 leftCentre = {LEFT_BUTTON.x + LEFT_BUTTON.width / 2,
                                LEFT_BUTTON.y + LEFT_BUTTON.height / 2};
    const Vector2 rightCentre = {RIGHT_BUTTON.x + RIGHT_BUTTON.width / 2,
                                 RIGHT_BUTTON.y + RIGHT_BUTTON.height / 2};
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    ASSERT_TRUE(FramesUntilPointerAt(leftCentre));
    EXPECT_TRUE(IsPointerDrawnByGame());
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    ButtonsFrame();
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    ASSERT_TRUE(FramesUntilPointerAt(rightCentre));
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    ButtonsFrame();
    Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    ASSERT_TRUE(FramesUntilPointerAt(leftCentre));
    Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    ButtonsFrame();

    // The stick pushed right glides the pointer right, and only right.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767), 0);
    for (int i = 0; i < 6; ++i) ButtonsFrame();
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 0), 0);
    ButtonsFrame();
    const Vector2 moved = GetMousePosition();
    EXPECT_GT(moved.x, leftCentre.x + 20.0f);
    EXPECT_EQ(moved.y, leftCentre.y);
    ButtonsFrame();
    EXPECT_EQ(GetMousePosition().x, moved.x) << "a stick at rest moves nothing";

    // Moved off it, the next jump starts again from the first: the left button.
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    ASSERT_TRUE(FramesUntilPointerAt(leftCentre));
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    ButtonsFrame();

    // A held is the left button held; let go over the button, it fires.
    Button(SDL_CONTROLLER_BUTTON_A, true);
    bool pressed = false;
    for (int i = 0; i < FRAMES_TO_WAIT && !pressed; ++i) {
        ButtonsFrame();
        pressed = IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
    }
    ASSERT_TRUE(pressed);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(ButtonsFrame());
        EXPECT_TRUE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
    }
    Button(SDL_CONTROLLER_BUTTON_A, false);
    bool fired = false;
    for (int i = 0; i < FRAMES_TO_WAIT && !fired; ++i) fired = ButtonsFrame();
    EXPECT_TRUE(fired);
    EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));

    // Pulled out while A is held: the button comes up.
    Button(SDL_CONTROLLER_BUTTON_A, true);
    for (int i = 0; i < FRAMES_TO_WAIT && !IsMouseButtonDown(MOUSE_BUTTON_LEFT); ++i) ButtonsFrame();
    ASSERT_TRUE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(deviceIndex), 0);
    deviceIndex = -1;
    for (int i = 0; i < FRAMES_TO_WAIT && IsMouseButtonDown(MOUSE_BUTTON_LEFT); ++i) ButtonsFrame();
    EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
}

}  // namespace
