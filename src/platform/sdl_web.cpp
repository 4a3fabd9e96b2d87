// The browser's side of the platform layer. The save folder is kept in the browser's IndexedDB
// and reloaded before the first frame. IndexedDB needs several round trips a closing browser
// does not wait for, so every save file written is also copied at once, synchronously, into
// localStorage; so is the leave-copy, what a save at leaving would write, made whenever the
// record changes. Start-up takes whichever was saved last: each kept file counts its saves,
// beside it in IndexedDB and in each copy, and the highest count wins. Only one page of a
// browser plays at a time, or two would overwrite each other's saves. A portal may serve many
// games from one origin, so the lock, the IndexedDB database and the localStorage keys are
// named after the game and the page's folder; saves found under the names of older pages are
// moved to these once. A page that may keep nothing (a frame sandboxed without its origin)
// plays all the same and keeps nothing. The game's assets are
// written at /assets by the page as they arrive (most after the start) and reached from the
// save folder through a link that is never stored. Start-up runs frames of its own while the
// first-run question waits in the window: between those the program pauses and lets the
// browser draw. Once the browser's loop calls the frames, nothing pauses.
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
// How long a page waits for another to let go of the game: a reload's old page lets go as it
// unloads, a moment after the new one asks.
static constexpr int GAME_LOCK_WAIT_MS = 3000;
// Where the game is, as the page's lock tells it (AskForTheGame).
enum GameLock { LOCK_ASKING = 0, LOCK_HELD = 1, LOCK_ELSEWHERE = 2 };

static bool framesFromBrowser = false;  // the browser's loop calls the frames

// Each kept file's bytes when they last went to the browser.
static std::map<std::string, std::string> lastFlushed;

// ---------------------------------------------------------------------------------------------
// The save folder
// ---------------------------------------------------------------------------------------------

// The JavaScript halves of the functions below; clang-format would break its operators.
// clang-format off

// The page's own names: the game's and the page's folder (its path without index.html), so
// another game or another copy of this one on the same origin never shares them. And whether
// the page may keep anything at all: a frame sandboxed without its origin throws SecurityError
// for localStorage and IndexedDB.
EM_JS(void, DefinePageNames, (), {
    Module.indebtFolder = new URL('.', location.href).pathname;
    Module.indebtName = function(what) { return 'In Debt ' + Module.indebtFolder + (what ? ' ' + what : ""); };
    Module.indebtCannotKeep = false;
    try {
        if (!window.localStorage || !window.indexedDB) throw new Error('no localStorage or IndexedDB');
    } catch (e) {
        console.warn('warning: this page cannot keep the game: ' + e);
        Module.indebtCannotKeep = true;
    }
});

EM_JS(int, CannotKeep, (), { return Module.indebtCannotKeep ? 1 : 0; });

// A copy of a kept file: {"count": saves, "bytes": base64}, in localStorage under one key per
// file. The count is that file's number of saves; it only goes up, and it is kept beside the
// file in IndexedDB too ("savegame.vlm.count"), handed over with it in one transaction. A copy
// wins over the stored file only when its count is higher. The clock decides nothing: a clock
// set forward and then corrected would let an older visit win. A leave-copy (what a save at
// leaving would write) also goes into the save folder ("savegame.vlm.leave"): a browser killed
// a moment after a change has not yet put its localStorage on disk, but it has IndexedDB.
EM_JS(void, DefineSaveCopies, (), {
    Module.indebtCopyKey = function(path) { return Module.indebtName(path); };
    Module.indebtCountPath = function(path) { return path + '.count'; };
    Module.indebtLeavePath = function(path) { return path + '.leave'; };
    Module.indebtCounts = {};
    Module.indebtNextCount = function(path) {
        Module.indebtCounts[path] = (Module.indebtCounts[path] || 0) + 1;
        return Module.indebtCounts[path];
    };
    Module.indebtStoredCount = function(path) {
        try {
            var count = Number(FS.readFile(Module.indebtCountPath(path), {encoding: 'utf8'}));
            return Number.isSafeInteger(count) && count > 0 ? count : 0;
        } catch (e) {
            return 0;
        }
    };
    Module.indebtCopyText = function(count, bytes) {
        var text = "";
        for (var i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i]);
        return JSON.stringify({count: count, bytes: btoa(text)});
    };
    Module.indebtWriteCopy = function(path, copy) {
        try {
            localStorage.setItem(Module.indebtCopyKey(path), copy);
            return true;
        } catch (e) {
            console.warn('warning: cannot copy the saved game into localStorage: ' + e);
            return false;
        }
    };
    // A file just written: its next count beside it, and both into localStorage.
    Module.indebtCopyFile = function(path) {
        var count = Module.indebtNextCount(path);
        try {
            FS.writeFile(Module.indebtCountPath(path), String(count));
            return Module.indebtWriteCopy(path, Module.indebtCopyText(count, FS.readFile(path)));
        } catch (e) {
            console.warn('warning: cannot copy the saved game into localStorage: ' + e);
            return false;
        }
    };
    Module.indebtCopyLeave = function(path, leavePath) {
        try {
            var copy = Module.indebtCopyText(Module.indebtNextCount(path), FS.readFile(leavePath));
            FS.writeFile(Module.indebtLeavePath(path), copy);
            return Module.indebtWriteCopy(path, copy);
        } catch (e) {
            console.warn('warning: cannot keep a copy of the game to leave with: ' + e);
            return false;
        }
    };
    // The copy with the highest count, of localStorage's and the save folder's; null for none.
    Module.indebtNewestCopy = function(path) {
        var newest = null;
        var read = [
            function() { return localStorage.getItem(Module.indebtCopyKey(path)); },
            function() { return FS.readFile(Module.indebtLeavePath(path), {encoding: 'utf8'}); }
        ];
        read.forEach(function(text) {
            var copy = null;
            try {
                copy = JSON.parse(text());
            } catch (e) {
            }
            if (!copy || typeof copy.bytes != 'string' || !Number.isSafeInteger(copy.count)) return;
            if (!newest || copy.count > newest.count) newest = copy;
        });
        return newest;
    };
    Module.indebtTakeNewerCopy = function(path) {
        var stored = Module.indebtStoredCount(path);
        var copy = Module.indebtNewestCopy(path);
        Module.indebtCounts[path] = copy ? Math.max(stored, copy.count) : stored;
        if (!copy || copy.count <= stored) return;
        var text = atob(copy.bytes);
        var data = new Uint8Array(text.length);
        for (var i = 0; i < text.length; i++) data[i] = text.charCodeAt(i);
        FS.writeFile(path, data);
        FS.writeFile(Module.indebtCountPath(path), String(copy.count));
    };
});

// One game per browser: the page holding this lock plays. Another page waits a moment for it,
// then is told the game is elsewhere. A page not served securely has no Web Locks and plays;
// so does a page that may keep nothing, as it has no saves to overwrite.
EM_JS(void, AskForTheGame, (int waitMs), {
    Module.indebtGameLock = 0;
    var locks = null;
    try {
        locks = Module.indebtCannotKeep ? null : navigator.locks;
    } catch (e) {
    }
    if (!locks) {
        if (!Module.indebtCannotKeep)
            console.warn('warning: this page cannot tell whether the game is open in another tab');
        Module.indebtGameLock = 1;
        return;
    }
    var waited = new AbortController();
    var timer = setTimeout(function() { waited.abort(); }, waitMs);
    locks.request(Module.indebtName(""), {signal: waited.signal}, function() {
        clearTimeout(timer);
        Module.indebtGameLock = 1;
        return new Promise(function(release) { Module.indebtLetGoOfTheGame = release; });
    }).catch(function(error) {
        clearTimeout(timer);
        if (Module.indebtGameLock != 0) return;
        // Refused outright, not waited for: the page may not hold locks, and plays.
        Module.indebtGameLock = error && error.name == 'SecurityError' ? 1 : 2;
    });
});

EM_JS(int, GameLockState, (), { return Module.indebtGameLock; });

EM_JS(void, LetGoOfTheGame, (), {
    if (Module.indebtLetGoOfTheGame) Module.indebtLetGoOfTheGame();
});

// Saves of older pages, kept under names any page of the origin shared: the database named
// after the mount point alone and localStorage keys of the path alone. Taken once, the first time
// this page's own database has no mark of it, and only the game's own files (NAME.vlm, with its
// count and leave-copy; a save must start as the game's saves do); the old names are left as
// they are, as another copy of the game on the origin may still take them up.
EM_JS(void, DefineOldSaves, (), {
    Module.indebtOldFile = /^[a-z]+[.]vlm([.]count|[.]leave)?$/;
    Module.indebtMoveOldSaves = function(root, done) {
        var mark = root + '/.old-names-moved';
        if (FS.analyzePath(mark).exists) return done();
        var moved = [];
        function take(path, bytes) {
            if (FS.analyzePath(path).exists) return;
            if (/[.]vlm$/.test(path) && String.fromCharCode.apply(null, bytes.subarray(0, 4)) != 'VLM_') return;
            FS.writeFile(path, bytes);
            moved.push(path);
        }
        function finish() {
            try {
                var keys = [];
                for (var i = 0; i < localStorage.length; i++) keys.push(localStorage.key(i));
                keys.forEach(function(key) {
                    var path = key.substring('In Debt '.length);
                    if (key.indexOf('In Debt ' + root + '/') != 0 || !Module.indebtOldFile.test(path.split('/').pop())) return;
                    if (localStorage.getItem(Module.indebtCopyKey(path)) !== null) return;
                    localStorage.setItem(Module.indebtCopyKey(path), localStorage.getItem(key));
                    moved.push(key);
                });
                FS.writeFile(mark, 'the saves under the old names were looked for here');
            } catch (e) {
                console.warn('warning: cannot move the saved game from its old names: ' + e);
            }
            if (moved.length) console.info('note: moved from the old names: ' + moved.join(', '));
            FS.syncfs(false, function(err) {
                if (err) console.warn('warning: cannot keep the saved game in the browser: ' + err);
                done();
            });
        }
        var request;
        try {
            request = indexedDB.open(root);
        } catch (e) {
            return finish();
        }
        // No such database: nothing to move, and none is made.
        request.onupgradeneeded = function(e) { e.target.transaction.abort(); };
        request.onerror = function(e) {
            e.preventDefault();
            finish();
        };
        request.onsuccess = function() {
            var db = request.result;
            if (!db.objectStoreNames.contains('FILE_DATA')) {
                db.close();
                return finish();
            }
            var all = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').openCursor();
            all.onsuccess = function() {
                var cursor = all.result;
                if (!cursor) {
                    db.close();
                    return finish();
                }
                var path = String(cursor.key);
                var entry = cursor.value;
                if (path.indexOf(root + '/') == 0 && Module.indebtOldFile.test(path.substring(root.length + 1)) &&
                    entry && entry.contents) {
                    var c = entry.contents;
                    try {
                        take(path, new Uint8Array(c.buffer, c.byteOffset, c.byteLength));
                    } catch (e) {
                        console.warn('warning: cannot move ' + path + ' from its old name: ' + e);
                    }
                }
                cursor.continue();
            };
            all.onerror = function(e) {
                e.preventDefault();
                db.close();
                finish();
            };
        };
    };
});

// The assets link would otherwise be followed and every asset stored with the saves. IDBFS
// names its database after the mount point; this page's is named after the page. A page that
// may keep nothing has the folder in memory alone.
EM_JS(void, MountSaveFolder, (const char* folder, const char* link), {
    var root = UTF8ToString(folder);
    var skipped = UTF8ToString(link);
    FS.mkdir(root);
    Module.indebtSavesLoaded = false;
    if (Module.indebtCannotKeep) {
        Module.indebtSavesLoaded = true;
        return;
    }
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
        var getDB = IDBFS.getDB;
        IDBFS.getDB = function(name, callback) {
            return getDB(name == root ? Module.indebtName(root) : name, callback);
        };
        IDBFS.indebtKeepsLinksOut = true;
    }
    FS.mount(IDBFS, {}, root);
    FS.syncfs(true, function(err) {
        if (err) {
            console.warn('warning: cannot read the saved game from the browser: ' + err);
            if (err.name == 'SecurityError') Module.indebtCannotKeep = true;
            Module.indebtSavesLoaded = true;
            return;
        }
        Module.indebtMoveOldSaves(root, function() { Module.indebtSavesLoaded = true; });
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

// Each takes a name in the working folder.
EM_JS(int, CopySaveFile, (const char* fileName), {
    return Module.indebtCopyFile(FS.cwd() + '/' + UTF8ToString(fileName)) ? 1 : 0;
});

EM_JS(int, CopyLeaveFile, (const char* fileName, const char* leavePath), {
    return Module.indebtCopyLeave(FS.cwd() + '/' + UTF8ToString(fileName), UTF8ToString(leavePath)) ? 1 : 0;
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

// The page's note in place of the game: the game has ended, or is open elsewhere.
EM_JS(void, ShowPageNote, (const char* id), {
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.remove();
    var note = document.getElementById(UTF8ToString(id));
    if (note) note.style.display = 'block';
});

// The page's list of the assets it fetches after the start (loader.js), by file name:
// {waiting, failing, width, height} each. 0: not in the list, 1: on its way, 2: in, 3: on its
// way, but asked for several times and not had.
EM_JS(int, AssetState, (const char* path, int* width, int* height), {
    var name = UTF8ToString(path).split('/').pop();
    var file = Module.indebtAssets && Module.indebtAssets.files[name];
    if (!file) return 0;
    if (width) HEAP32[width >> 2] = file.width || 0;
    if (height) HEAP32[height >> 2] = file.height || 0;
    return file.waiting ? (file.failing ? 3 : 1) : 2;
});

// The page's loader (loader.js): the first screen is there, the rest of the assets may come.
EM_JS(void, TellLoaderFirstScreen, (), {
    if (window.indebtLoader && indebtLoader.firstScreenShown) indebtLoader.firstScreenShown();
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

bool WebPreparePage() {
    KeepSdlFromPausing();
    DefinePageNames();
    AskForTheGame(GAME_LOCK_WAIT_MS);
    while (GameLockState() == LOCK_ASKING) emscripten_sleep(WAIT_STEP_MS);
    if (GameLockState() == LOCK_ELSEWHERE) {
        ShowPageNote("elsewhere");
        return false;
    }
    ListenForVisibility();
    DefineSaveCopies();
    DefineOldSaves();
    MountSaveFolder(SAVE_FOLDER, ASSETS_LINK);
    while (!SavesLoaded()) emscripten_sleep(WAIT_STEP_MS);
    if (symlink(ASSETS_FOLDER, ASSETS_LINK) != 0)
        std::fprintf(stderr, "warning: cannot reach the assets from the save folder\n");
    if (chdir(SAVE_FOLDER) != 0) std::fprintf(stderr, "warning: cannot enter the save folder\n");
    return true;
}

void WebTakeNewerSave(const char* fileName) {
    if (!CannotKeep()) TakeNewerCopy(fileName);
}

bool WebCannotKeepSaves() { return CannotKeep() != 0; }

bool WebKeepLeaveCopy(const char* fileName, const char* leavePath) {
    if (CannotKeep()) return true;
    const bool kept = CopyLeaveFile(fileName, leavePath) != 0;
    StoreSaveFolder();
    return kept;
}

void WebFirstScreenShown() { TellLoaderFirstScreen(); }

WebAsset WebAssetState(const char* path, int* width, int* height) {
    switch (AssetState(path, width, height)) {
        case 1:
            return WebAsset::ON_ITS_WAY;
        case 2:
            return WebAsset::IN;
        case 3:
            return WebAsset::FAILING;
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
    if (CannotKeep()) return true;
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
    ShowPageNote("ended");
    LetGoOfTheGame();
}

// ---------------------------------------------------------------------------------------------
// The question
// ---------------------------------------------------------------------------------------------

// A page has no message box of its own, so the question is always asked in the game's window.
int ShowYesNoWarningBox(const char*, const char*) { return MESSAGE_BOX_FAILED; }
