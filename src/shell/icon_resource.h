// The number of the game's icon among the Windows program's resources (indebt.rc), which the
// first-run question's box shows. Read by the resource compiler too: a plain #define.
#pragma once

#define GAME_ICON_RESOURCE 1
