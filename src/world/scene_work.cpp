// The factory: no one to talk to, only the spot where the shift starts. Its hotspot stays live
// while the shift runs; clicking it again changes nothing.
#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "world_screens.h"

static void StartWorkShift() { activeMiniGame = WORK_SHIFT; }

static const SceneHotspot WORK_HOTSPOTS[] = {
    {{767, 452, 217, 210}, N_("Work"), StartWorkShift},
};

const Scene WORK_SCENE = {
    N_("the factory."),     &texFactory,          nullptr,       {0, 0, 0, 0},
    CharacterShown::ALWAYS, SceneGuard::MAP_OPEN, WORK_HOTSPOTS,
};
