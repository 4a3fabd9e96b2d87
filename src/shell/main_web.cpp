// The program entry in a browser: the same start-up, frame and shutdown as on the desktop, but
// the frames come from the browser's loop, as a page must never block. The save folder is
// loaded before start-up and handed back to the browser after every frame that saved, and
// leaving the page saves as closing the window does. A hand-over the browser refused is said
// as any failed save is, and tried again at the next frame. Every line of the notification
// log also goes to the browser's console, where a player or a test can read it. A page cannot
// exit, so the end of the game leaves a plain page that says so.
#include <cstdio>
#include <string>
#include <vector>

#include "game.h"
#include "platform/platform_web.h"
#include "shell/game_state.h"
#include "shell/notifications.h"
#include "shell/sound_settings.h"
#include "store/save_game.h"
#include "store/store.h"

static std::vector<std::string> logShown;  // the log as it last went to the console

// The log is newest first and drops its oldest lines: the new lines are those in front of
// what was shown before.
static void ShowNewLogLines() {
    size_t fresh = 0;
    while (fresh < notifications.size()) {
        const size_t kept = notifications.size() - fresh;
        bool same = kept <= logShown.size();
        for (size_t i = 0; same && i < kept; ++i) same = notifications[fresh + i] == logShown[i];
        if (same) break;
        ++fresh;
    }
    for (size_t i = fresh; i-- > 0;) std::printf("log: %s\n", notifications[i].c_str());
    if (fresh > 0) std::fflush(stdout);
    logShown = notifications;
}

static void KeepSaves() {
    if (!WebFlushSavesIfChanged(STORE_FILE_NAME) && saveTrouble == TROUBLE_NONE) saveTrouble = TROUBLE_UNSAID;
    // The sound settings are kept as well as they can be; a failure there is not worth a word.
    WebFlushSavesIfChanged(SETTINGS_FILE_NAME);
}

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
    KeepSaves();
    ShowNewLogLines();
}

static void LeavingPage() {
    SaveGame();
    KeepSaves();
}

int main(int, char**) {
    WebPreparePage();
    WebTakeNewerSave(STORE_FILE_NAME);
    if (!StartUp()) {
        WebShowEnded();
        return -1;
    }
    WebOnLeavingPage(LeavingPage);
    WebRunFrames(Frame, TARGET_FPS);
    return 0;
}
