// The SDL layer's part in the program's end when the desktop ends it, not the player: a logout
// or a shutdown (SIGTERM), a display that goes away (sdl_x11.cpp), and on Windows the end of the
// session (WM_QUERYENDSESSION, then WM_ENDSESSION).
//
// SDL would turn SIGTERM into the same SDL_QUIT as the window's close button, which the game
// may put off once. A logout will not wait for a second close, so the game catches SIGTERM and
// SIGINT itself and tells them apart: SIGINT still closes as the close button does.
#ifdef _WIN32
// Only the types of Windows' messages: its drawing and window headers would clash with the
// platform's Rectangle and DrawText.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#define NOGDI
#define NOUSER
#include <windows.h>
#endif

#include <SDL.h>
#if defined(_WIN32)
#include <SDL_syswm.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

#include "sdl_internal.h"
#include "sdl_x11.h"

static void (*lastSave)() = nullptr;

void SetLastSave(void (*save)()) { lastSave = save; }

void SdlSaveAndEnd(int exitCode) {
    if (lastSave != nullptr) lastSave();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

// ---------------------------------------------------------------------------------------------
// SIGTERM and SIGINT
// ---------------------------------------------------------------------------------------------

static volatile std::sig_atomic_t endCaught = 0;        // SIGTERM
static volatile std::sig_atomic_t interruptCaught = 0;  // SIGINT

bool EndRequested() { return endCaught != 0; }

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
static void CatchEnding(int signalNumber) {
    if (signalNumber == SIGTERM) {
        endCaught = 1;
    } else {
        interruptCaught = 1;
    }
}

void SdlCatchEndingSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction ending {};
    ending.sa_handler = CatchEnding;
    sigemptyset(&ending.sa_mask);
    sigaction(SIGTERM, &ending, nullptr);
    sigaction(SIGINT, &ending, nullptr);
}
#else
void SdlCatchEndingSignals() {}
#endif

void SdlForgetEndingSignals() {
    endCaught = 0;
    interruptCaught = 0;
}

bool SdlTakeInterrupt() {
    if (interruptCaught == 0) return false;
    interruptCaught = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The end of a Windows session
// ---------------------------------------------------------------------------------------------

#ifdef _WIN32
static constexpr UINT MESSAGE_QUERY_END_SESSION = 0x0011;  // WM_QUERYENDSESSION
static constexpr UINT MESSAGE_END_SESSION = 0x0016;        // WM_ENDSESSION

// Windows sends these messages straight to the window, past the queue the frames read, and
// ends the process soon after it has answered the last: so the save is made as the message
// arrives (SDL hands it to the watch at once, inside its window procedure). The session may
// still be kept (another program refuses), so the query saves and plays on; the end saves
// and ends.
static int WatchSessionEnd(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT || event->syswm.msg == nullptr ||
        event->syswm.msg->subsystem != SDL_SYSWM_WINDOWS)
        return 0;
    const auto& message = event->syswm.msg->msg.win;
    if (message.msg == MESSAGE_QUERY_END_SESSION && lastSave != nullptr) lastSave();
    if (message.msg == MESSAGE_END_SESSION && message.wParam != 0) SdlSaveAndEnd(0);
    return 0;
}

void SdlWatchSessionEnd() {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_DelEventWatch(WatchSessionEnd, nullptr);
    SDL_AddEventWatch(WatchSessionEnd, nullptr);
}
#else
void SdlWatchSessionEnd() {}
#endif
