// The mini-games.
#include "minigames.h"

std::vector<Vector2> fallingItems;
float spawnTimer = 1.0f;
float fallSpeed = 1.0f;
int packagingScore = 0;
bool heroinPlaced = false;
Rectangle heroinRect = {0, 0, 0, 0};
// heat_streak.cpp defines these five too, so a program can link only one of the two files.
int heatScore = 0;
bool copActive = false;
int copKind = 2;
Rectangle copRect = {0, 0, 0, 0};
float copTimeLeft = 0.0f;
int tommyScore = 0;

// Leaves activeMiniGame untouched, so an opened mini-game neither closes nor pays from here.
void UpdateDrawMiniGame() {}
void UpdateDrawSlots() {}
void UpdateDrawPackagingJob() {}
void UpdateDrawHeatStreak() {}
void UpdateDrawTommyJob() {}
void UpdateDrawWorkShift() {}
void ResetMiniGames() {}
