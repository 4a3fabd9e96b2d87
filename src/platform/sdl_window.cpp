// The SDL layer's window: opening and closing it, frame pacing by sleeping, presenting each
// frame and the F12 screenshots. The pieces it shares with input and drawing live in
// sdl_internal.h.
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "sdl_internal.h"

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

SDL_Window* sdlWindow = nullptr;
SDL_Renderer* sdlRenderer = nullptr;
int sdlScreenWidth = 0;
int sdlScreenHeight = 0;

static unsigned int configFlags = 0;

static Clock::time_point startTime;
static Clock::time_point frameStart;
static Clock::time_point nextDeadline;
static Clock::duration framePeriod = Clock::duration::zero();
static float frameTime = 0.0f;

static int exitKey = KEY_ESCAPE;
static int screenshotCounter = 0;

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

void InitWindow(int width, int height, const char* title) {
    // A touch counts as the left mouse button; SIGINT and SIGTERM arrive as SDL_QUIT.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");

    startTime = Clock::now();
    frameStart = startTime;
    nextDeadline = startTime;
    SetRandomSeed(static_cast<unsigned int>(std::chrono::system_clock::now().time_since_epoch().count()));

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "error: cannot start the video system: %s\n", SDL_GetError());
        sdlQuitRequested = true;
        return;
    }
    sdlWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_SHOWN);
    if (sdlWindow == nullptr) {
        std::fprintf(stderr, "error: cannot open the window: %s\n", SDL_GetError());
        sdlQuitRequested = true;
        return;
    }
    const Uint32 vsync = (configFlags & FLAG_VSYNC_HINT) ? SDL_RENDERER_PRESENTVSYNC : 0;
    sdlRenderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (sdlRenderer == nullptr)
        sdlRenderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE | vsync);
    if (sdlRenderer == nullptr) {
        std::fprintf(stderr, "error: cannot draw into the window: %s\n", SDL_GetError());
        sdlQuitRequested = true;
        return;
    }
    SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_BLEND);
    sdlScreenWidth = width;
    sdlScreenHeight = height;
    SdlBuildFontAtlas();

    SdlReadMousePosition();
}

void CloseWindow() {
#ifdef INDEBT_FRAME_LOG
    WriteFrameLog();
#endif
    SdlReleaseTextures();
    if (sdlRenderer != nullptr) SDL_DestroyRenderer(sdlRenderer);
    if (sdlWindow != nullptr) SDL_DestroyWindow(sdlWindow);
    sdlRenderer = nullptr;
    sdlWindow = nullptr;
    SDL_Quit();

    // Back to a program that has not opened a window yet.
    configFlags = 0;
    sdlScreenWidth = sdlScreenHeight = 0;
    framePeriod = Clock::duration::zero();
    frameTime = 0.0f;
    exitKey = KEY_ESCAPE;
    SdlResetInput();
    SdlResetDrawing();
}

bool WindowShouldClose() {
    if (sdlQuitRequested) return true;
    return exitKey != KEY_NULL && IsKeyPressed(exitKey);
}

void SetExitKey(int key) { exitKey = key; }

void SetTargetFPS(int fps) {
    framePeriod = (fps > 0)
                      ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))
                      : Clock::duration::zero();
    nextDeadline = Clock::now();
}

int GetScreenWidth() { return sdlScreenWidth; }
int GetScreenHeight() { return sdlScreenHeight; }
double GetTime() { return std::chrono::duration<double>(Clock::now() - startTime).count(); }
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
    std::this_thread::sleep_until(nextDeadline);
}

// ---------------------------------------------------------------------------------------------
// Frames and screenshots
// ---------------------------------------------------------------------------------------------

void BeginDrawing() {
    if (sdlRenderer == nullptr) return;
    SDL_RenderSetClipRect(sdlRenderer, nullptr);
}

// The picture as it is about to be shown, to "screenshotNNN.png" in the working directory.
static void SaveScreenshot() {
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

void EndDrawing() {
    if (sdlRenderer != nullptr) {
        if (IsKeyPressed(KEY_F12)) SaveScreenshot();
        SDL_RenderPresent(sdlRenderer);
#ifdef INDEBT_FRAME_LOG
        NotePresent();
#endif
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
