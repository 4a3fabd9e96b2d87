// The program entry in a browser: the same start-up, frame and shutdown as on the desktop, but
// the frames come from the browser's loop, as a page must never block. The save folder is
// loaded before start-up and handed back to the browser after every frame that saved, and
// leaving the page saves as closing the window does. A page can also end with no word to it
// (a browser closed by a program, killed or crashed, a phone dropping a background tab), so
// whenever the record changes, what that save would write is kept at once in localStorage,
// and the next visit starts from it. A hand-over the browser refused is said as any failed
// save is, and tried again at the next frame. Every line of the notification log also goes to
// the browser's console, where a player or a test can read it. A page cannot exit, so the end
// of the game leaves a plain page that says so.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game.h"
#include "platform/platform_web.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/notifications.h"
#include "shell/sound_settings.h"
#include "store/save_game.h"
#include "store/store.h"

// Where the save a leaving page would write is made, outside the folder the browser keeps.
static const char* const LEAVE_COPY_FILE = "/tmp/leave-copy.vlm";
static const char* const CANNOT_KEEP_TEXT =
    N_("this page cannot keep your game here; open it in its own tab to save.");

static std::vector<std::string> logShown;  // the log as it last went to the console
static StorePairs recordKept;              // the record as its leave-copy was last made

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

// What a save would make of the file now, made on a copy of it and kept in localStorage, once
// for each change of the record. A save file that could not be read gets none, as it gets no
// save: the copy would replace it at the next visit.
static bool KeepLeaveCopy() {
    if (saveFileUnread) return true;
    StorePairs record = SaveGameRecord();
    if (record == recordKept) return true;
    recordKept = std::move(record);
    std::error_code ignored;
    std::filesystem::remove(LEAVE_COPY_FILE, ignored);
    std::filesystem::copy_file(STORE_FILE_NAME, LEAVE_COPY_FILE, ignored);  // none before the first save
    return StoreSetMany(recordKept, LEAVE_COPY_FILE) && WebKeepLeaveCopy(STORE_FILE_NAME, LEAVE_COPY_FILE);
}

static void KeepSaves() {
    bool kept = WebFlushSavesIfChanged(STORE_FILE_NAME);
    kept = KeepLeaveCopy() && kept;
    if (!kept && saveTrouble == TROUBLE_NONE) saveTrouble = TROUBLE_UNSAID;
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
    if (!WebPreparePage()) return 0;  // the game is open in another page, which this one says
    WebTakeNewerSave(STORE_FILE_NAME);
    WebTakeNewerSave(SETTINGS_FILE_NAME);
    if (!StartUp()) {
        WebShowEnded();
        return -1;
    }
    // A portal's sandboxed frame: the game plays, and the player learns once where it can save.
    if (WebCannotKeepSaves()) PushNotification(Tr(CANNOT_KEEP_TEXT));
    WebOnLeavingPage(LeavingPage);
    WebRunFrames(Frame, TARGET_FPS);
    return 0;
}
