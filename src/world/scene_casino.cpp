// The casino: the slot machine fills most of the room. It opens only for a player with cash,
// and stays clickable under every mini-game but itself.
#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/notifications.h"
#include "world_screens.h"

static const char* const NO_MONEY = N_("you cant gamble without money.");

static void OpenSlots() {
    if (player.cash > 0)
        activeMiniGame = SLOTS;
    else
        PushNotification(Tr(NO_MONEY));
}

static const SceneHotspot CASINO_HOTSPOTS[] = {
    {{67, 226, 1096, 425}, N_("Open slots UI"), OpenSlots},
};

const Scene CASINO_SCENE = {
    N_("the casino."),
    &texCasino,
    nullptr,
    {0, 0, 0, 0},
    CharacterShown::ALWAYS,
    SceneGuard::MAP_OPEN_OR_SLOTS,
    CASINO_HOTSPOTS,
};
