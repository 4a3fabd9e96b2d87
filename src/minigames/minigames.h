// The mini-games, run over the world once per frame while activeMiniGame names one, and the
// state of theirs that lasts between frames.
#pragma once

#include <string>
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
void ResetWorkShift();
void ResetPackagingJob();
void ResetHeatStreak();
void ResetTommyJob();

// ---------------------------------------------------------------------------------------------
// Shared by the mini-games
// ---------------------------------------------------------------------------------------------

// The play area that the jobs stretch their background over and clip to.
inline constexpr Rectangle PLAY_AREA = {200.0f, 100.0f, 800.0f, 600.0f};

// The jobs' "Back" button, 100 pixels in from the bottom-right corner; true when it fires.
bool BackButton();
// A w x h sprite centred on the pointer and clamped into the play area.
Rectangle FollowPointer(float w, float h);
// The whole picture stretched to dest, with an origin and a tint (plain pictures use
// DrawTextureWhole).
void DrawSprite(Texture2D texture, Rectangle dest, Vector2 origin, Color tint);
void BeginPlayAreaClip();
// "score : N".
std::string ScoreText(int score);
// The generator reseeded with the whole seconds since the window opened, so that draws made
// within the same second repeat.
void ReseedFromClock();
