// The abandoned house: the drug manufacturer offers the packaging job, the door starts it.
// Talking is never required; every click repeats the offer.
#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/notifications.h"
#include "world_screens.h"

static constexpr Rectangle MANUFACTURER_RECT = {593, 372, 150, 300};
static const char* const OFFER =
    N_("hey wanna help us package our drugs we need hand and i see youre in debt");
static const char* const DOOR_HINT = N_("click on the door to start the job");

// The hint is pushed last so it ends on top of the log.
static void TalkToManufacturer() {
    PushNotification(Tr(OFFER));
    PushNotification(Tr(DOOR_HINT));
}

static void StartPackagingJob() { activeMiniGame = PACKAGING; }

static const SceneHotspot ABANDONED_HOUSE_HOTSPOTS[] = {
    {MANUFACTURER_RECT, N_("talk to the drug manifacturer"), TalkToManufacturer},
    {{291, 360, 74, 171}, N_("start job"), StartPackagingJob},
};

const Scene ABANDONED_HOUSE_SCENE = {
    N_("the abandoned house."), &texAbandonedHouse,     &texStandingMale2,
    MANUFACTURER_RECT,          CharacterShown::ALWAYS, SceneGuard::MAP_OPEN_OR_ANY_MINI_GAME,
    ABANDONED_HOUSE_HOTSPOTS,
};
