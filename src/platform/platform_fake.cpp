// The scripted platform for tests. Nothing here touches a screen, a sound card or the clock
// of the machine; see fake_platform.h for what a test can steer and read back.
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "fake_platform.h"
#include "platform_internal.h"

namespace {

// Stands in for the window, input, drawing, audio and speech with one in-memory state, so a test
// can run the game frame by frame. The functions in namespace fake stage input and settings and
// read back what the game did; the platform functions below them serve the game from the same
// state. Staged input reaches the game in BeginDrawing, which also empties the draw list, so the
// draws of a finished frame can be read until the next one begins. EndDrawing moves the clock and
// the music on by one frame time. Loaded files become numbered assets, and draws and audio calls
// are logged under their file names.
struct InputState {
    Vector2 mouse{0.0f, 0.0f};
    bool down = false;
    bool pressed = false;
    bool released = false;
    bool spent = false;  // the press opened something: seen as up until let go
    std::set<int> keys;
};

// What the next BeginDrawing will turn into input. Taps and the click are used up by that frame;
// the pointer, the held buttons and keys and the stick stay as they are until changed. Keys and
// gamepad move this pointer too, so each move starts from where the last one ended.
struct Staged {
    Vector2 mouse{0.0f, 0.0f};
    bool down = false;
    bool click = false;
    std::set<int> keys;
    bool shift = false;        // held with the keys tapped
    std::set<int> keysHeld;    // arrows and the click key
    std::vector<int> padTaps;  // pressed and released within the frame
    std::set<int> padHeld;
    Vector2 stick{0.0f, 0.0f};
};

// One loaded file, under the id its Texture2D, Sound or Music carries. The same file loaded twice
// makes two of these, each with its own volume and playing state.
struct Asset {
    std::string file;
    // Negative means never played. IsSoundPlaying has to test for that: with a duration of 5, -1 +
    // 5 would make an unplayed sound seem to play until the clock reaches 4.
    double playStart = -1.0;  // sounds: clock at the last PlaySound
    double duration = 1.0;    // sounds
    float volume = 1.0f;
    bool musicPlaying = false;
    double musicPosition = 0.0;
};

// No test runs anywhere near this many frames: a loop of the game's own that gets there (the
// question in the window that no input answers any more) is waiting for something that will
// not come. The window is then closed, so the loop ends and the test fails instead of hanging.
static const int FRAMES_BEFORE_A_WAIT_COUNTS_AS_HUNG = 100000;
static int hungWaits = 0;  // kept across Reset: a test that resets and carries on still fails

// Everything Reset puts back by assigning a fresh one. A new setting belongs in here, with its
// default, or it would leak from one test into the next.
struct FakeState {
    Staged staged;
    InputState input;
    // Set by a click, so that the next frame without another one reports the release.
    bool releasePending = false;
    bool closeRequested = false;
    bool endRequested = false;
    void (*lastSave)() = nullptr;
    int frames = 0;
    double now = 0.0;
    float frameTime = 1.0f / 24.0f;
    std::map<std::string, std::pair<int, int>> textureSizes;
    std::set<std::string> missing;
    // Matched by file name at each question, not at loading, so a test can let a file arrive after
    // the game has loaded it.
    std::set<std::string> arriving;
    std::set<std::string> failing;
    bool allMissing = false;
    std::map<std::string, double> soundDurations;
    int messageBoxAnswer = MESSAGE_BOX_YES;
    int messageBoxCount = 0;
    std::string messageBoxCaption;
    std::string messageBoxText;
    std::vector<fake::Draw> draws;
    std::vector<fake::AudioEvent> audio;
    std::vector<std::string> loaded;
    std::vector<std::string> unloaded;
    std::map<unsigned int, Asset> assets;
    // Starts at 1 because id 0 marks a load that failed.
    unsigned int nextId = 1;
    bool windowOpen = false;
    bool noScreen = false;
    bool inPage = false;
    int windowOpenings = 0;
    bool audioOpen = false;
    float masterVolume = 1.0f;
    bool windowHeard = true;
    bool speechAvailable = true;
    std::string systemLanguages;
    std::vector<std::string> spoken;
    std::vector<std::string> spokenLanguages;
    std::string speechLanguage;
    unsigned int flags = 0;
    bool fullscreen = false;
    int exitKey = KEY_ESCAPE;
    int screenWidth = 0;
    int screenHeight = 0;
    bool inWorld = false;
    // Kept for MarkClickable, which turns world rectangles into screen ones with it.
    Camera2D camera{};
    int clickKey = KEY_NULL;
    // True once keys, gamepad or PutPointerOn have placed the pointer or pressed its button;
    // SetMouse and Click give it back to the mouse.
    bool pointerByGame = false;
    bool arrowsForMenu = false;
    bool mouseStaged = false;  // the test moved the mouse since the last frame began
    float heldSeconds = 0.0f;
    float stickSeconds = 0.0f;
    bool clipped = false;
    Rectangle clip{0, 0, 0, 0};
    bool timePaused = false;
    std::vector<fake::Draw> keptDraws;
};

FakeState state;

bool IsMissing(const std::string& file) { return state.allMissing || state.missing.count(file) > 0; }

// False for id 0 and for unloaded assets, so IsAssetReady answers true for a file that is missing:
// there is nothing to wait for.
bool IsArriving(unsigned int id) {
    auto it = state.assets.find(id);
    return it != state.assets.end() && state.arriving.count(it->second.file) > 0;
}

// Logs the file before looking whether it is missing, so the loaded list holds the attempts that
// failed as well. Missing files are looked up only here: marking one missing later leaves an asset
// already loaded as it was.
unsigned int AddAsset(const std::string& file) {
    state.loaded.push_back(file);
    if (IsMissing(file)) return 0;
    const unsigned int id = state.nextId++;
    state.assets[id].file = file;
    return id;
}

// The unload is logged even when the id names no asset, under the fallback name. A second unload
// of the same id therefore shows up in the list as well. The name is copied into the log before
// the asset is erased.
void Release(unsigned int id, const char* fallbackName) {
    auto it = state.assets.find(id);
    state.unloaded.push_back(it != state.assets.end() ? it->second.file : fallbackName);
    if (it != state.assets.end()) state.assets.erase(it);
}

// Copies the world and clip state as they are at this moment, so each draw tells what was in force
// when it was made. The clip rectangle outlives EndScissorMode and means something only together
// with the clipped flag.
void Record(fake::DrawKind kind, const std::string& name, Rectangle dest, Color color, float spacing = 0.0f,
            Vector2 origin = {0.0f, 0.0f}) {
    state.draws.push_back(
        fake::Draw{kind, name, dest, color, spacing, origin, state.inWorld, state.clipped, state.clip});
}

}  // namespace

namespace fake {

// The clickable marks and the random seed live outside the state, so they need their own calls.
// Ids start from 1 again: a texture, sound or music kept from before may then name a different
// asset.
void Reset() {
    state = FakeState{};
    ForgetClickables();
    SetRandomSeed(0);
}

void SetMouse(float x, float y) {
    state.mouseStaged = true;
    state.staged.mouse = {x, y};
    state.pointerByGame = false;
}
void SetMouseButton(bool down) { state.staged.down = down; }
// Stages a press for the next frame and its release for the one after. Clicks staged for two
// frames running give one press only, as the second finds the button still down; a frame between
// them makes two.
void Click(float x, float y) {
    state.mouseStaged = true;
    state.staged.mouse = {x, y};
    state.staged.click = true;
    state.pointerByGame = false;
}
// A tap lasts one frame, and tapping the same key twice before it counts once. There is one shift
// for the whole frame, taken from the last tap.
void TapKey(int key, bool shift) {
    state.staged.keys.insert(key);
    state.staged.shift = shift;
}
// Held keys steer the pointer or hold the button; IsKeyPressed does not see them, it answers for
// taps alone.
void HoldKey(int key, bool down) {
    if (down) {
        state.staged.keysHeld.insert(key);
    } else {
        state.staged.keysHeld.erase(key);
    }
}
void TapPadButton(int button) { state.staged.padTaps.push_back(button); }
void HoldPadButton(int button, bool down) {
    if (down) {
        state.staged.padHeld.insert(button);
    } else {
        state.staged.padHeld.erase(button);
    }
}
void SetStick(float x, float y) { state.staged.stick = {x, y}; }
void RequestClose() { state.closeRequested = true; }
void RequestEnd() { state.endRequested = true; }
// Runs the save the game left with SetLastSave, as a session ending under it would. False when
// none is registered.
bool EndSession() {
    if (state.lastSave == nullptr) return false;
    state.lastSave();
    return true;
}
// Reading the count also sets it back to 0, so each hung wait is reported once.
int HungWaits() { return std::exchange(hungWaits, 0); }

void SetFrameTime(float seconds) { state.frameTime = seconds; }
void SetTime(double seconds) { state.now = seconds; }

void SetTextureSize(const std::string& file, int width, int height) {
    state.textureSizes[file] = {width, height};
}
void SetMissing(const std::string& file) { state.missing.insert(file); }
void SetAllMissing(bool missing) { state.allMissing = missing; }
// Reaches sounds already loaded as well as later ones, so the order of this call and the load does
// not matter. It can end or lengthen a sound in the middle of playing.
void SetSoundDuration(const std::string& file, double seconds) {
    state.soundDurations[file] = seconds;
    for (auto& [id, asset] : state.assets) {
        if (asset.file == file) asset.duration = seconds;
    }
}

void SetArriving(const std::string& file, bool arriving) {
    if (arriving) {
        state.arriving.insert(file);
    } else {
        state.arriving.erase(file);
    }
}

// Shows only while the file is also marked as arriving; FailingFile asks for both.
void SetFailing(const std::string& file, bool failing) {
    if (failing) {
        state.failing.insert(file);
    } else {
        state.failing.erase(file);
    }
}

void SetMessageBoxAnswer(int answer) { state.messageBoxAnswer = answer; }
// Holds until Reset, and stops only openings still to come: a window already open stays open.
void SetNoScreen() { state.noScreen = true; }
void SetInPage(bool inPage) { state.inPage = inPage; }
void SetWindowHeard(bool heard) { state.windowHeard = heard; }
float HeardLevel() { return state.windowHeard ? state.masterVolume : 0.0f; }
int MessageBoxCount() { return state.messageBoxCount; }
void SetSpeechAvailable(bool available) { state.speechAvailable = available; }
void SetSystemLanguages(const std::string& languages) { state.systemLanguages = languages; }
const std::vector<std::string>& Spoken() { return state.spoken; }
const std::vector<std::string>& SpokenLanguages() { return state.spokenLanguages; }
void ClearSpoken() {
    state.spoken.clear();
    state.spokenLanguages.clear();
}
std::string MessageBoxCaption() { return state.messageBoxCaption; }
std::string MessageBoxText() { return state.messageBoxText; }

// The live list, not a copy: the next BeginDrawing empties it, so a test that compares two frames
// has to copy the first.
const std::vector<Draw>& Draws() { return state.draws; }
const std::vector<AudioEvent>& Audio() { return state.audio; }
void ClearAudio() { state.audio.clear(); }
std::vector<std::string> LoadedFiles() { return state.loaded; }
std::vector<std::string> UnloadedFiles() { return state.unloaded; }
bool WindowOpen() { return state.windowOpen; }
int WindowOpenings() { return state.windowOpenings; }
bool AudioDeviceOpen() { return state.audioOpen; }
unsigned int ConfigFlags() { return state.flags; }
int ExitKey() { return state.exitKey; }

double MusicPosition(Music music) {
    auto it = state.assets.find(music.id);
    return it == state.assets.end() ? 0.0 : it->second.musicPosition;
}

// With the file loaded more than once, the asset with the lowest id answers.
bool SoundPlaying(const std::string& file) {
    for (auto& [id, asset] : state.assets) {
        if (asset.file == file) return IsSoundPlaying(Sound{id});
    }
    return false;
}

// 0 also when the file is not loaded, so it does not by itself tell a muted sound from an absent
// one.
float SoundVolume(const std::string& file) {
    for (auto& [id, asset] : state.assets) {
        if (asset.file == file) return asset.volume;
    }
    return 0.0f;
}

// The first match in drawing order, or -1. Comparing two indices tells which was drawn first and
// so lies underneath.
int DrawIndex(DrawKind kind, const std::string& name) {
    for (size_t i = 0; i < state.draws.size(); ++i) {
        if (state.draws[i].kind == kind && state.draws[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool Drew(DrawKind kind, const std::string& name) { return DrawIndex(kind, name) >= 0; }

}  // namespace fake

// ---------------------------------------------------------------------------------------------
// The platform operations
// ---------------------------------------------------------------------------------------------

void SetConfigFlags(unsigned int flags) { state.flags |= flags; }

// Without a screen nothing changes, and IsWindowReady stays false for the game to find out.
// Fullscreen is read from the flags here, so SetConfigFlags must come before this to count.
void InitWindow(int width, int height, const char*) {
    if (state.noScreen) return;
    ++state.windowOpenings;
    state.windowOpen = true;
    state.fullscreen = (state.flags & FLAG_FULLSCREEN_MODE) != 0;
    state.screenWidth = width;
    state.screenHeight = height;
}

void SetWindowIcon(const char*) {}
bool IsWindowReady() { return state.windowOpen; }
bool IsPage() { return state.inPage; }
void CloseWindow() { state.windowOpen = false; }
void ToggleFullscreen() {
    if (state.windowOpen) state.fullscreen = !state.fullscreen;
}
bool IsWindowFullscreen() { return state.windowOpen && state.fullscreen; }
// The exit key asks for one frame only, since the tapped keys are replaced at each BeginDrawing. A
// close request stays until KeepWindowOpen withdraws it, and an end request cannot be withdrawn by
// the game.
bool WindowShouldClose() {
    // KEY_NULL switches the exit key off.
    const bool exitKey = state.exitKey != KEY_NULL && state.input.keys.count(state.exitKey) > 0;
    return state.closeRequested || state.endRequested || exitKey;
}
bool EndRequested() { return state.endRequested; }
void SetLastSave(void (*save)()) { state.lastSave = save; }
void KeepWindowOpen() { state.closeRequested = false; }
void SetExitKey(int key) { state.exitKey = key; }
void SetTargetFPS(int) {}
int GetScreenWidth() { return state.screenWidth; }
int GetScreenHeight() { return state.screenHeight; }
double GetTime() { return state.now; }
float GetFrameTime() { return state.frameTime; }
// The sounds' time is the game's clock, so a clock that stands still holds them too.
void PauseGameTime(bool paused) { state.timePaused = paused; }

// Keys and gamepad move the staged pointer as the SDL layer's poll does, through the same
// pointer code, over the clickable things the finished frame marked.
static void MovePointerTo(Vector2 to) {
    state.staged.mouse = to;
    state.pointerByGame = true;
}

// The pointer stays put, and with whoever had it, when the finished frame marked nothing.
static void Jump(int direction) {
    Vector2 to{};
    if (StepToClickable(state.staged.mouse, direction, &to)) MovePointerTo(to);
}

static void Step(int dx, int dy) {
    MovePointerTo(StepPointer(state.staged.mouse, dx, dy, state.screenWidth, state.screenHeight));
}

static bool Held(int key, int padButton) {
    return state.staged.keysHeld.count(key) > 0 || state.staged.padHeld.count(padButton) > 0;
}

// True while the click key or the gamepad's south button holds the button.
static bool StageKeysAndPad() {
    Staged& staged = state.staged;
    if (staged.keys.count(KEY_TAB)) Jump(staged.shift ? -1 : 1);
    if (!state.arrowsForMenu) {
        if (staged.keys.count(KEY_RIGHT)) Step(1, 0);
        if (staged.keys.count(KEY_LEFT)) Step(-1, 0);
        if (staged.keys.count(KEY_DOWN)) Step(0, 1);
        if (staged.keys.count(KEY_UP)) Step(0, -1);
    }
    if (state.clickKey != KEY_NULL && staged.keys.count(state.clickKey)) {
        staged.click = true;
        state.pointerByGame = true;
    }
    for (int button : staged.padTaps) {
        const PadMapping mapping = PadButtonMapping(button);
        // Added after the key checks above, so a key that a gamepad button stands for reaches the
        // game but does not also move the pointer or click in this frame.
        if (mapping.action == PadAction::KEY) staged.keys.insert(mapping.key);
        if (mapping.action == PadAction::NEXT) Jump(1);
        if (mapping.action == PadAction::PREVIOUS) Jump(-1);
        // While a menu takes the arrows, the D-pad becomes arrow keys for the game to read instead
        // of a step of the pointer.
        if (mapping.action == PadAction::STEP && state.arrowsForMenu) staged.keys.insert(mapping.key);
        if (mapping.action == PadAction::STEP && !state.arrowsForMenu) Step(mapping.dx, mapping.dy);
        if (mapping.action == PadAction::CLICK) {
            staged.click = true;
            state.pointerByGame = true;
        }
    }
    staged.padTaps.clear();
    staged.shift = false;

    // Held directions and the stick glide by one frame's time.
    const int steer = state.arrowsForMenu ? 0 : 1;  // held for a menu, they glide nothing
    // Opposite directions cancel: with left and right both held this is 1 - 1 = 0, and unless up
    // or down is held the held time starts again. The arrow and the D-pad held the same way count
    // once.
    const int dx = steer * (Held(KEY_RIGHT, PAD_RIGHT) - Held(KEY_LEFT, PAD_LEFT));
    const int dy = steer * (Held(KEY_DOWN, PAD_DOWN) - Held(KEY_UP, PAD_UP));
    // This frame counts already: at 1/24 of a second a frame, the third frame of holding passes
    // 0.125. Turning from one direction straight to another keeps the time running.
    state.heldSeconds = (dx != 0 || dy != 0) ? state.heldSeconds + state.frameTime : 0.0f;
    const bool tilted = StickTilted(staged.stick.x, staged.stick.y);
    // The stick is not stopped by a menu that takes the arrows; only the held directions are.
    state.stickSeconds = tilted ? state.stickSeconds + state.frameTime : 0.0f;
    const PointerDrive drive{dx, dy, state.heldSeconds, staged.stick.x, staged.stick.y, state.stickSeconds};
    const Vector2 moved =
        GlidePointer(staged.mouse, drive, state.frameTime, state.screenWidth, state.screenHeight);
    // Only a real move hands the pointer to the game. Without the comparison, each frame would
    // take it away from the mouse even with nothing held.
    if (!Vector2Equals(moved, staged.mouse)) MovePointerTo(moved);

    const bool held = (state.clickKey != KEY_NULL && staged.keysHeld.count(state.clickKey)) ||
                      staged.padHeld.count(PAD_SOUTH);
    if (held) state.pointerByGame = true;
    return held;
}

// New input becomes current here, as if the previous EndDrawing had polled it.
void BeginDrawing() {
    state.mouseStaged = false;
    // Before the keys are staged, so Tab walks the marks of the frame just finished.
    EndClickableFrame();
    const bool heldByKeyOrPad = StageKeysAndPad();
    state.draws.clear();
    InputState& in = state.input;
    // The real button, spent or not: a press that has been spent still needs its release to be
    // noticed.
    const bool wasDown = in.down;
    // A spent press stays spent through the frame that sees it let go.
    if (!wasDown) in.spent = false;
    in.mouse = state.staged.mouse;
    in.keys = state.staged.keys;
    // Cleared once copied, so a tap is seen for one frame.
    state.staged.keys.clear();
    if (state.staged.click) {
        state.staged.click = false;
        // Not a new press if the button was down already, whether from a hold or from a click in
        // the frame before.
        in.pressed = !wasDown;
        in.down = true;
        in.released = false;
        state.releasePending = true;
        // Leaves before the held button is looked at; the next frame sees it, so a click made
        // during a hold goes on as the hold.
        return;
    }
    in.down = state.staged.down || heldByKeyOrPad;
    in.pressed = in.down && !wasDown;
    in.released = !in.down && (wasDown || state.releasePending);
    state.releasePending = false;
}

void EndDrawing() {
    // Equal and not greater, so the message and the count come once for each Reset, however long
    // the loop goes on.
    if (++state.frames == FRAMES_BEFORE_A_WAIT_COUNTS_AS_HUNG) {
        std::fprintf(stderr,
                     "fake platform: %d frames without the game ending them; the window is closed now\n",
                     FRAMES_BEFORE_A_WAIT_COUNTS_AS_HUNG);
        ++hungWaits;
        state.closeRequested = true;
    }
    // The clock moves only here, so the game reads one time throughout a frame unless the test
    // sets another.
    if (!state.timePaused) state.now += state.frameTime;
    for (auto& [id, asset] : state.assets) {
        // Music runs on while game time is paused, unlike the sounds, which are measured against
        // the clock.
        if (asset.musicPlaying) asset.musicPosition += state.frameTime;
    }
}

// Takes what the current frame has drawn so far. The copy outlasts the clearing in BeginDrawing,
// and DrawKeptPicture adds it to a later frame with the world and clip flags it was recorded with.
void KeepDrawnPicture() { state.keptDraws = state.draws; }
void DrawKeptPicture() {
    state.draws.insert(state.draws.end(), state.keptDraws.begin(), state.keptDraws.end());
}

void ClearBackground(Color color) { Record(fake::DrawKind::CLEAR, "", Rectangle{0, 0, 0, 0}, color); }
void BeginMode2D(Camera2D camera) {
    state.inWorld = true;
    state.camera = camera;
}
void EndMode2D() { state.inWorld = false; }

// There is no stack: a second call replaces the first rectangle, and a single EndScissorMode ends
// clipping.
void BeginScissorMode(int x, int y, int width, int height) {
    state.clipped = true;
    state.clip = Rectangle{static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                           static_cast<float>(height)};
}

void EndScissorMode() { state.clipped = false; }

// The part of the texture drawn and the rotation are not recorded. A texture that failed to load
// or was unloaded draws nothing, so it leaves no entry for Drew to find.
void DrawTexturePro(Texture2D texture, Rectangle, Rectangle dest, Vector2 origin, float, Color tint) {
    auto it = state.assets.find(texture.id);
    if (texture.id == 0 || it == state.assets.end()) return;
    Record(fake::DrawKind::TEXTURE, it->second.file, dest, tint, 0.0f, origin);
}

// Goes through DrawRectangleRec, so both are recorded alike and once.
void DrawRectangle(int posX, int posY, int width, int height, Color color) {
    DrawRectangleRec(Rectangle{static_cast<float>(posX), static_cast<float>(posY), static_cast<float>(width),
                               static_cast<float>(height)},
                     color);
}

void DrawRectangleRec(Rectangle rec, Color color) { Record(fake::DrawKind::RECTANGLE, "", rec, color); }

// The rectangle recorded holds the centre as x and y and the radius as both width and height; it
// is not the box around the circle.
void DrawCircle(int centerX, int centerY, float radius, Color color) {
    Record(fake::DrawKind::CIRCLE, "",
           Rectangle{static_cast<float>(centerX), static_cast<float>(centerY), radius, radius}, color);
}

// The text itself is the name to look for. The width is recorded as 0 and the height is the font
// size; the text's origin and rotation are left out.
void DrawTextPro(Font, const char* text, Vector2 position, Vector2, float, float fontSize, float spacing,
                 Color tint) {
    Record(fake::DrawKind::TEXT, text, Rectangle{position.x, position.y, 0.0f, fontSize}, tint, spacing);
}

bool IsKeyPressed(int key) { return state.input.keys.count(key) > 0; }
bool IsMouseButtonPressed(int button) {
    return button == MOUSE_BUTTON_LEFT && state.input.pressed && !state.input.spent;
}
bool IsMouseButtonDown(int button) {
    return button == MOUSE_BUTTON_LEFT && state.input.down && !state.input.spent;
}
bool IsMouseButtonReleased(int button) {
    return button == MOUSE_BUTTON_LEFT && state.input.released && !state.input.spent;
}
// Does nothing while the button is up, so it cannot swallow a press that has not happened yet.
void SpendPress() {
    if (state.input.down || state.input.released) state.input.spent = true;
}
Vector2 GetMousePosition() { return state.input.mouse; }

// Marks are kept in the picture's coordinates, the same as the pointer's, so a world rectangle
// must be marked between BeginMode2D and EndMode2D to be converted.
void MarkClickable(Rectangle rect) { AddClickable(state.inWorld ? RectToScreen(rect, state.camera) : rect); }
void SetClickKey(int key) { state.clickKey = key; }
bool IsPointerDrawnByGame() { return state.pointerByGame; }
// At once, as the SDL layer does: what the frame reads from here on, and the next frame's
// unless the test has moved the mouse since this frame began, which comes after.
void PutPointerOn(Rectangle rect) {
    const Vector2 centre = FocusClickable(rect);
    // Changes the position in the middle of the frame: what asked for the mouse earlier in it has
    // seen the old one.
    state.input.mouse = centre;
    // When the test's own move wins, the pointer also stays with the mouse.
    if (!state.mouseStaged) MovePointerTo(centre);
}
void SetArrowsForMenu(bool forMenu) { state.arrowsForMenu = forMenu; }

// A file with no size set is 100 by 100. The size is read at loading, so SetTextureSize has to
// come first; a missing file gives id 0 and no size.
Texture2D LoadTexture(const char* fileName) {
    const unsigned int id = AddAsset(fileName);
    if (id == 0) return Texture2D{0, 0, 0};
    auto size = state.textureSizes.find(fileName);
    const auto [w, h] = (size != state.textureSizes.end()) ? size->second : std::pair<int, int>{100, 100};
    return Texture2D{id, w, h};
}

void UnloadTexture(Texture2D texture) { Release(texture.id, "(empty texture)"); }

void InitAudioDevice() { state.audioOpen = true; }
void CloseAudioDevice() { state.audioOpen = false; }
// Kept between 0 and 1, so 1.4 is read back as 1. The volume of a single sound is stored as given.
void SetMasterVolume(float volume) { state.masterVolume = Clamp(volume, 0.0f, 1.0f); }
float GetMasterVolume() { return state.masterVolume; }

Sound LoadSound(const char* fileName) {
    const unsigned int id = AddAsset(fileName);
    if (id != 0) {
        auto duration = state.soundDurations.find(fileName);
        if (duration != state.soundDurations.end()) state.assets[id].duration = duration->second;
    }
    return Sound{id};
}

void UnloadSound(Sound sound) { Release(sound.id, "(empty sound)"); }

// Playing a sound again starts its time over. The event carries 0 as its value, since playing has
// none.
void PlaySound(Sound sound) {
    auto it = state.assets.find(sound.id);
    if (it == state.assets.end()) return;
    it->second.playStart = state.now;
    state.audio.push_back(fake::AudioEvent{fake::AudioKind::PLAY_SOUND, it->second.file, 0.0f});
}

// Computed from the clock, with nothing to update: played at 2.0 with a duration of 1.0, it plays
// until just before 3.0. SetTime can therefore end it too.
bool IsSoundPlaying(Sound sound) {
    auto it = state.assets.find(sound.id);
    if (it == state.assets.end() || it->second.playStart < 0.0) return false;
    return state.now < it->second.playStart + it->second.duration;
}

void SetSoundVolume(Sound sound, float volume) {
    auto it = state.assets.find(sound.id);
    if (it == state.assets.end()) return;
    it->second.volume = volume;
    state.audio.push_back(fake::AudioEvent{fake::AudioKind::SET_VOLUME, it->second.file, volume});
}

void SetSoundPitch(Sound sound, float pitch) {
    auto it = state.assets.find(sound.id);
    if (it == state.assets.end()) return;
    state.audio.push_back(fake::AudioEvent{fake::AudioKind::SET_PITCH, it->second.file, pitch});
}

Music LoadMusicStream(const char* fileName) { return Music{AddAsset(fileName)}; }
void UnloadMusicStream(Music music) { Release(music.id, "(empty music)"); }

// Starting music that already plays leaves its position alone; only StopMusicStream takes it back
// to the beginning.
void PlayMusicStream(Music music) {
    auto it = state.assets.find(music.id);
    if (it == state.assets.end()) return;
    it->second.musicPlaying = true;
    state.audio.push_back(fake::AudioEvent{fake::AudioKind::PLAY_MUSIC, it->second.file, 0.0f});
}

void StopMusicStream(Music music) {
    auto it = state.assets.find(music.id);
    if (it == state.assets.end()) return;
    it->second.musicPlaying = false;
    it->second.musicPosition = 0.0;
    state.audio.push_back(fake::AudioEvent{fake::AudioKind::STOP_MUSIC, it->second.file, 0.0f});
}

// Nothing to do: EndDrawing moves the position on, whether or not the game calls this.
void UpdateMusicStream(Music) {}

// Music has no length here, so it plays until it is stopped or unloaded.
bool IsMusicStreamPlaying(Music music) {
    auto it = state.assets.find(music.id);
    return it != state.assets.end() && it->second.musicPlaying;
}

bool IsSpeechAvailable() { return state.speechAvailable; }

// Adds to both lists or to neither, so the language at an index belongs to the text at the same
// index. It is the language set at this moment; changing it later leaves earlier entries alone.
void Speak(const char* text) {
    if (!state.speechAvailable) return;
    state.spoken.emplace_back(text);
    state.spokenLanguages.push_back(state.speechLanguage);
}

void SetSpeechLanguage(const char* language) { state.speechLanguage = language; }

bool IsAssetReady(Texture2D texture) { return !IsArriving(texture.id); }
bool IsAssetReady(Sound sound) { return !IsArriving(sound.id); }
bool IsAssetReady(Music music) { return !IsArriving(music.id); }
// The file's name after its folder, while it is on its way and failing.
static const char* FailingFile(unsigned int id) {
    if (!IsArriving(id)) return nullptr;
    // IsArriving has found the id, so this lookup cannot add an empty asset.
    const std::string& file = state.assets[id].file;
    if (state.failing.count(file) == 0) return nullptr;
    const size_t slash = file.rfind('/');
    // "sounds/door.ogg" gives "door.ogg", and a name without a folder is returned whole. The
    // pointer leads into the asset's own string and is good only until the asset is unloaded or
    // the state reset.
    return file.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

const char* MissingAssetFile(Texture2D texture) { return FailingFile(texture.id); }
const char* MissingAssetFile(Sound sound) { return FailingFile(sound.id); }
const char* MissingAssetFile(Music music) { return FailingFile(music.id); }

// Answers at once with what the test chose, yes by default. The count covers each box shown, but
// only the last one's caption and text are kept.
int ShowYesNoWarningBox(const char* caption, const char* text) {
    ++state.messageBoxCount;
    state.messageBoxCaption = caption;
    state.messageBoxText = text;
    return state.messageBoxAnswer;
}

// Points into the state, so it is good until SetSystemLanguages or Reset changes the string.
const char* SystemLanguages() { return state.systemLanguages.c_str(); }
