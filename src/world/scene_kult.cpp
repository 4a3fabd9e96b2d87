// The cult's headquarters: Tommy asks for help with disobedient members, the door starts his
// job. Every click on Tommy repeats the request.
#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/notifications.h"
#include "world_screens.h"

static constexpr Rectangle TOMMY_RECT = {141, 326, 216, 400};
static const char* const REQUEST =
    N_("some of our k.. club members have been disobeying the rules we would appreciate your help");
static const char* const DOOR_HINT = N_("click on the door to start the job");

// The hint is pushed last so it ends on top of the log.
static void TalkToTommy() {
    PushNotification(Tr(REQUEST));
    PushNotification(Tr(DOOR_HINT));
}

static void StartTommyJob() { activeMiniGame = TOMMY_JOB; }

static const SceneHotspot KULT_HOTSPOTS[] = {
    {TOMMY_RECT, N_("Talk to tommy"), TalkToTommy},
    {{515, 291, 187, 281}, N_("start job for mr tommy"), StartTommyJob},
};

const Scene KULT_SCENE = {
    N_("the Kult's headquarters."),
    &texScientologyHq,
    &texScientologist,
    TOMMY_RECT,
    CharacterShown::ALWAYS,
    SceneGuard::MAP_OPEN_OR_ANY_MINI_GAME,
    KULT_HOTSPOTS,
};
