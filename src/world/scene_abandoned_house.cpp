// The abandoned house: the drug manufacturer offers the packaging job, the door starts it.
// Talking is never required; every click repeats the offer.
#include "shell/assets.h"
#include "shell/game_state.h"
#include "shell/notifications.h"
#include "world_screens.h"

static constexpr Rectangle MANUFACTURER_RECT = {593, 372, 150, 300};
static const char* const OFFER = "hey wanna help us package our drugs we need hand and i see youre in debt";
static const char* const DOOR_HINT = "click on the door to start the job";

// The hint is pushed last so it ends on top of the log.
static void TalkToManufacturer() {
    PushNotification(OFFER);
    PushNotification(DOOR_HINT);
}

static void StartPackagingJob() { activeMiniGame = PACKAGING; }

static const SceneHotspot ABANDONED_HOUSE_HOTSPOTS[] = {
    {MANUFACTURER_RECT, "talk to the drug manifacturer", TalkToManufacturer},
    {{291, 360, 74, 171}, "start job", StartPackagingJob},
};

const Scene ABANDONED_HOUSE_SCENE = {
    "the abandoned house.",   &texAbandonedHouse,     &texStandingMale2,
    MANUFACTURER_RECT,        CharacterShown::ALWAYS, SceneGuard::MAP_OPEN_OR_ANY_MINI_GAME,
    ABANDONED_HOUSE_HOTSPOTS,
};
