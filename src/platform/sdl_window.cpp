// The SDL layer's window: opening and closing it, frame pacing by sleeping, rendering and
// presenting each frame and the F12 screenshots.
//
// The game always draws one picture of the size it asked InitWindow for; the window around it
// is the player's, of any size or fullscreen, and shows the picture scaled with its shape kept,
// between black bars where the window's shape differs. The picture is kept from frame to frame
// (sdl_picture.cpp).
//
// A frame's drawing is recorded (frame_record.h) and rendered at EndDrawing only where it
// differs from the frame on screen: a still screen costs its input and its clock, a moving one
// the pixels that move. The window opens hidden and shows with its first rendered frame. The
// pieces this file shares with input and drawing live in sdl_internal.h.
#ifndef __EMSCRIPTEN__
#include <SDL_image.h>  // a browser takes its own screenshots
#endif

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sdl_internal.h"
#include "sdl_x11.h"
#ifdef __EMSCRIPTEN__
#include "platform_web.h"
#endif

using Clock = std::chrono::steady_clock;

static constexpr int FRAMES_TO_LEARN_THE_FRAME = 24;  // about a second
// The window's class on X (WM_CLASS), the one the desktop's menu entry names as its
// StartupWMClass so a taskbar shows the entry's name and icon for the window. SDL would take
// the program's file name, which a renamed copy would change.
static const char* const WINDOW_CLASS = "indebt";

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

SDL_Window* sdlWindow = nullptr;
SDL_Renderer* sdlRenderer = nullptr;
int sdlScreenWidth = 0;
int sdlScreenHeight = 0;

static unsigned int configFlags = 0;

static Clock::time_point startTime;  // moved on by each pause, so the game's clock leaves it out
static bool gameTimePaused = false;
static Clock::time_point pausedSince;
static Clock::time_point frameStart;
static Clock::time_point nextDeadline;
static Clock::duration framePeriod = Clock::duration::zero();
static float frameTime = 0.0f;

static int exitKey = KEY_ESCAPE;
static int screenshotCounter = 0;
// Fullscreen made by moving and sizing the window over the whole screen, on an X server with no
// window manager to ask.
static bool fullscreenByHand = false;
#ifndef __EMSCRIPTEN__
static int windowedX = 0;  // the window's place and size out of fullscreen
static int windowedY = 0;
static int windowedWidth = 0;
static int windowedHeight = 0;
static void EnterFullscreen();
#endif

static bool windowShown = false;  // the window opens hidden, shown with its first frame
static int framesToFitFrame = 0;  // frames left to learn the window's frame size

FrameRecord sdlFrame;           // the frame being drawn
static FrameRecord shownFrame;  // the frame on screen
static FrameRecord keptFrame;   // a picture kept to be drawn again
static bool redrawNextFrame = false;

// ---------------------------------------------------------------------------------------------
// Window and frame pacing
// ---------------------------------------------------------------------------------------------

void SetConfigFlags(unsigned int flags) { configFlags |= flags; }

#ifdef INDEBT_FRAME_LOG
// The benchmark build only: when the first frame was shown (wall clock, so a script can compare
// it with the moment it started the program) and every frame's length, written to
// frame_log.txt in the working folder when the window closes.
static long long firstPresentUnixNs = 0;
static std::vector<float> frameLog;

static void NotePresent() {
    if (firstPresentUnixNs != 0) return;
    firstPresentUnixNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
}

static void WriteFrameLog() {
    FILE* out = std::fopen("frame_log.txt", "w");
    if (out == nullptr) return;
    std::fprintf(out, "first_present_unix_ns %lld\n", firstPresentUnixNs);
    for (float seconds : frameLog) std::fprintf(out, "%.3f\n", seconds * 1000.0f);
    std::fclose(out);
}
#endif

// Unless SDL_VIDEODRIVER names the video drivers, SDL tries every one it has, down to those
// that draw into memory: without a screen the game would then run where nobody sees it. So
// the drivers tried are those that show a window, and Wayland only where a Wayland display can
// be reached at all (trying it elsewhere only prints a complaint about XDG_RUNTIME_DIR).
void SdlChooseVideoDrivers() {
    if (SDL_getenv("SDL_VIDEODRIVER") != nullptr) return;
    const char* waylandDisplay = SDL_getenv("WAYLAND_DISPLAY");
    const bool wayland =
        SDL_getenv("XDG_RUNTIME_DIR") != nullptr || (waylandDisplay != nullptr && waylandDisplay[0] == '/');
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || (name == "wayland" && !wayland)) continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.empty() ? "none" : drivers.c_str());
}

// The one line a player reads when there is no window at all, and SDL's own reason below it
// for whoever looks into it.
static void NoScreen() {
    const char* display = SDL_getenv("DISPLAY");
    std::fprintf(stderr,
                 "error: the game's window cannot be opened: %s%s. Start the game in a desktop session, "
                 "or set DISPLAY to a running X server.\n",
                 display != nullptr ? "no X server answers at DISPLAY=" : "no display, DISPLAY is not set",
                 display != nullptr ? display : "");
    const char* reason = SDL_GetError();
    if (reason != nullptr && reason[0] != '\0') std::fprintf(stderr, "info: SDL says: %s\n", reason);
    sdlQuitRequested = true;
}

// The window's size for a picture of width x height on a screen, its frame included.
static PixelRect OpeningSize(int display, int width, int height, int frameWidth, int frameHeight) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return PixelRect{0, 0, width, height};
    const PixelRect size = FitWindowSize(width, height, usable.w, usable.h, frameWidth, frameHeight);
    return (size.width > 0 && size.height > 0) ? size : PixelRect{0, 0, width, height};
}

// Some window systems tell the frame's size only a moment after the window is on screen: a
// window that turns out too large with it shrinks to fit, centred again. True once the frame
// is known (or there is nothing to fit).
static bool FitShownWindow() {
    if (IsWindowFullscreen() || (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_MAXIMIZED)) return true;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(sdlWindow, &top, &left, &bottom, &right) != 0) return true;
    if (top + left + bottom + right == 0) return false;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    const PixelRect size = OpeningSize(SDL_GetWindowDisplayIndex(sdlWindow), sdlScreenWidth, sdlScreenHeight,
                                       left + right, top + bottom);
    if (size.width < width || size.height < height) {
        SDL_Rect usable{0, 0, 0, 0};
        SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(sdlWindow), &usable);
        SDL_SetWindowSize(sdlWindow, size.width, size.height);
        SDL_SetWindowPosition(sdlWindow, usable.x + (usable.w - size.width - left - right) / 2 + left,
                              usable.y + (usable.h - size.height - top - bottom) / 2 + top);
    }
    return true;
}

// An X server whose last client has just gone (on a server with nothing else on it, the
// first-run question's own connection) starts over, and for a moment turns new clients away.
// So a display that is named but does not answer is asked again for a while before giving up.
static constexpr int DISPLAY_TRIES = 30;
static constexpr Uint32 DISPLAY_RETRY_MS = 100;

bool SdlInitVideo(Uint32 subsystems) {
    for (int tries = 1;; ++tries) {
        if (SDL_InitSubSystem(subsystems) == 0) return true;
        if (SDL_getenv("DISPLAY") == nullptr || tries == DISPLAY_TRIES) return false;
        SDL_Delay(DISPLAY_RETRY_MS);
    }
}

void InitWindow(int width, int height, const char* title) {
    // A touch counts as the left mouse button; SIGINT and SIGTERM are the game's own to catch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SdlCatchEndingSignals();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");

    startTime = Clock::now();
    frameStart = startTime;
    nextDeadline = startTime;
    SetRandomSeed(static_cast<unsigned int>(std::chrono::system_clock::now().time_since_epoch().count()));

    SdlChooseVideoDrivers();
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", WINDOW_CLASS, 0);  // a class set by the player stays
    if (!SdlInitVideo(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) {
        NoScreen();
        return;
    }
    // Game controllers, those plugged in now and later; a machine without them plays on.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
#ifdef __EMSCRIPTEN__
    // In a page the canvas keeps the picture's size and the page scales it to the browser.
    PixelRect size = OpeningSize(0, width, height, 0, 0);
    size.width = width;
    size.height = height;
    Uint32 flags = SDL_WINDOW_HIDDEN;
#else
    const PixelRect size = OpeningSize(0, width, height, 0, 0);
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    sdlWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                 size.height, flags);
    if (sdlWindow == nullptr) {
        std::fprintf(stderr, "error: cannot open the window: %s\n", SDL_GetError());
        sdlQuitRequested = true;
        return;
    }
#ifndef __EMSCRIPTEN__
    // Still hidden, so it shows fullscreen. A page asks for fullscreen through the first
    // frame's check instead, as the page is the one to go fullscreen, with its button.
    if (configFlags & FLAG_FULLSCREEN_MODE) EnterFullscreen();
#endif
    if (!SdlCreatePicture(width, height, (configFlags & FLAG_VSYNC_HINT) != 0)) {
        std::fprintf(stderr, "error: cannot draw into the window: %s\n", SDL_GetError());
        sdlQuitRequested = true;
        return;
    }
    SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_BLEND);
    sdlScreenWidth = width;
    sdlScreenHeight = height;
    SdlBuildFontAtlas();
    // A display that goes away, or a session that ends, saves the game on its way out.
    SdlCatchLostDisplay(sdlWindow);
    SdlWatchSessionEnd();

    SdlReadMousePosition();
}

// Set before the window first shows, so the window manager has it from the start.
void SetWindowIcon(const char* fileName) {
#ifndef __EMSCRIPTEN__
    if (sdlWindow == nullptr) return;
    SDL_Surface* icon = SDL_LoadBMP(SdlAssetPath(fileName).c_str());
    if (icon == nullptr) {
        std::fprintf(stderr, "warning: cannot load %s: %s\n", fileName, SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(sdlWindow, icon);
    SDL_FreeSurface(icon);
#else
    (void)fileName;
#endif
}

bool IsPage() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

bool IsWindowReady() { return sdlRenderer != nullptr; }

void CloseWindow() {
#ifdef INDEBT_FRAME_LOG
    WriteFrameLog();
#endif
    SdlReleaseTextures();
    windowShown = false;
    framesToFitFrame = 0;
    ClearFrameRecord(sdlFrame);
    ClearFrameRecord(shownFrame);
    ClearFrameRecord(keptFrame);
    redrawNextFrame = false;
    SdlReleasePicture();
    if (sdlWindow != nullptr) SDL_DestroyWindow(sdlWindow);
    sdlWindow = nullptr;
    fullscreenByHand = false;
    SDL_Quit();

    // Back to a program that has not opened a window yet.
    configFlags = 0;
    sdlScreenWidth = sdlScreenHeight = 0;
    framePeriod = Clock::duration::zero();
    frameTime = 0.0f;
    gameTimePaused = false;
    exitKey = KEY_ESCAPE;
    screenshotCounter = 0;
    SdlResetInput();
    SdlForgetEndingSignals();
    SdlResetDrawing();
}

bool WindowShouldClose() {
    if (sdlQuitRequested || EndRequested()) return true;
    return exitKey != KEY_NULL && IsKeyPressed(exitKey);
}

void KeepWindowOpen() { sdlQuitRequested = false; }

void SetExitKey(int key) { exitKey = key; }

void SetTargetFPS(int fps) {
    framePeriod = (fps > 0)
                      ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))
                      : Clock::duration::zero();
    nextDeadline = Clock::now();
}

#ifndef __EMSCRIPTEN__
// Desktop fullscreen is the window manager's to make. An X server without one would leave the
// window where it is while SDL takes it for the whole screen: the picture would be laid out
// for a screen the window does not cover and every click would land off by the difference. So
// there the window itself is moved and sized over the screen, and SDL knows its real size.
static void EnterFullscreen() {
    SDL_GetWindowPosition(sdlWindow, &windowedX, &windowedY);
    SDL_GetWindowSize(sdlWindow, &windowedWidth, &windowedHeight);
    if (SdlWindowManagerDoesFullscreen(sdlWindow)) {
        SDL_SetWindowFullscreen(sdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect screen{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdlWindow), &screen) != 0) return;
    SDL_SetWindowPosition(sdlWindow, screen.x, screen.y);
    SDL_SetWindowSize(sdlWindow, screen.w, screen.h);
    SDL_RaiseWindow(sdlWindow);
    fullscreenByHand = true;
}

// Back from fullscreen the window takes the size it had before (and, made by hand, its place):
// a window manager would otherwise leave it as large as the screen, and without one SDL would
// go on taking it for the whole screen.
static void LeaveFullscreen() {
    if (fullscreenByHand) {
        fullscreenByHand = false;
        SDL_SetWindowSize(sdlWindow, windowedWidth, windowedHeight);
        SDL_SetWindowPosition(sdlWindow, windowedX, windowedY);
        return;
    }
    SDL_SetWindowFullscreen(sdlWindow, 0);
    SDL_SetWindowSize(sdlWindow, windowedWidth, windowedHeight);
}
#endif

void ToggleFullscreen() {
    if (sdlWindow == nullptr) return;
#ifdef __EMSCRIPTEN__
    WebSetFullscreen(!WebFullscreenWanted());
#else
    if (IsWindowFullscreen()) {
        LeaveFullscreen();
    } else {
        EnterFullscreen();
    }
#endif
    redrawNextFrame = true;
}

bool IsWindowFullscreen() {
    if (sdlWindow == nullptr) return false;
#ifdef __EMSCRIPTEN__
    return WebFullscreenWanted();
#else
    return fullscreenByHand || (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0;
#endif
}

Vector2 SdlWindowPointToPicture(int x, int y) {
    if (sdlWindow == nullptr || sdlRenderer == nullptr) return {static_cast<float>(x), static_cast<float>(y)};
    int windowWidth = 0;
    int windowHeight = 0;
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetWindowSize(sdlWindow, &windowWidth, &windowHeight);
    SdlWindowPixelSize(outputWidth, outputHeight);
    return WindowPointToPicture(Vector2{static_cast<float>(x), static_cast<float>(y)}, windowWidth,
                                windowHeight, outputWidth, outputHeight, sdlScreenWidth, sdlScreenHeight);
}

int GetScreenWidth() { return sdlScreenWidth; }
int GetScreenHeight() { return sdlScreenHeight; }
double GetTime() {
    const Clock::time_point now = gameTimePaused ? pausedSince : Clock::now();
    return std::chrono::duration<double>(now - startTime).count();
}

void PauseGameTime(bool paused) {
    if (paused == gameTimePaused) return;
    gameTimePaused = paused;
    if (paused) {
        pausedSince = Clock::now();
    } else {
        startTime += Clock::now() - pausedSince;
    }
    SdlPauseSounds(paused);
}
float GetFrameTime() { return frameTime; }

// Sleeps until the next frame is due. Each deadline follows the last one by a whole period, so
// short oversleeps do not add up; a frame more than a period late starts the count afresh
// instead of rushing to catch up.
static void WaitForNextFrame() {
    if (framePeriod == Clock::duration::zero()) return;
    nextDeadline += framePeriod;
    const Clock::time_point now = Clock::now();
    if (now > nextDeadline + framePeriod) {
        nextDeadline = now;
        return;
    }
#ifdef __EMSCRIPTEN__
    WebWaitUntil(std::chrono::duration<double>(nextDeadline - Clock::now()).count());
#else
    std::this_thread::sleep_until(nextDeadline);
#endif
}

// ---------------------------------------------------------------------------------------------
// Frames and screenshots
// ---------------------------------------------------------------------------------------------

void BeginDrawing() { ClearFrameRecord(sdlFrame); }

void SdlRedrawNextFrame() { redrawNextFrame = true; }

void KeepDrawnPicture() { keptFrame = sdlFrame; }
void DrawKeptPicture() { AppendFrameRecord(sdlFrame, keptFrame); }

#ifndef __EMSCRIPTEN__
// The picture as it is about to be shown, at its own size whatever the window's, to
// "screenshotNNN.png" in the working directory.
static void SaveScreenshot() {
    if (sdlPlayerFolderMissing) {
        std::fprintf(stderr, "warning: no screenshot saved: there is no folder for it\n");
        return;
    }
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, sdlScreenWidth, sdlScreenHeight, 24, SDL_PIXELFORMAT_RGB24);
    if (shot == nullptr) return;
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, "screenshot%03d.png", screenshotCounter);
    if (SDL_RenderReadPixels(sdlRenderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0 &&
        IMG_SavePNG(shot, fileName) == 0) {
        std::printf("info: screenshot saved to %s\n", fileName);
        std::fflush(stdout);
        ++screenshotCounter;
    } else {
        std::fprintf(stderr, "warning: cannot save %s: %s\n", fileName, SDL_GetError());
    }
    SDL_FreeSurface(shot);
}
#endif

// A frame equal to the one on screen is neither rendered nor presented: the screen already
// shows it. One that differs in a small part is rendered there alone. The first frame, a
// screenshot's and any after the window changed are presented whatever they hold, and the
// first and those after a change of the window rendered whole.
void EndDrawing() {
    if (sdlRenderer != nullptr) {
        const bool screenshot = IsKeyPressed(KEY_F12);
        if (redrawNextFrame || screenshot || !windowShown || !(sdlFrame == shownFrame)) {
            static std::vector<PixelRect> changedArea;
            SdlUploadPictures(true);
            bool pictureIsNew = false;
            const bool pictureKept = SdlBeginPicture(pictureIsNew);
            const bool whole =
                redrawNextFrame || pictureIsNew || !windowShown || !pictureKept ||
                !FindChangedArea(shownFrame, sdlFrame, sdlScreenWidth, sdlScreenHeight, changedArea);
            redrawNextFrame = false;
            if (whole) {
                SdlRenderFrame(sdlFrame);
            } else {
                SdlRenderFrameArea(sdlFrame, changedArea);
            }
#ifndef __EMSCRIPTEN__
            if (screenshot) SaveScreenshot();
#endif
            SdlShowPicture(whole ? nullptr : &changedArea, !windowShown);
            if (!windowShown) {
                windowShown = true;
                framesToFitFrame = FRAMES_TO_LEARN_THE_FRAME;
#ifdef __EMSCRIPTEN__
                WebFirstScreenShown();
#endif
            }
            std::swap(sdlFrame, shownFrame);
#ifdef INDEBT_FRAME_LOG
            NotePresent();
#endif
        }
        if (framesToFitFrame > 0) framesToFitFrame = FitShownWindow() ? 0 : framesToFitFrame - 1;
    }
    WaitForNextFrame();
    SdlPollInput();
    const Clock::time_point now = Clock::now();
    frameTime = std::chrono::duration<float>(now - frameStart).count();
    frameStart = now;
#ifdef INDEBT_FRAME_LOG
    frameLog.push_back(frameTime);
#endif
}
