// The one instance of each piece of shared state.
#include "game_state.h"

#include <limits>

// Defines the shared globals with their starting values, sets them back to those on a reset, and
// adds money clamped to 32 bits.
PlayerState player;
MiniGameId activeMiniGame = NONE;
bool quitRequested = false;
bool mapOpen = false;
bool ringStarted = false;
bool dialogueStarted = false;
bool introTextShown = false;
bool gameMenuOpen = false;
bool controlsCardShown = false;
SaveTrouble saveTrouble = TROUBLE_NONE;
SaveTrouble loadTrouble = TROUBLE_NONE;
bool saveFileUnread = false;
bool saveFileKnown = false;
PlayerState keptRecord;
bool closePutOff = false;

int32_t AddMoney(int32_t amount, int64_t change) {
    // Summed in 64 bits so the result can pass the 32-bit limits and be compared with them:
    // 2147483600 + 100 gives 2147483700, returned as 2147483647.
    const int64_t sum = static_cast<int64_t>(amount) + change;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

// Repeats the initial values above by hand, so a new global needs a line here too, or its value
// carries over into the next game.
void ResetGameState() {
    player = PlayerState{};
    activeMiniGame = NONE;
    quitRequested = false;
    mapOpen = false;
    ringStarted = false;
    dialogueStarted = false;
    introTextShown = false;
    gameMenuOpen = false;
    controlsCardShown = false;
    saveTrouble = TROUBLE_NONE;
    loadTrouble = TROUBLE_NONE;
    saveFileUnread = false;
    saveFileKnown = false;
    // Equal to the fresh player, so nothing counts as unsaved progress.
    keptRecord = PlayerState{};
    closePutOff = false;
}
