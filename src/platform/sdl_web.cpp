// The browser's side of the platform layer. The save folder is kept in the browser's IndexedDB
// and reloaded before the first frame. IndexedDB needs several round trips a closing browser
// does not wait for, so every save file written is also copied at once, synchronously, into
// localStorage, and start-up takes whichever of the two copies is newer. The game's assets are
// written at /assets by the page as they arrive (most after the start) and
// reached from the save folder through a link that is never stored. Start-up runs frames of
// its own while the first-run question waits in the window: between those the program pauses
// and lets the browser draw. Once the browser's loop calls the frames, nothing pauses.
#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform_web.h"
#include "sdl_internal.h"

static const char* const SAVE_FOLDER = "/save";
static const char* const ASSETS_FOLDER = "/assets";
static const char* const ASSETS_LINK = "/save/assets";
static constexpr int WAIT_STEP_MS = 10;

static bool framesFromBrowser = false;  // the browser's loop calls the frames

// Each kept file's bytes when they last went to the browser.
static std::map<std::string, std::string> lastFlushed;

// ---------------------------------------------------------------------------------------------
// The save folder
// ---------------------------------------------------------------------------------------------

// The JavaScript halves of the functions below; clang-format would break its operators.
// clang-format off

// The assets link would otherwise be followed and every asset stored with the saves.
// The copy in localStorage: {"time": milliseconds, "bytes": base64}, one key per save file.
EM_JS(void, DefineSaveCopies, (), {
    Module.indebtCopyKey = function(path) { return 'In Debt ' + path; };
    Module.indebtCopyFile = function(path) {
        try {
            var bytes = FS.readFile(path);
            var text = "";
            for (var i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i]);
            localStorage.setItem(Module.indebtCopyKey(path), JSON.stringify({time: Date.now(), bytes: btoa(text)}));
            return true;
        } catch (e) {
            console.warn('warning: cannot copy the saved game into localStorage: ' + e);
            return false;
        }
    };
    Module.indebtTakeNewerCopy = function(path) {
        var copy = null;
        try {
            copy = JSON.parse(localStorage.getItem(Module.indebtCopyKey(path)));
        } catch (e) {
            console.warn('warning: cannot read the copy of the saved game in localStorage: ' + e);
        }
        if (!copy || typeof copy.bytes != 'string' || typeof copy.time != 'number') return;
        var text = atob(copy.bytes);
        var fileTime = -Infinity;
        var fileText = null;
        try {
            fileTime = FS.stat(path).mtime.getTime();
            var bytes = FS.readFile(path);
            fileText = "";
            for (var i = 0; i < bytes.length; i++) fileText += String.fromCharCode(bytes[i]);
        } catch (e) {
        }
        if (fileText === text || copy.time <= fileTime) return;
        var data = new Uint8Array(text.length);
        for (var j = 0; j < text.length; j++) data[j] = text.charCodeAt(j);
        FS.writeFile(path, data);
        FS.utime(path, copy.time, copy.time);
    };
});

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

// One hand-over at a time: a save while one is under way is handed over when it ends. One
// that fails leaves Module.indebtStoreFailed set, for the next frame to say and try again.
EM_JS(void, StoreSaveFolder, (), {
    if (Module.indebtStoring) {
        Module.indebtStoreAgain = true;
        return;
    }
    Module.indebtStoring = true;
    FS.syncfs(false, function(err) {
        if (err) {
            console.warn('warning: cannot keep the saved game in the browser: ' + err);
            Module.indebtStoreFailed = true;
        }
        Module.indebtStoring = false;
        if (Module.indebtStoreAgain) {
            Module.indebtStoreAgain = false;
            StoreSaveFolder();
        }
    });
});

// True once after every failed hand-over.
EM_JS(int, TakeStoreFailure, (), {
    var failed = Module.indebtStoreFailed ? 1 : 0;
    Module.indebtStoreFailed = false;
    return failed;
});

// Both take a name in the working folder.
EM_JS(int, CopySaveFile, (const char* fileName), {
    return Module.indebtCopyFile(FS.cwd() + '/' + UTF8ToString(fileName)) ? 1 : 0;
});

EM_JS(void, TakeNewerCopy, (const char* fileName), {
    Module.indebtTakeNewerCopy(FS.cwd() + '/' + UTF8ToString(fileName));
});

EM_JS(void, ListenForLeaving, (), {
    document.addEventListener('visibilitychange', function() {
        if (document.visibilityState == 'hidden') _IndebtLeavingPage();
    });
    window.addEventListener('pagehide', function() { _IndebtLeavingPage(); });
});

// A hidden tab runs its frames seldom, if at all, so its sound follows the page at once.
EM_JS(void, ListenForVisibility, (), {
    document.addEventListener('visibilitychange', function() {
        _IndebtPageVisible(document.visibilityState == 'hidden' ? 0 : 1);
    });
});

// The page's fullscreen (shell.html): asked for from the game's frame, which follows a key or
// a click closely enough for the browser to take it as the player's gesture.
EM_JS(void, AskPageFullscreen, (int on), {
    if (window.indebtFullscreen) window.indebtFullscreen.set(!!on);
});

EM_JS(void, ShowEndedPage, (), {
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.remove();
    var note = document.getElementById('ended');
    if (note) note.style.display = 'block';
});

// The page's list of the assets it fetches after the start (loader.js), by file name:
// {waiting, width, height} each. 0: not in the list, 1: on its way, 2: in.
EM_JS(int, AssetState, (const char* path, int* width, int* height), {
    var name = UTF8ToString(path).split('/').pop();
    var file = Module.indebtAssets && Module.indebtAssets.files[name];
    if (!file) return 0;
    if (width) HEAP32[width >> 2] = file.width || 0;
    if (height) HEAP32[height >> 2] = file.height || 0;
    return file.waiting ? 1 : 2;
});

// clang-format on

// SDL would otherwise pause at every present and delay, and only start-up may pause. Closing
// the window forgets all hints, so each stage that opens one says it again.
static void KeepSdlFromPausing() { SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0"); }

extern "C" EMSCRIPTEN_KEEPALIVE void IndebtPageVisible(int visible) {
    SdlHearWindowEvent(visible ? SDL_WINDOWEVENT_SHOWN : SDL_WINDOWEVENT_HIDDEN);
}

// What the mixer plays at now, 0 to 128, for the page's own test: the sound effects' level
// and the music's.
extern "C" EMSCRIPTEN_KEEPALIVE int IndebtSoundLevel() { return Mix_MasterVolume(-1); }
extern "C" EMSCRIPTEN_KEEPALIVE int IndebtMusicLevel() { return Mix_VolumeMusic(-1); }

void WebPreparePage() {
    KeepSdlFromPausing();
    ListenForVisibility();
    DefineSaveCopies();
    MountSaveFolder(SAVE_FOLDER, ASSETS_LINK);
    while (!SavesLoaded()) emscripten_sleep(WAIT_STEP_MS);
    if (symlink(ASSETS_FOLDER, ASSETS_LINK) != 0)
        std::fprintf(stderr, "warning: cannot reach the assets from the save folder\n");
    if (chdir(SAVE_FOLDER) != 0) std::fprintf(stderr, "warning: cannot enter the save folder\n");
}

void WebTakeNewerSave(const char* fileName) { TakeNewerCopy(fileName); }

WebAsset WebAssetState(const char* path, int* width, int* height) {
    switch (AssetState(path, width, height)) {
        case 1:
            return WebAsset::ON_ITS_WAY;
        case 2:
            return WebAsset::IN;
        default:
            return WebAsset::UNLISTED;
    }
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

bool WebFlushSavesIfChanged(const char* fileName) {
    bool worked = !TakeStoreFailure();
    std::string bytes;
    if (!ReadFile(fileName, bytes)) return worked;
    std::string& last = lastFlushed[fileName];
    if (bytes != last) {
        if (!CopySaveFile(fileName)) worked = false;
        last = bytes;
    } else if (worked) {
        return true;
    }
    // Changed, or the last hand-over failed: hand the folder over (again).
    StoreSaveFolder();
    return worked;
}

// ---------------------------------------------------------------------------------------------
// Frames and the page
// ---------------------------------------------------------------------------------------------

void WebRunFrames(void (*frame)(), int fps) {
    KeepSdlFromPausing();
    framesFromBrowser = true;
    emscripten_set_main_loop(frame, fps, 0);
}

void WebWaitUntil(double seconds) {
    if (framesFromBrowser) return;
    emscripten_sleep(seconds > 0.0 ? static_cast<unsigned int>(seconds * 1000.0) : 0);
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

// The page's fullscreen button, and the browser leaving fullscreen by itself (Esc), act as F11
// does, so the stored setting and the log say what the page shows.
extern "C" EMSCRIPTEN_KEEPALIVE void IndebtPressF11() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_F11;
    event.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

static bool fullscreenWanted = false;

void WebSetFullscreen(bool on) {
    fullscreenWanted = on;
    AskPageFullscreen(on ? 1 : 0);
}

bool WebFullscreenWanted() { return fullscreenWanted; }

void WebShowEnded() {
    leavingPage = nullptr;
    ShowEndedPage();
}

// ---------------------------------------------------------------------------------------------
// The question
// ---------------------------------------------------------------------------------------------

// A page has no message box of its own, so the question is always asked in the game's window.
int ShowYesNoWarningBox(const char*, const char*) { return MESSAGE_BOX_FAILED; }
