// The save game.
#include "save_game.h"

void SaveGame() {}
void LoadGame() {}
