// The factory: no one to talk to, only the spot where the shift starts, afresh. Its hotspot
// stays live while the shift runs; clicking it again changes nothing.
#include "minigames/minigames.h"
#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "world_screens.h"

// A new shift starts with no items falling, as travelling here does: one left below the line
// by the last shift would end this one at once.
static void StartWorkShift() {
    if (activeMiniGame == WORK_SHIFT) return;
    fallingItems.clear();
    activeMiniGame = WORK_SHIFT;
}

static const SceneHotspot WORK_HOTSPOTS[] = {
    {{767, 452, 217, 210}, N_("Work"), StartWorkShift},
};

const Scene WORK_SCENE = {
    N_("the factory."),     &texFactory,          nullptr,       {0, 0, 0, 0},
    CharacterShown::ALWAYS, SceneGuard::MAP_OPEN, WORK_HOTSPOTS,
};
