// The SDL layer's input: every event since the last frame collected once per frame into the
// keys pressed, the mouse buttons and the pointer the coming frame reads. The keyboard's arrows,
// Tab and click key and any game controller move that same pointer and press that same button.
#include <algorithm>

#include "sdl_internal.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

static constexpr int MOUSE_BUTTONS = 3;

struct MouseButtonState {
    bool down = false;
    bool pressed = false;
    bool released = false;
    bool releaseNextPoll = false;  // a click that came and went within one poll
    int holders = 0;               // PointerSource bits
    bool spent = false;            // this press opened something: seen as up until let go
};

// Directions held on the keyboard's arrows and on the D-pads, and for how long.
struct HeldDirections {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
};

bool sdlQuitRequested = false;
static std::vector<int> keysPressed;  // since the last poll
static MouseButtonState mouseButtons[MOUSE_BUTTONS];
static Vector2 mousePosition = {0.0f, 0.0f};

static int clickKey = KEY_NULL;
static bool pointerByGame = false;
static bool arrowsForMenu = false;
// Where the system's mouse rested when the game last put its pointer somewhere: a motion
// reported at that same spot (as a window that opens under the mouse reports) is no move.
static Vector2 mouseAtPut = {-1.0f, -1.0f};
static HeldDirections arrowsHeld;
static HeldDirections padHeld;
static float heldSeconds = 0.0f;
static float stickSeconds = 0.0f;
static std::vector<SDL_GameController*> controllers;

// ---------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------

static int KeyFromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'A' + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return KEY_F1 + (code - SDL_SCANCODE_F1);
    switch (code) {
        case SDL_SCANCODE_0:
            return '0';
        case SDL_SCANCODE_SPACE:
            return KEY_SPACE;
        case SDL_SCANCODE_MINUS:
            return KEY_MINUS;
        case SDL_SCANCODE_EQUALS:  // the key with + on it
            return KEY_EQUAL;
        case SDL_SCANCODE_KP_MINUS:
            return KEY_KP_SUBTRACT;
        case SDL_SCANCODE_KP_PLUS:
            return KEY_KP_ADD;
        case SDL_SCANCODE_ESCAPE:
            return KEY_ESCAPE;
        case SDL_SCANCODE_RETURN:
            return KEY_ENTER;
        case SDL_SCANCODE_TAB:
            return KEY_TAB;
        case SDL_SCANCODE_BACKSPACE:
            return 259;
        case SDL_SCANCODE_RIGHT:
            return KEY_RIGHT;
        case SDL_SCANCODE_LEFT:
            return KEY_LEFT;
        case SDL_SCANCODE_DOWN:
            return KEY_DOWN;
        case SDL_SCANCODE_UP:
            return KEY_UP;
        default:
            return KEY_NULL;
    }
}

static int ButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MOUSE_BUTTON_LEFT;
        case SDL_BUTTON_RIGHT:
            return MOUSE_BUTTON_RIGHT;
        case SDL_BUTTON_MIDDLE:
            return MOUSE_BUTTON_MIDDLE;
        default:
            return -1;
    }
}

static int PadButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PAD_SOUTH;
        case SDL_CONTROLLER_BUTTON_B:
            return PAD_EAST;
        case SDL_CONTROLLER_BUTTON_X:
            return PAD_WEST;
        case SDL_CONTROLLER_BUTTON_Y:
            return PAD_NORTH;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PAD_BACK;
        case SDL_CONTROLLER_BUTTON_START:
            return PAD_START;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PAD_LEFT_SHOULDER;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PAD_RIGHT_SHOULDER;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PAD_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PAD_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PAD_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PAD_RIGHT;
        default:
            return -1;
    }
}

// A source takes hold of a button; it goes down with the first one.
static void PressButton(MouseButtonState& button, int source) {
    if (button.holders == 0 && !button.down) {
        button.pressed = true;
        button.spent = false;
    }
    button.down = true;
    button.releaseNextPoll = false;
    button.holders |= source;
}

// A source lets go; the button comes up with the last one. A release in the poll of its press
// waits for the next poll, so the frame sees the press.
static void ReleaseButton(MouseButtonState& button, int source) {
    if ((button.holders & source) == 0) return;
    button.holders &= ~source;
    if (button.holders != 0) return;
    if (button.pressed) {
        button.releaseNextPoll = true;
    } else {
        button.down = false;
        button.released = true;
    }
}

// The system's pointer shows while the mouse is in use, the game's while keys or a gamepad are.
static void UsePointerByGame(bool byGame) {
    if (byGame == pointerByGame) return;
    pointerByGame = byGame;
    SDL_ShowCursor(byGame ? SDL_DISABLE : SDL_ENABLE);
}

static void MovePointerTo(Vector2 to) {
    mousePosition = to;
    UsePointerByGame(true);
}

static void JumpToClickable(int direction) {
    Vector2 to{};
    if (StepToClickable(mousePosition, direction, &to)) MovePointerTo(to);
}

static void StepOnce(int dx, int dy) {
    MovePointerTo(StepPointer(mousePosition, dx, dy, sdlScreenWidth, sdlScreenHeight));
}

static void SetHeld(HeldDirections& held, int dx, int dy, bool down) {
    if (dx < 0) held.left = down;
    if (dx > 0) held.right = down;
    if (dy < 0) held.up = down;
    if (dy > 0) held.down = down;
}

// Arrows: a step for each press, a glide while held.
static bool ArrowDirection(int key, int* dx, int* dy) {
    *dx = (key == KEY_RIGHT) - (key == KEY_LEFT);
    *dy = (key == KEY_DOWN) - (key == KEY_UP);
    return *dx != 0 || *dy != 0;
}

static void HandleKey(const SDL_KeyboardEvent& event, bool down) {
    const int key = KeyFromScancode(event.keysym.scancode);
    if (key == KEY_NULL) return;
    int dx = 0;
    int dy = 0;
    if (ArrowDirection(key, &dx, &dy)) SetHeld(arrowsHeld, dx, dy, down);
    if (key == clickKey && clickKey != KEY_NULL) {
        if (down && !event.repeat) {
            PressButton(mouseButtons[MOUSE_BUTTON_LEFT], SOURCE_KEY);
            UsePointerByGame(true);
        } else if (!down) {
            ReleaseButton(mouseButtons[MOUSE_BUTTON_LEFT], SOURCE_KEY);
        }
    }
    if (!down || event.repeat) return;
    keysPressed.push_back(key);
    if (key == KEY_TAB) JumpToClickable((event.keysym.mod & KMOD_SHIFT) ? -1 : 1);
    if ((dx != 0 || dy != 0) && !arrowsForMenu) StepOnce(dx, dy);
}

static void HandlePadButton(int button, bool down) {
    const PadMapping mapping = PadButtonMapping(button);
    if (mapping.action == PadAction::STEP) SetHeld(padHeld, mapping.dx, mapping.dy, down);
    if (mapping.action == PadAction::CLICK) {
        if (down) {
            PressButton(mouseButtons[MOUSE_BUTTON_LEFT], SOURCE_PAD);
            UsePointerByGame(true);
        } else {
            ReleaseButton(mouseButtons[MOUSE_BUTTON_LEFT], SOURCE_PAD);
        }
    }
    if (!down) return;
    switch (mapping.action) {
        case PadAction::KEY:
            keysPressed.push_back(mapping.key);
            break;
        case PadAction::NEXT:
            JumpToClickable(1);
            break;
        case PadAction::PREVIOUS:
            JumpToClickable(-1);
            break;
        case PadAction::STEP:
            if (arrowsForMenu) {
                keysPressed.push_back(mapping.key);
            } else {
                StepOnce(mapping.dx, mapping.dy);
            }
            break;
        default:
            break;
    }
}

// A controller plugged in is opened at once; one pulled out lets go of all it held.
static void OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    if (std::find(controllers.begin(), controllers.end(), controller) == controllers.end())
        controllers.push_back(controller);
}

static void CloseController(SDL_JoystickID id) {
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(id);
    if (controller == nullptr) return;
    controllers.erase(std::remove(controllers.begin(), controllers.end(), controller), controllers.end());
    SDL_GameControllerClose(controller);
    ReleaseButton(mouseButtons[MOUSE_BUTTON_LEFT], SOURCE_PAD);
    padHeld = HeldDirections{};
}

// The most tilted left stick of all the controllers, -1 to 1 each way.
static void ReadStick(float* x, float* y) {
    *x = 0.0f;
    *y = 0.0f;
    for (SDL_GameController* controller : controllers) {
        const float cx = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
        const float cy = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
        if (cx * cx + cy * cy > *x * *x + *y * *y) {
            *x = Clamp(cx, -1.0f, 1.0f);
            *y = Clamp(cy, -1.0f, 1.0f);
        }
    }
}

// Held directions and the stick move the pointer by what one frame's time carries it; a
// pointer that nothing drives stays exactly where it is.
static void GlideHeldPointer() {
    const float frame = GetFrameTime();
    const int steer = arrowsForMenu ? 0 : 1;  // held for a menu, they glide nothing
    const int dx = steer * ((arrowsHeld.right || padHeld.right) - (arrowsHeld.left || padHeld.left));
    const int dy = steer * ((arrowsHeld.down || padHeld.down) - (arrowsHeld.up || padHeld.up));
    heldSeconds = (dx != 0 || dy != 0) ? heldSeconds + frame : 0.0f;
    PointerDrive drive{dx, dy, heldSeconds, 0.0f, 0.0f, stickSeconds};
    ReadStick(&drive.stickX, &drive.stickY);
    stickSeconds = StickTilted(drive.stickX, drive.stickY) ? stickSeconds + frame : 0.0f;
    drive.stickSeconds = stickSeconds;
    const Vector2 moved = GlidePointer(mousePosition, drive, frame, sdlScreenWidth, sdlScreenHeight);
    if (!Vector2Equals(moved, mousePosition)) MovePointerTo(moved);
}

// Collects every event since the last poll into the input of the coming frame. A press whose
// release arrives in the same poll is held back: the frame sees it pressed and down, the next
// frame sees it released, so even the quickest click reaches the game.
void SdlPollInput() {
    EndClickableFrame();
    keysPressed.clear();
    for (MouseButtonState& button : mouseButtons) {
        // A spent press stays spent through the frame that sees it let go.
        if (!button.down) button.spent = false;
        button.pressed = false;
        button.released = false;
        if (button.releaseNextPoll) {
            button.releaseNextPoll = false;
            button.down = false;
            button.released = true;
        }
    }

    if (SdlTakeInterrupt()) sdlQuitRequested = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                sdlQuitRequested = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                HandleKey(event.key, event.type == SDL_KEYDOWN);
                break;
            case SDL_WINDOWEVENT:
                SdlHearWindowEvent(event.window.event);
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The same pointer lands elsewhere in a picture that was scaled anew.
                        SdlReadMousePosition();
                        SdlRedrawNextFrame();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        SdlRedrawNextFrame();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                SdlRedrawNextFrame();
                break;
            case SDL_MOUSEMOTION: {
                const Vector2 at = SdlWindowPointToPicture(event.motion.x, event.motion.y);
                if (pointerByGame && Vector2Equals(at, mouseAtPut)) break;
                mousePosition = at;
                UsePointerByGame(false);
                break;
            }
            case SDL_MOUSEBUTTONDOWN: {
                const int index = ButtonFromSdl(event.button.button);
                mousePosition = SdlWindowPointToPicture(event.button.x, event.button.y);
                UsePointerByGame(false);
                if (index < 0) break;
                PressButton(mouseButtons[index], SOURCE_MOUSE);
                break;
            }
            case SDL_MOUSEBUTTONUP: {
                const int index = ButtonFromSdl(event.button.button);
                mousePosition = SdlWindowPointToPicture(event.button.x, event.button.y);
                if (index < 0) break;
                ReleaseButton(mouseButtons[index], SOURCE_MOUSE);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                OpenController(event.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                CloseController(event.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                const int button = PadButtonFromSdl(event.cbutton.button);
                if (button >= 0) HandlePadButton(button, event.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            default:
                break;
        }
    }
    GlideHeldPointer();
}

bool IsKeyPressed(int key) {
    for (int pressed : keysPressed) {
        if (pressed == key) return true;
    }
    return false;
}

static const MouseButtonState* MouseButton(int button) {
    return (button >= 0 && button < MOUSE_BUTTONS) ? &mouseButtons[button] : nullptr;
}

bool IsMouseButtonPressed(int button) {
    const MouseButtonState* state = MouseButton(button);
    return state != nullptr && state->pressed && !state->spent;
}
bool IsMouseButtonDown(int button) {
    const MouseButtonState* state = MouseButton(button);
    return state != nullptr && state->down && !state->spent;
}
bool IsMouseButtonReleased(int button) {
    const MouseButtonState* state = MouseButton(button);
    return state != nullptr && state->released && !state->spent;
}
void SpendPress() {
    MouseButtonState& left = mouseButtons[MOUSE_BUTTON_LEFT];
    if (left.down || left.released) left.spent = true;
}
Vector2 GetMousePosition() { return mousePosition; }

void SetClickKey(int key) { clickKey = key; }
bool IsPointerDrawnByGame() { return pointerByGame; }
void PutPointerOn(Rectangle rect) {
    int x = 0;
    int y = 0;
    int windowX = 0;
    int windowY = 0;
    SDL_GetGlobalMouseState(&x, &y);
    if (sdlWindow != nullptr) SDL_GetWindowPosition(sdlWindow, &windowX, &windowY);
    mouseAtPut = SdlWindowPointToPicture(x - windowX, y - windowY);
    MovePointerTo(FocusClickable(rect));
}
void SetArrowsForMenu(bool forMenu) { arrowsForMenu = forMenu; }

// A pointer that keys or a gamepad put somewhere stays there; the system's is elsewhere.
void SdlReadMousePosition() {
    if (pointerByGame) return;
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    mousePosition = SdlWindowPointToPicture(x, y);
}

void SdlResetInput() {
    sdlQuitRequested = false;
    keysPressed.clear();
    for (MouseButtonState& button : mouseButtons) button = MouseButtonState{};
    clickKey = KEY_NULL;
    pointerByGame = false;
    arrowsForMenu = false;
    arrowsHeld = padHeld = HeldDirections{};
    heldSeconds = stickSeconds = 0.0f;
    controllers.clear();  // SDL_Quit closed them
    ForgetClickables();
}
