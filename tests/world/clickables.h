// Every place the player can click, with the rectangle written out in screen pixels, how to
// reach the screen it is on, and how to tell that a click on it did what it does. Shared by the
// edge probe and the keyboard and gamepad tests, so both check the same list.
#pragma once

#include <functional>

#include "minigames/minigames.h"
#include "shell/game_state.h"
#include "shell/notifications.h"
#include "world/world.h"

namespace clickables {

struct Clickable {
    const char* name;
    Rectangle rect;  // screen pixels
    std::function<void()> setUp;
    std::function<bool()> fired;
};

inline void InWorld(LocationId where) {
    player.gameMode = WORLD;
    player.currentLocation = where;
    ringStarted = dialogueStarted = introTextShown = true;
}

inline void OnMap() {
    InWorld(ALLEY);
    mapOpen = true;
}

inline void InMiniGame(LocationId where, MiniGameId game) {
    InWorld(where);
    activeMiniGame = game;
}

inline bool Newest(const char* text) { return !notifications.empty() && notifications.front() == text; }

inline const Clickable CLICKABLES[] = {
    // The title screen and the credits.
    {"Play", {20, 160, 80, 40}, [] { player.gameMode = MENU; }, [] { return player.gameMode == WORLD; }},
    {"Credits",
     {120, 160, 80, 40},
     [] { player.gameMode = MENU; },
     [] { return player.gameMode == CREDITS; }},
    {"Quit", {220, 160, 80, 40}, [] { player.gameMode = MENU; }, [] { return quitRequested; }},
    {"Esc: menu", {20, 212, 120, 28}, [] { player.gameMode = MENU; }, [] { return gameMenuOpen; }},
    {"Go Back", {20, 20, 80, 40}, [] { player.gameMode = CREDITS; }, [] { return player.gameMode == MENU; }},

    // The map: its icon, its six destinations and its "Back".
    {"open Map", {20, 700, 64, 64}, [] { InWorld(ALLEY); }, [] { return mapOpen; }},
    {"Go to Kult", {21, 130, 29, 23}, OnMap, [] { return player.currentLocation == KULT; }},
    {"Go to work", {134, 618, 5, 31}, OnMap, [] { return player.currentLocation == WORK; }},
    {"Go to casino", {984, 204, 20, 13}, OnMap, [] { return player.currentLocation == CASINO; }},
    {"Go to abandoned house",
     {469, 418, 22, 19},
     OnMap,
     [] { return player.currentLocation == ABANDONED_HOUSE; }},
    {"Go Home", {842, 599, 26, 12}, OnMap, [] { return player.currentLocation == HOME; }},
    {"Go to an alley",
     {1138, 673, 24, 17},
     [] {
         OnMap();
         player.currentLocation = CASINO;
     },
     [] { return player.currentLocation == ALLEY; }},
    {"the map's Back", {1180, 740, 80, 40}, OnMap, [] { return !mapOpen; }},

    // The places' hotspots.
    {"Work", {767, 452, 217, 210}, [] { InWorld(WORK); }, [] { return activeMiniGame == WORK_SHIFT; }},
    {"enter home",
     {530, 331, 134, 246},
     [] { InWorld(HOME); },
     [] { return Newest("you cant enter your home while still being in debt your wife would kill you."); }},
    {"pay back debt to the debt collector",
     {206, 337, 200, 300},
     [] {
         InWorld(HOME);
         player.debt = 100;
         player.cash = 30;
     },
     [] { return player.debt == 70; }},
    {"Start heat streak",
     {767, 452, 217, 210},
     [] { InWorld(ALLEY); },
     [] { return activeMiniGame == HEAT_STREAK; }},
    {"talk to the drug manifacturer",
     {593, 372, 150, 300},
     [] { InWorld(ABANDONED_HOUSE); },
     [] { return Newest("click on the door to start the job"); }},
    {"start job",
     {291, 360, 74, 171},
     [] { InWorld(ABANDONED_HOUSE); },
     [] { return activeMiniGame == PACKAGING; }},
    {"Open slots UI",
     {67, 226, 1096, 425},
     [] {
         InWorld(CASINO);
         player.cash = 10;
     },
     [] { return activeMiniGame == SLOTS; }},
    {"Talk to tommy",
     {141, 326, 216, 400},
     [] { InWorld(KULT); },
     [] {
         return Newest("click on the door to start the job") && notifications.size() >= 2 &&
                notifications[1].rfind("some of our k.. club members", 0) == 0;
     }},
    {"start job for mr tommy",
     {515, 291, 187, 281},
     [] { InWorld(KULT); },
     [] { return activeMiniGame == TOMMY_JOB; }},

    // The mini-games' buttons and the slot machine's lever.
    {"a job's Back",
     {1180, 700, 80, 40},
     [] { InMiniGame(ABANDONED_HOUSE, PACKAGING); },
     [] { return activeMiniGame == NONE; }},
    {"the slots' Close",
     {160, 700, 80, 40},
     [] { InMiniGame(CASINO, SLOTS); },
     [] { return activeMiniGame == NONE; }},
    {"the slot machine",
     {300, 50, 600, 700},
     [] {
         InMiniGame(CASINO, SLOTS);
         player.cash = 40;
     },
     [] { return player.cash != 40; }},
};

}  // namespace clickables
