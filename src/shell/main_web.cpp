// The program entry in a browser: the same start-up, frame and shutdown as on the desktop, but
// the frames come from the browser's loop, as a page must never block. The save folder is
// loaded before start-up and handed back to the browser after every frame that saved, and
// leaving the page saves as closing the window does. A page cannot exit, so the end of the game
// leaves a plain page that says so.
#include "game.h"
#include "platform/platform_web.h"
#include "shell/sound_settings.h"
#include "store/save_game.h"
#include "store/store.h"

static void EndGame() {
    WebStopFrames();
    ShutDown();
    WebFlushSavesIfChanged(STORE_FILE_NAME);
    WebFlushSavesIfChanged(SETTINGS_FILE_NAME);
    WebShowEnded();
}

static void Frame() {
    if (!GameShouldRun()) {
        EndGame();
        return;
    }
    RunFrame();
    WebFlushSavesIfChanged(STORE_FILE_NAME);
    WebFlushSavesIfChanged(SETTINGS_FILE_NAME);
}

static void LeavingPage() {
    SaveGame();
    WebFlushSavesIfChanged(STORE_FILE_NAME);
    WebFlushSavesIfChanged(SETTINGS_FILE_NAME);
}

int main(int, char**) {
    WebPreparePage();
    if (!StartUp()) {
        WebShowEnded();
        return -1;
    }
    WebOnLeavingPage(LeavingPage);
    WebRunFrames(Frame, TARGET_FPS);
    return 0;
}
