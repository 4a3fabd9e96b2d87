// The save game: every persistent field of the player record under its own key in the store.
#pragma once

#include "store.h"

// Each returns false when the save file could not be written or read; the failure is also
// left in saveTrouble or loadTrouble for the shell to tell the player.
bool SaveGame();
bool LoadGame();
// Whether the record in memory differs, in anything the save holds, from what the save file was
// last known to hold: what closing now without a save would lose.
bool UnsavedProgress();

// The keys and values a save writes now, in the order it writes them.
StorePairs SaveGameRecord();
