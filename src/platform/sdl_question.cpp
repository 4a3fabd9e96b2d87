// The SDL layer's one question asked before any window exists: a Yes/No message box, and a
// program told to end while it waits ends there and then.
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstring>

#include "sdl_internal.h"

#ifndef _WIN32
// SDL draws the box in a child process of ours. A program told to end while the question waits
// takes that child along, so no orphaned box stays on the screen.
static void EndWhileAsking(int signalNumber) {
    char path[48] = "/proc/self/task/";
    char digits[16];
    int length = 0;
    for (int pid = getpid(); pid > 0; pid /= 10) digits[length++] = static_cast<char>('0' + pid % 10);
    size_t at = std::strlen(path);
    while (length > 0) path[at++] = digits[--length];
    std::memcpy(path + at, "/children", 10);

    const int file = open(path, O_RDONLY);
    if (file >= 0) {
        char list[256];
        const ssize_t size = read(file, list, sizeof list - 1);
        close(file);
        int child = 0;
        for (ssize_t i = 0; i < size; ++i) {
            if (list[i] >= '0' && list[i] <= '9') {
                child = child * 10 + (list[i] - '0');
            } else if (child > 0) {
                kill(child, SIGKILL);
                child = 0;
            }
        }
    }
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

static struct sigaction previousInterrupt {};
static struct sigaction previousTerminate {};

static void CatchEndingSignals() {
    struct sigaction ending {};
    ending.sa_handler = EndWhileAsking;
    sigaction(SIGINT, &ending, &previousInterrupt);
    sigaction(SIGTERM, &ending, &previousTerminate);
}

static void RestoreEndingSignals() {
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
}
#else
// Windows draws the box within the program itself and has no such signals to catch.
static void CatchEndingSignals() {}
static void RestoreEndingSignals() {}
#endif

// The caption of a message box: the game's name.
static const char* const MESSAGE_CAPTION = "In Debt";

// Return answers Yes, and there is no way out but a button: closing the box asks again. While
// it waits there is no frame loop to notice SDL_QUIT, so SIGINT and SIGTERM end the program
// there and then, as they would any other.
int ShowYesNoWarningBox(const char* caption, const char* text) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SdlChooseVideoDrivers();
    const bool started = SdlInitVideo(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    if (!started) {
        std::fprintf(stderr, "info: cannot show the question box: no display\n");
        return MESSAGE_BOX_FAILED;
    }
    CatchEndingSignals();

    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MESSAGE_BOX_YES, "Yes"},
        {0, MESSAGE_BOX_NO, "No"},
    };
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, nullptr, caption, text, 2, buttons, nullptr};
    int answer = -1;
    while (answer == -1) {
        if (SDL_ShowMessageBox(&box, &answer) != 0) {
            std::fprintf(stderr, "info: cannot show the question box: %s\n", SDL_GetError());
            answer = MESSAGE_BOX_FAILED;
        }
    }

    RestoreEndingSignals();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return answer;
}

// A box of its own for the one message, with its OK button; it needs the video started as the
// question does, and SIGTERM may end the program while it waits.
void ShowMessage(const char* text) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SdlChooseVideoDrivers();
    const bool started = SdlInitVideo(SDL_INIT_VIDEO);
    bool shown = false;
    if (started) {
        CatchEndingSignals();
        shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, MESSAGE_CAPTION, text, nullptr) == 0;
        RestoreEndingSignals();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (!shown) std::fprintf(stderr, "%s\n", text);
}
