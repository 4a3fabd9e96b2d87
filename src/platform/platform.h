// The one boundary between the game and the machine: window, input, drawing, text, audio,
// buttons, random numbers and small geometry helpers. Game code includes this header and
// nothing else of the platform. Two implementations stand behind it: the SDL2 one that
// players run, and a scripted fake that the tests drive frame by frame.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Plain types
// ---------------------------------------------------------------------------------------------

struct Vector2 {
    float x;
    float y;
};

struct Rectangle {
    float x;
    float y;
    float width;
    float height;
};

struct Color {
    unsigned char r;
    unsigned char g;
    unsigned char b;
    unsigned char a;
};

// A loaded picture. id 0 is the empty texture left by a file that could not be loaded.
struct Texture2D {
    unsigned int id;
    int width;
    int height;
};

// A loaded sound effect. id 0 is the empty sound: it plays nothing and never reports playing.
struct Sound {
    unsigned int id;
};

// A looping music stream. id 0 is the empty stream.
struct Music {
    unsigned int id;
};

struct Camera2D {
    Vector2 offset;  // where the target appears on screen
    Vector2 target;  // the world point the camera looks at
    float rotation;  // degrees
    float zoom;
};

// The built-in pixel font; the game only ever uses the default one.
struct Font {
    int baseSize;
};

inline constexpr Color YELLOW = {253, 249, 0, 255};
inline constexpr Color BLACK = {0, 0, 0, 255};
inline constexpr Color WHITE = {255, 255, 255, 255};
inline constexpr Color RED = {230, 41, 55, 255};
inline constexpr Color GRAY = {130, 130, 130, 255};

// Key codes (the same numbers the keyboard layer reports).
enum KeyboardKey {
    KEY_NULL = 0,
    KEY_SPACE = 32,
    KEY_MINUS = 45,
    KEY_EQUAL = 61,
    KEY_M = 77,
    KEY_V = 86,
    KEY_ESCAPE = 256,
    KEY_ENTER = 257,
    KEY_TAB = 258,
    KEY_RIGHT = 262,
    KEY_LEFT = 263,
    KEY_DOWN = 264,
    KEY_UP = 265,
    KEY_F1 = 290,
    KEY_F2 = 291,
    KEY_F3 = 292,
    KEY_F4 = 293,
    KEY_F5 = 294,
    KEY_F6 = 295,
    KEY_F7 = 296,
    KEY_F8 = 297,
    KEY_F9 = 298,
    KEY_F10 = 299,
    KEY_F11 = 300,
    KEY_F12 = 301,
    KEY_KP_SUBTRACT = 333,
    KEY_KP_ADD = 334,
};

enum MouseButton {
    MOUSE_BUTTON_LEFT = 0,
    MOUSE_BUTTON_RIGHT = 1,
    MOUSE_BUTTON_MIDDLE = 2,
};

enum ConfigFlags {
    FLAG_FULLSCREEN_MODE = 0x02,
    FLAG_VSYNC_HINT = 0x40,
};

// ---------------------------------------------------------------------------------------------
// The game's folders
// ---------------------------------------------------------------------------------------------

// Called by main before anything is read: makes the folder for the player's files (save,
// screenshots) the working folder and finds the assets. Beside the executable when it runs
// from a writable folder of its own, else a per-user folder and the installed assets. False
// when there is no folder for the player's files (said on the standard error): then nothing
// may be written, as the working folder is no place any start looks in.
bool UseGameFolders();
// Holds the folder of the player's files for as long as the program runs, so that a second
// copy of the game started on the same folder can tell: false only when another running game
// holds it. A folder that cannot be held at all (a file system without locks) plays as if held.
bool HoldPlayerFolder();
// A message the player reads before any window opens: in the desktop's own box where one can
// be shown, else on the standard error.
void ShowMessage(const char* text);

// ---------------------------------------------------------------------------------------------
// Window and frame pacing
// ---------------------------------------------------------------------------------------------

// Before InitWindow: FLAG_VSYNC_HINT asks for vsync, FLAG_FULLSCREEN_MODE opens fullscreen. The
// desktop hands the window only its changed pixels, which has no vsync to ask for (a compositing
// desktop shows them at its own vsync); a page takes the hint.
void SetConfigFlags(unsigned int flags);
// The game draws a width x height picture; the resizable window shows it scaled to fit.
void InitWindow(int width, int height, const char* title);
// After InitWindow: the window's icon, for the taskbar and the window switcher, from a BMP with
// alpha. A page has its favicon instead.
void SetWindowIcon(const char* fileName);
bool IsPage();         // the game runs in a web page, where the browser keeps some keys
bool IsWindowReady();  // the last InitWindow opened a window on a screen, and it is still open
void CloseWindow();
void ToggleFullscreen();  // desktop fullscreen and back
bool IsWindowFullscreen();
bool WindowShouldClose();  // close button, SIGINT, SIGTERM, or the exit key
// The system asked the program to end (SIGTERM: a logout or shutdown), which will not wait
// for a second close. WindowShouldClose is true as well.
bool EndRequested();
// What to save when the program must end outside its frames: the display went away under it,
// or the desktop session ends. The platform calls it and then ends the process at once.
void SetLastSave(void (*save)());
void KeepWindowOpen();       // a close asked for so far is set aside; the next one is new
void SetExitKey(int key);    // KEY_NULL: no key closes the window
void SetTargetFPS(int fps);  // EndDrawing sleeps out the rest of each frame
int GetScreenWidth();        // the picture's, whatever the window's size
int GetScreenHeight();
double GetTime();      // seconds the game has run since InitWindow, its pauses left out
float GetFrameTime();  // duration of the previous frame, seconds
// The game's time stands still (true) or goes on again (false), for a menu over the game:
// GetTime stops, and every sound holds where it is, still playing as IsSoundPlaying sees it,
// until it goes on from there. Music plays on.
void PauseGameTime(bool paused);

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

void BeginDrawing();
void EndDrawing();  // presents, paces, then polls input for the next frame
void ClearBackground(Color color);
void BeginMode2D(Camera2D camera);  // draws until EndMode2D are in world space
void EndMode2D();
Vector2 GetScreenToWorld2D(Vector2 position, Camera2D camera);
void BeginScissorMode(int x, int y, int width, int height);  // screen pixels
void EndScissorMode();

void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation,
                    Color tint);
void DrawRectangle(int posX, int posY, int width, int height, Color color);
void DrawRectangleRec(Rectangle rec, Color color);
void DrawCircle(int centerX, int centerY, float radius, Color color);
// The picture drawn so far this frame, kept as it is, and that picture drawn again in a later
// frame: the game's menu shows the world standing still beneath it without running it.
void KeepDrawnPicture();
void DrawKeptPicture();

// ---------------------------------------------------------------------------------------------
// Text, with the built-in pixel font: 10 pixels high at size 10, scaled by size / 10
// ---------------------------------------------------------------------------------------------

Font GetFontDefault();
void DrawText(const char* text, int posX, int posY, int fontSize, Color color);  // spacing size / 10
void DrawTextPro(Font font, const char* text, Vector2 position, Vector2 origin, float rotation,
                 float fontSize, float spacing, Color tint);
int MeasureText(const char* text, int fontSize);  // width as DrawText draws it

// ---------------------------------------------------------------------------------------------
// Input, as polled by the last EndDrawing
// ---------------------------------------------------------------------------------------------

bool IsKeyPressed(int key);             // went down since the last poll
bool IsMouseButtonPressed(int button);  // went down since the last poll
bool IsMouseButtonDown(int button);
bool IsMouseButtonReleased(int button);
Vector2 GetMousePosition();  // in the picture; outside it when on a bar beside it
// The left button's press going on now, or its release, has done its job (it opened something):
// until it is let go the game sees the button up, and letting go of it fires nothing. The next
// press counts.
void SpendPress();

// ---------------------------------------------------------------------------------------------
// The pointer without a mouse: arrows, Tab and a gamepad move the same pointer and press the
// same button the mouse does
// ---------------------------------------------------------------------------------------------

// A thing the player can click this frame (in world space between BeginMode2D and EndMode2D):
// Tab, Shift+Tab and a gamepad's shoulder buttons jump to their centres in reading order.
// HotspotState and GuiButton mark theirs as they test them.
void MarkClickable(Rectangle rect);
// A key that is the left mouse button too, from now on (KEY_NULL, the default: none).
void SetClickKey(int key);
// Keys or a gamepad moved the pointer last: the system's pointer is hidden and the game draws
// its own, until the mouse moves.
bool IsPointerDrawnByGame();
// The pointer jumps to the centre of a clickable thing (in picture pixels) at once, as Tab
// takes it there, and the next Tab goes on from it: a menu lights its first button this way.
void PutPointerOn(Rectangle rect);
// While a menu takes them (true), the arrows and the D-pad move no pointer: they are keys the
// game reads, the D-pad as the arrows. From the next frame's input on.
void SetArrowsForMenu(bool forMenu);

// ---------------------------------------------------------------------------------------------
// Textures and audio
// ---------------------------------------------------------------------------------------------

Texture2D LoadTexture(const char* fileName);  // BMP; a bad file gives the empty texture
void UnloadTexture(Texture2D texture);

void InitAudioDevice();  // falls back to silent output without a sound card
void CloseAudioDevice();
// The level of everything heard, sounds and music alike, 0 to 1 (1 at start); it lasts across
// InitAudioDevice. It scales only what is heard: sounds and music keep their time. While the
// window has no focus, is minimised or hidden (a hidden browser tab) nothing is heard at all,
// whatever the level, and the level comes back when the window does.
void SetMasterVolume(float volume);
float GetMasterVolume();
Sound LoadSound(const char* fileName);  // WAV or MP3
void UnloadSound(Sound sound);
void PlaySound(Sound sound);  // restarts it when already playing
bool IsSoundPlaying(Sound sound);
void SetSoundVolume(Sound sound, float volume);  // 0 to 1
void SetSoundPitch(Sound sound, float pitch);    // ignored unless above 0

Music LoadMusicStream(const char* fileName);  // WAV or MP3, loops
void UnloadMusicStream(Music music);
void PlayMusicStream(Music music);
void StopMusicStream(Music music);    // stops and rewinds to the start
void UpdateMusicStream(Music music);  // feeds the stream; call every frame
bool IsMusicStreamPlaying(Music music);

// A page starts the game before most of its files have arrived and fetches the rest meanwhile:
// false while this one's file is still on its way (it draws and plays nothing yet), true once it
// is in. Always true on the desktop, and for the empty handle of a file that failed to load.
bool IsAssetReady(Texture2D texture);
bool IsAssetReady(Sound sound);
bool IsAssetReady(Music music);
// The name of a file still on its way that the page has asked for several times without getting
// it (it goes on asking, less and less often); nullptr for any other, and always on the desktop.
const char* MissingAssetFile(Texture2D texture);
const char* MissingAssetFile(Sound sound);
const char* MissingAssetFile(Music music);

// ---------------------------------------------------------------------------------------------
// The player's language
// ---------------------------------------------------------------------------------------------

// The languages the player's system is set to, most wanted first, separated by ':', as it names
// them ("cs_CZ.UTF-8", "de:cs", "cs-CZ:en"); empty when it names none. Valid until the next call.
const char* SystemLanguages();

// ---------------------------------------------------------------------------------------------
// Speech, in the voice, rate and language the player chose for their desktop or browser
// ---------------------------------------------------------------------------------------------

bool IsSpeechAvailable();      // the machine has a speech service the game can reach, and it answers
void Speak(const char* text);  // says text aloud, cutting off what is still being said; returns at once
// The language of what is said from now on, "en" or "cs": a voice of that language where the
// machine has one, its default voice otherwise.
void SetSpeechLanguage(const char* language);

// ---------------------------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------------------------

enum GuiControl {
    DEFAULT = 0,
    BUTTON = 2,
};

enum GuiControlProperty {
    BORDER_COLOR_NORMAL = 0,
    BASE_COLOR_NORMAL = 1,
    TEXT_COLOR_NORMAL = 2,
    BORDER_COLOR_FOCUSED = 3,
    BASE_COLOR_FOCUSED = 4,
    TEXT_COLOR_FOCUSED = 5,
    BORDER_COLOR_PRESSED = 6,
    BASE_COLOR_PRESSED = 7,
    TEXT_COLOR_PRESSED = 8,
    BORDER_WIDTH = 12,
    TEXT_SIZE = 16,
};

void GuiSetStyle(int control, int property, int value);  // colours as 0xRRGGBBAA
int GuiGetStyle(int control, int property);
bool GuiButton(Rectangle bounds, const char* text);  // true when the left button is released over it

// ---------------------------------------------------------------------------------------------
// The blocking question asked before any window exists
// ---------------------------------------------------------------------------------------------

// Answers of a message box, with the numbers a desktop message box returns.
enum MessageBoxAnswer {
    MESSAGE_BOX_FAILED = 0,
    MESSAGE_BOX_OK = 1,
    MESSAGE_BOX_CANCEL = 2,
    MESSAGE_BOX_YES = 6,
    MESSAGE_BOX_NO = 7,
};

// A Yes/No box with a warning icon; Return answers Yes, there is no close answer.
// MESSAGE_BOX_FAILED when no box can be shown on this machine.
int ShowYesNoWarningBox(const char* caption, const char* text);

// ---------------------------------------------------------------------------------------------
// Random numbers, geometry
// ---------------------------------------------------------------------------------------------

int GetRandomValue(int min, int max);  // inclusive; reversed bounds are swapped
void SetRandomSeed(unsigned int seed);

float Clamp(float value, float min, float max);
bool Vector2Equals(Vector2 p, Vector2 q);                   // equal within 1e-6 relative tolerance
bool CheckCollisionPointRec(Vector2 point, Rectangle rec);  // left/top edges in, right/bottom out
bool CheckCollisionRecs(Rectangle rec1, Rectangle rec2);    // strict overlap only
