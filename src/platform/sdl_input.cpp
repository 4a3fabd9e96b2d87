// The SDL layer's input: every event since the last frame collected once per frame into the
// keys pressed, the mouse buttons and the pointer the coming frame reads.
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
};

bool sdlQuitRequested = false;
static std::vector<int> keysPressed;  // since the last poll
static MouseButtonState mouseButtons[MOUSE_BUTTONS];
static Vector2 mousePosition = {0.0f, 0.0f};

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
            return 258;
        case SDL_SCANCODE_BACKSPACE:
            return 259;
        case SDL_SCANCODE_RIGHT:
            return 262;
        case SDL_SCANCODE_LEFT:
            return 263;
        case SDL_SCANCODE_DOWN:
            return 264;
        case SDL_SCANCODE_UP:
            return 265;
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

// Collects every event since the last poll into the input of the coming frame. A press whose
// release arrives in the same poll is held back: the frame sees it pressed and down, the next
// frame sees it released, so even the quickest click reaches the game.
void SdlPollInput() {
    keysPressed.clear();
    for (MouseButtonState& button : mouseButtons) {
        button.pressed = false;
        button.released = false;
        if (button.releaseNextPoll) {
            button.releaseNextPoll = false;
            button.down = false;
            button.released = true;
        }
    }

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                sdlQuitRequested = true;
                break;
            case SDL_KEYDOWN:
                if (!event.key.repeat) {
                    const int key = KeyFromScancode(event.key.keysym.scancode);
                    if (key != KEY_NULL) keysPressed.push_back(key);
                }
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
            case SDL_MOUSEMOTION:
                mousePosition = SdlWindowPointToPicture(event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN: {
                const int index = ButtonFromSdl(event.button.button);
                mousePosition = SdlWindowPointToPicture(event.button.x, event.button.y);
                if (index < 0) break;
                MouseButtonState& button = mouseButtons[index];
                if (!button.down) button.pressed = true;
                button.down = true;
                button.releaseNextPoll = false;
                break;
            }
            case SDL_MOUSEBUTTONUP: {
                const int index = ButtonFromSdl(event.button.button);
                mousePosition = SdlWindowPointToPicture(event.button.x, event.button.y);
                if (index < 0) break;
                MouseButtonState& button = mouseButtons[index];
                if (!button.down) break;
                if (button.pressed) {
                    button.releaseNextPoll = true;
                } else {
                    button.down = false;
                    button.released = true;
                }
                break;
            }
            default:
                break;
        }
    }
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
    return MouseButton(button) != nullptr && MouseButton(button)->pressed;
}
bool IsMouseButtonDown(int button) { return MouseButton(button) != nullptr && MouseButton(button)->down; }
bool IsMouseButtonReleased(int button) {
    return MouseButton(button) != nullptr && MouseButton(button)->released;
}
Vector2 GetMousePosition() { return mousePosition; }

void SdlReadMousePosition() {
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    mousePosition = SdlWindowPointToPicture(x, y);
}

void SdlResetInput() {
    sdlQuitRequested = false;
    keysPressed.clear();
    for (MouseButtonState& button : mouseButtons) button = MouseButtonState{};
}
