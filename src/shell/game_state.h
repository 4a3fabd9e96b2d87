// The game's state: the player record and the few flags through which the world, the
// mini-games and the shell talk to each other. Plain globals, read and written directly.
#pragma once

#include <cstdint>
#include <vector>

enum GameMode : int32_t {
    MENU = 0,
    WORLD = 1,
    CREDITS = 3,
};

enum LocationId : int32_t {
    INTRO = 0,
    WORK = 1,
    HOME = 3,
    ALLEY = 4,
    ABANDONED_HOUSE = 5,
    CASINO = 6,
    KULT = 7,
};

enum MiniGameId : int32_t {
    NONE = 0,
    SLOTS = 1,
    PACKAGING = 3,
    HEAT_STREAK = 4,
    TOMMY_JOB = 5,
    WORK_SHIFT = 6,
};

// Saved and loaded with the rest of the record; no rule of the game gives it a meaning.
struct LocationEntry {
    bool v = false;
    bool l = false;
    int32_t t = 0;
};

struct PlayerState {
    bool sawWarning = false;
    int32_t health = 100;
    int32_t debt = 100000;
    int32_t cash = 50;
    std::vector<int32_t> inventory;
    std::vector<LocationEntry> locations;
    GameMode gameMode = MENU;
    LocationId currentLocation = INTRO;
    bool fullscreen = false;
};

extern PlayerState player;
extern MiniGameId activeMiniGame;
extern bool quitRequested;
extern bool mapOpen;
extern bool ringStarted;
extern bool dialogueStarted;
extern bool introTextShown;
// The game's menu is open over the world, which stands still meanwhile; it shows the card of
// every control in place of its buttons.
extern bool gameMenuOpen;
extern bool controlsCardShown;

// Whether the save file cannot be written or read: a save or load that fails when the one
// before worked leaves its trouble unsaid, the shell says it in the log once and marks it said,
// and the next one that works clears it.
enum SaveTrouble : int32_t {
    TROUBLE_NONE = 0,
    TROUBLE_UNSAID = 1,
    TROUBLE_SAID = 2,
};
extern SaveTrouble saveTrouble;
extern SaveTrouble loadTrouble;
// The save file was there but could not be read at a load before any load or save of it had
// worked in this run (at the start, say): until a load of it works, no save replaces the
// progress it may hold.
extern bool saveFileUnread;
// A load or save of the save file has worked in this run, so the game knows what it holds: a
// later load that fails (a passing lock, a disk error at F3) hides no progress, and saves go on.
extern bool saveFileKnown;
// The record as the save file was last known to hold it (loaded or saved), or as the program
// starts before it has read one. Whatever of the saved fields differs from it is progress that
// a save which fails would lose.
extern PlayerState keptRecord;
// A close was put off because its save failed with progress to lose: the next close leaves
// whatever its save does, unless a save has worked since.
extern bool closePutOff;

// Money changes saturate at the limits of a 32-bit fortune instead of wrapping around.
int32_t AddMoney(int32_t amount, int64_t change);

// Everything above back to how the program starts (for tests that run many games in one process).
void ResetGameState();
