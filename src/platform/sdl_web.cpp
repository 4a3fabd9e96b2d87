// The browser's side of the platform layer. The save folder is kept in the browser's IndexedDB
// and reloaded before the first frame; the game's assets are preloaded read-only at /assets and
// reached from the save folder through a link that is never stored. The first-run question is
// asked in the window, as a page has no message box of its own; while it waits, the program
// sleeps between frames and lets the browser draw.
#include <SDL.h>
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform_internal.h"
#include "platform_web.h"

static const char* const SAVE_FOLDER = "/save";
static const char* const ASSETS_FOLDER = "/assets";
static const char* const ASSETS_LINK = "/save/assets";
static constexpr int WAIT_STEP_MS = 10;

// The question's look: 1280 x 800, the buttons side by side under the text.
static constexpr int QUESTION_WIDTH = 1280;
static constexpr int QUESTION_HEIGHT = 800;
static constexpr int QUESTION_FPS = 24;
static constexpr int CAPTION_SIZE = 30;
static constexpr int QUESTION_TEXT_SIZE = 20;
static constexpr int TEXT_LINE_HEIGHT = 26;
static constexpr float QUESTION_LEFT = 160.0f;
static constexpr float QUESTION_TOP = 90.0f;
static constexpr Rectangle YES_BUTTON = {460.0f, 640.0f, 160.0f, 50.0f};
static constexpr Rectangle NO_BUTTON = {660.0f, 640.0f, 160.0f, 50.0f};

static std::string lastFlushed;  // the save file's bytes when they last went to the browser

// ---------------------------------------------------------------------------------------------
// The save folder
// ---------------------------------------------------------------------------------------------

// The JavaScript halves of the functions below; clang-format would break its operators.
// clang-format off

// The assets link would otherwise be followed and every asset stored with the saves.
EM_JS(void, MountSaveFolder, (const char* folder, const char* link), {
    var root = UTF8ToString(folder);
    var skipped = UTF8ToString(link);
    if (!IDBFS.indebtKeepsLinksOut) {
        var getLocalSet = IDBFS.getLocalSet;
        IDBFS.getLocalSet = function(mount, callback) {
            getLocalSet(mount, function(err, set) {
                if (!err) {
                    for (var path in set.entries) {
                        if (path == skipped || path.indexOf(skipped + '/') == 0) delete set.entries[path];
                    }
                }
                callback(err, set);
            });
        };
        IDBFS.indebtKeepsLinksOut = true;
    }
    FS.mkdir(root);
    FS.mount(IDBFS, {}, root);
    Module.indebtSavesLoaded = false;
    FS.syncfs(true, function(err) {
        if (err) console.warn('warning: cannot read the saved game from the browser: ' + err);
        Module.indebtSavesLoaded = true;
    });
});

EM_JS(int, SavesLoaded, (), { return Module.indebtSavesLoaded ? 1 : 0; });

EM_JS(void, StoreSaveFolder, (), {
    FS.syncfs(false, function(err) {
        if (err) console.warn('warning: cannot keep the saved game in the browser: ' + err);
    });
});

EM_JS(void, ListenForLeaving, (), {
    document.addEventListener('visibilitychange', function() {
        if (document.visibilityState == 'hidden') _IndebtLeavingPage();
    });
    window.addEventListener('pagehide', function() { _IndebtLeavingPage(); });
});

EM_JS(void, ShowEndedPage, (), {
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.remove();
    var note = document.getElementById('ended');
    if (note) note.style.display = 'block';
});

// clang-format on

// SDL would otherwise pause at every present and delay, and only start-up may pause. Closing
// the window forgets all hints, so each stage that opens one says it again.
static void KeepSdlFromPausing() { SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0"); }

void WebPreparePage() {
    KeepSdlFromPausing();
    MountSaveFolder(SAVE_FOLDER, ASSETS_LINK);
    while (!SavesLoaded()) emscripten_sleep(WAIT_STEP_MS);
    if (symlink(ASSETS_FOLDER, ASSETS_LINK) != 0)
        std::fprintf(stderr, "warning: cannot reach the assets from the save folder\n");
    if (chdir(SAVE_FOLDER) != 0) std::fprintf(stderr, "warning: cannot enter the save folder\n");
}

static bool ReadFile(const char* fileName, std::string& bytes) {
    FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) return false;
    bytes.clear();
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
    return true;
}

void WebFlushSavesIfChanged(const char* fileName) {
    std::string bytes;
    if (!ReadFile(fileName, bytes) || bytes == lastFlushed) return;
    lastFlushed = bytes;
    StoreSaveFolder();
}

// ---------------------------------------------------------------------------------------------
// Frames and the page
// ---------------------------------------------------------------------------------------------

void WebRunFrames(void (*frame)(), int fps) {
    KeepSdlFromPausing();
    emscripten_set_main_loop(frame, fps, 0);
}
void WebStopFrames() { emscripten_cancel_main_loop(); }

static void (*leavingPage)() = nullptr;

extern "C" EMSCRIPTEN_KEEPALIVE void IndebtLeavingPage() {
    if (leavingPage != nullptr) leavingPage();
}

void WebOnLeavingPage(void (*onLeave)()) {
    if (leavingPage == nullptr) ListenForLeaving();
    leavingPage = onLeave;
}

void WebShowEnded() {
    leavingPage = nullptr;
    ShowEndedPage();
}

// ---------------------------------------------------------------------------------------------
// The question, in the window
// ---------------------------------------------------------------------------------------------

// The caption over the text, Yes and No below; Return answers Yes. The window closes again
// before the answer is returned, as a message box would.
int ShowYesNoWarningBox(const char* caption, const char* text) {
    InitWindow(QUESTION_WIDTH, QUESTION_HEIGHT, caption);
    if (GetScreenWidth() == 0) return MESSAGE_BOX_FAILED;
    GuiSetStyle(DEFAULT, TEXT_SIZE, QUESTION_TEXT_SIZE);
    int answer = MESSAGE_BOX_FAILED;
    while (answer == MESSAGE_BOX_FAILED) {
        BeginDrawing();
        ClearBackground(BLACK);
        DrawText(caption, static_cast<int>(QUESTION_LEFT), static_cast<int>(QUESTION_TOP), CAPTION_SIZE,
                 YELLOW);
        int y = static_cast<int>(QUESTION_TOP) + 2 * TEXT_LINE_HEIGHT;
        for (const char* line = text; *line != '\0';) {
            const char* end = std::strchr(line, '\n');
            const std::string row(line, end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line));
            DrawText(row.c_str(), static_cast<int>(QUESTION_LEFT), y, QUESTION_TEXT_SIZE, WHITE);
            y += TEXT_LINE_HEIGHT;
            if (end == nullptr) break;
            line = end + 1;
        }
        if (GuiButton(YES_BUTTON, "Yes") || IsKeyPressed(KEY_ENTER)) answer = MESSAGE_BOX_YES;
        if (GuiButton(NO_BUTTON, "No")) answer = MESSAGE_BOX_NO;
        EndDrawing();
        emscripten_sleep(1000 / QUESTION_FPS);
    }
    CloseWindow();
    return answer;
}
