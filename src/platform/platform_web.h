// What the browser build adds to the platform layer: a save folder kept by the browser, assets
// that arrive after the start, the frame handed to the browser's loop, the page being left, and a page that
// cannot exit. Only the browser's main and the SDL layer include this.
#pragma once

// Before anything else: takes the game for this page, mounts the folder the browser keeps,
// fills it from the browser's store and makes it the working folder, so the save file lands
// there. Returns once the stored files are in place; false, having touched no save, when the
// game is open in another page of this browser, which the page then says.
bool WebPreparePage();

// Whether the page may keep nothing at all (a frame sandboxed without its origin): the game
// then plays, and every save stays in the page until it is left.
bool WebCannotKeepSaves();

// Then: each kept file (a name in that folder) becomes the newer of the one IndexedDB kept and
// its copy in localStorage, the one saved later.
void WebTakeNewerSave(const char* fileName);

// Keeps the bytes of the file at leavePath as the newest copy of the kept file fileName, for a
// visit that ends before that file is written and handed over: in localStorage at once, and
// in the save folder, handed over as a save is. False when a copy could not be made.
bool WebKeepLeaveCopy(const char* fileName, const char* leavePath);

// Hands the save folder back to the browser's store when this file differs from what was last
// handed back, or when the last hand-over failed; a changed file is first copied into
// localStorage, which a closing browser cannot lose. False when a copy or a hand-over failed
// since the last call. Cheap enough to call after every frame.
bool WebFlushSavesIfChanged(const char* fileName);

// The page starts the game once the program is in and fetches the assets meanwhile, writing
// each into the assets folder whole as it arrives (loader.js). Where the file at this path
// stands: not one of those (a page that has it from the start), on its way, on its way but asked
// for several times and not had yet (the page goes on asking), or in. For one of those, a
// picture's width and height come from the page's list.
enum class WebAsset { UNLISTED, ON_ITS_WAY, FAILING, IN };
WebAsset WebAssetState(const char* path, int* width = nullptr, int* height = nullptr);

// The game's first screen is on the page: the assets may start coming now. Until then the
// network and the page's time are the program's alone (a page served from its own keeping
// asks for the title's from the start, as that costs the network nothing).
void WebFirstScreenShown();

// Runs the frame function from the browser's loop at this rate; returns at once.
void WebRunFrames(void (*frame)(), int fps);
void WebStopFrames();

// Frame pacing: before the browser's loop calls the frames, gives the page back to the browser
// for this long; afterwards returns at once, as the browser's loop keeps the pace.
void WebWaitUntil(double seconds);

// Calls onLeave when the page is hidden or closed.
void WebOnLeavingPage(void (*onLeave)());

// The page's fullscreen, asked for or left; the page goes on asking at the player's next click
// or key when the browser refused. WebFullscreenWanted is what was last asked for: the browser
// leaving fullscreen by itself reaches the game as an F11 press.
void WebSetFullscreen(bool on);
bool WebFullscreenWanted();

// A plain page that says the game has ended: a page cannot close itself. Another page may
// play from then on.
void WebShowEnded();
