// The save game: every persistent field of the player record under its own key in the store.
#pragma once

void SaveGame();
void LoadGame();
