// The mini-games, run over the world once per frame while activeMiniGame names one, and the
// state of theirs that lasts between frames.
#pragma once

#include <vector>

#include "platform/platform.h"

// Dispatch: runs the open mini-game, or reports an id that names none.
void UpdateDrawMiniGame();

void UpdateDrawSlots();
void UpdateDrawPackagingJob();
void UpdateDrawHeatStreak();
void UpdateDrawTommyJob();
void UpdateDrawWorkShift();

// Work shift: centres of the falling items (travelling to work empties it), the time to the
// next item and the speed factor.
extern std::vector<Vector2> fallingItems;
extern float spawnTimer;
extern float fallSpeed;

// Packaging job.
extern int packagingScore;
extern bool heroinPlaced;
extern Rectangle heroinRect;

// Heat streak.
extern int heatScore;
extern bool copActive;
extern int copKind;
extern Rectangle copRect;
extern float copTimeLeft;

// Tommy's job.
extern int tommyScore;

// Every mini-game's state back to how the program starts (for tests).
void ResetMiniGames();
