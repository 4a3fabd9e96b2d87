// The alley: a cop who starts the heat streak. He only stands there while nothing else is
// open; under the map or a mini-game the alley is empty.
#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "world_screens.h"

static constexpr Rectangle COP_RECT = {767, 452, 217, 210};

static void StartHeatStreak() { activeMiniGame = HEAT_STREAK; }

static const SceneHotspot ALLEY_HOTSPOTS[] = {
    {COP_RECT, N_("Start heat streak"), StartHeatStreak},
};

const Scene ALLEY_SCENE = {
    N_("an alley."),
    &texAlley,
    &texCop1,
    COP_RECT,
    CharacterShown::WHILE_LIVE,
    SceneGuard::MAP_OPEN_OR_ANY_MINI_GAME,
    ALLEY_HOTSPOTS,
};
