// Home: the door the wife guards and the debt collector beside it. Paying takes all the cash
// the debt needs; entering with no debt left wins, saves a fresh game and rolls the credits.
#include <algorithm>

#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/notifications.h"
#include "store/save_game.h"
#include "world_screens.h"

static const char* const DOOR_REFUSAL =
    N_("you cant enter your home while still being in debt your wife would kill you.");

// The door is tested before the collector.
static void EnterHome() {
    // Still in debt: the wife says no.
    if (player.debt > 0) {
        PushNotification(Tr(DOOR_REFUSAL));
        return;
    }
    // Won: a fresh game that keeps the warning answered, saved before the credits show.
    player = PlayerState{};
    player.sawWarning = true;
    SaveGame();
    player.gameMode = CREDITS;
}

static void RepayDebt() {
    // Nothing to pay with.
    if (player.cash < 1) return;
    // All the player can afford, at most the whole debt.
    const int32_t payment = std::min(player.debt, player.cash);
    player.debt -= payment;
    player.cash -= payment;
}

static const SceneHotspot HOME_HOTSPOTS[] = {
    {{530, 331, 134, 246}, N_("enter home"), EnterHome},
    {{206, 337, 200, 300}, N_("pay back debt to the debt collector"), RepayDebt},
};

const Scene HOME_SCENE = {
    N_("home."),          &texBar,       &texStandingMale1, {206, 337, 200, 300}, CharacterShown::ALWAYS,
    SceneGuard::MAP_OPEN, HOME_HOTSPOTS,
};
