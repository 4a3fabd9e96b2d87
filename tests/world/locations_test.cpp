// The six places: pictures, hotspots and labels, the guards, each click's effect and message,
// the debt collector, the door and the win.
#include <vector>

#include "shell/notifications.h"
#include "store/save_game.h"
#include "store/store.h"
#include "world/world.h"
#include "world_fixture.h"

using fake::DrawKind;

// The talk tests expect this hint as the newest message, in front of the offer or the request.
// These texts are compared character by character, odd spelling included.
static const char* const HINT = "click on the door to start the job";
static const char* const OFFER = "hey wanna help us package our drugs we need hand and i see youre in debt";
static const char* const REQUEST =
    "some of our k.. club members have been disobeying the rules we would appreciate your help";
static const char* const REFUSAL =
    "you cant enter your home while still being in debt your wife would kill you.";
static const char* const NO_MONEY = "you cant gamble without money.";
static const char* const CREDITS_TEXT =
    "Programming : Marrowick\nArt : Marrowick\n\nTools :\nVellum, SDL2, SDL2_mixer, SDL2_image";

// Screen coordinates, like the mouse. World space is 640 less in x and 400 less in y, so the
// collector at (206, 337) is expected at (-434, -63). He ends at x 406 and the door starts at 530,
// so a click on one cannot reach the other.
static constexpr Rectangle HOME_DOOR = {530, 331, 134, 246};
static constexpr Rectangle DEBT_COLLECTOR = {206, 337, 200, 300};

struct HotspotCase {
    Rectangle rect;
    const char* label;
};

struct PlaceCase {
    LocationId where;
    const char* background;
    const char* character;  // nullptr: nobody
    Rectangle characterRect;
    // The guards test points at the first entry, so each row needs at least one and their order
    // matters.
    std::vector<HotspotCase> hotspots;
    bool ignoresAnyMiniGame;  // else only SLOTS (casino) or nothing
    // Separate from the flag above because the casino is silenced by its own slots but not by a
    // heat streak.
    bool ignoresSlots;
};

static const std::vector<PlaceCase>& Places() {
    // Built on the first call and kept until the program ends. Callers get a reference, so the
    // rows keep their addresses and the drawing test can tell two hotspots apart by pointer.
    static const std::vector<PlaceCase> places = {
        {WORK, "assets/factory.bmp", nullptr, {}, {{{767, 452, 217, 210}, "Work"}}, false, false},
        {HOME,
         "assets/bar.bmp",
         "assets/standingmale1.bmp",
         DEBT_COLLECTOR,
         {{HOME_DOOR, "enter home"}, {DEBT_COLLECTOR, "pay back debt to the debt collector"}},
         false,
         false},
        {ALLEY,
         "assets/alley.bmp",
         "assets/cop1.bmp",
         {767, 452, 217, 210},
         {{{767, 452, 217, 210}, "Start heat streak"}},
         true,
         true},
        {ABANDONED_HOUSE,
         "assets/abandonedhouse.bmp",
         "assets/standingmale2.bmp",
         {593, 372, 150, 300},
         {{{593, 372, 150, 300}, "talk to the drug manifacturer"}, {{291, 360, 74, 171}, "start job"}},
         true,
         true},
        {CASINO, "assets/casino.bmp", nullptr, {}, {{{67, 226, 1096, 425}, "Open slots UI"}}, false, true},
        {KULT,
         "assets/scientologyhq.bmp",
         "assets/scientologist.bmp",
         {141, 326, 216, 400},
         {{{141, 326, 216, 400}, "Talk to tommy"}, {{515, 291, 187, 281}, "start job for mr tommy"}},
         true,
         true},
    };
    return places;
}

// The world-space label of this frame, or nullptr.
static const fake::Draw* SceneLabel(const char* label) {
    // A text of the same wording drawn in screen space must not count as a label. The result
    // points into the list of draws, so use it before the next frame.
    for (const fake::Draw& draw : fake::Draws())
        if (draw.kind == DrawKind::TEXT && draw.world && draw.name == label) return &draw;
    return nullptr;
}

TEST_F(WorldTest, EachPlaceDrawsItsBackgroundItsCharacterAndALabelPerHotspot) {
    for (const PlaceCase& place : Places()) {
        SCOPED_TRACE(place.background);
        At(place.where);
        for (const HotspotCase& hotspot : place.hotspots) {
            SCOPED_TRACE(hotspot.label);
            // Hovering without a press is enough to bring up the label. For Work the centre is
            // (767 + 217 / 2, 452 + 210 / 2) = (875.5, 557), so the label is expected at world
            // (235.5, 157).
            const Vector2 at = Centre(hotspot.rect);
            fake::SetMouse(at.x, at.y);
            Frame();
            const std::vector<std::string> pictures = WorldTextures();
            ASSERT_FALSE(pictures.empty());
            EXPECT_EQ(pictures[0], place.background);
            ExpectRect(Find(DrawKind::TEXTURE, place.background)->dest, {-640, -400, 1280, 800});
            if (place.character) {
                ASSERT_EQ(pictures.size(), 2u);
                EXPECT_EQ(pictures[1], place.character);
                ExpectRect(Find(DrawKind::TEXTURE, place.character)->dest, ToWorld(place.characterRect));
            } else {
                EXPECT_EQ(pictures.size(), 1u);
            }

            // The label sits at the converted mouse; its box is measured at spacing 2.
            const fake::Draw* label = SceneLabel(hotspot.label);
            ASSERT_TRUE(label);
            EXPECT_FLOAT_EQ(label->dest.x, at.x - 640);
            EXPECT_FLOAT_EQ(label->dest.y, at.y - 400);
            EXPECT_FLOAT_EQ(label->spacing, 0.5f);
            // The box has to be the draw right before its text, so that it lies behind it; a draw
            // between the two would make this step back land on the wrong entry.
            const fake::Draw& box = *(label - 1);
            EXPECT_EQ(box.kind, DrawKind::RECTANGLE);
            EXPECT_FLOAT_EQ(box.dest.width, static_cast<float>(MeasureText(hotspot.label, 24)));
            for (const HotspotCase& other : place.hotspots) {
                if (&other != &hotspot) {
                    EXPECT_FALSE(SceneLabel(other.label));
                }
            }
        }
    }
}

// Under the map every place ignores its hotspots; some also under a running mini-game. The
// alley's cop only stands there while his hotspot is live.
TEST_F(WorldTest, GuardsSilenceThePlacesUnderTheMapAndTheMiniGames) {
    enum Situation { MAP, SLOTS_RUNNING, HEAT_STREAK_RUNNING };
    for (const PlaceCase& place : Places()) {
        for (const Situation situation : {MAP, SLOTS_RUNNING, HEAT_STREAK_RUNNING}) {
            SCOPED_TRACE(testing::Message() << place.background << " situation " << situation);
            At(place.where);
            mapOpen = (situation == MAP);
            if (situation == SLOTS_RUNNING) activeMiniGame = SLOTS;
            if (situation == HEAT_STREAK_RUNNING) activeMiniGame = HEAT_STREAK;
            // Under the map this is false for each place. The casino gives false under the slots
            // and true under a heat streak, Work and home give true under both, and the alley
            // gives false in all three, so its cop must be missing from each frame tested here.
            const bool live = (situation == SLOTS_RUNNING)         ? !place.ignoresSlots
                              : (situation == HEAT_STREAK_RUNNING) ? !place.ignoresAnyMiniGame
                                                                   : false;
            const Vector2 at = Centre(place.hotspots[0].rect);
            fake::SetMouse(at.x, at.y);
            Frame();
            EXPECT_EQ(SceneLabel(place.hotspots[0].label) != nullptr, live);
            EXPECT_EQ(WorldTextures().front(), place.background);
            if (place.character) {
                const bool drawn = fake::Drew(DrawKind::TEXTURE, place.character);
                EXPECT_EQ(drawn, place.where == ALLEY ? live : true);
            }
        }
    }
}

TEST_F(WorldTest, ClicksOpenJobsAndTalkWithTheSecondMessageOnTop) {
    const struct {
        LocationId where;
        Rectangle spot;
        // Expected unchanged after the click, as opening a job or the slots costs nothing by
        // itself. In the casino it also decides the outcome: 1 opens the slots, 0 and -5 get the
        // refusal.
        int32_t cash;
        MiniGameId opens;
        std::vector<std::string> messages;  // newest first
    } cases[] = {
        {WORK, {767, 452, 217, 210}, 50, WORK_SHIFT, {}},
        {ALLEY, {767, 452, 217, 210}, 50, HEAT_STREAK, {}},
        {ABANDONED_HOUSE, {593, 372, 150, 300}, 50, NONE, {HINT, OFFER}},
        {ABANDONED_HOUSE, {291, 360, 74, 171}, 50, PACKAGING, {}},
        {CASINO, {67, 226, 1096, 425}, 1, SLOTS, {}},
        {CASINO, {67, 226, 1096, 425}, 0, NONE, {NO_MONEY}},
        {CASINO, {67, 226, 1096, 425}, -5, NONE, {NO_MONEY}},
        {KULT, {141, 326, 216, 400}, 50, NONE, {HINT, REQUEST}},
        {KULT, {515, 291, 187, 281}, 50, TOMMY_JOB, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.where << " cash " << c.cash);
        At(c.where);
        player.cash = c.cash;
        notifications.clear();
        const Vector2 at = Centre(c.spot);
        fake::Click(at.x, at.y);
        Frame();
        EXPECT_EQ(activeMiniGame, c.opens);
        if (c.opens == NONE) {
            EXPECT_EQ(notifications, c.messages);
        }
        EXPECT_FALSE(SceneLabel("Work"));  // no label in the frame of a click
        EXPECT_EQ(player.cash, c.cash);
        EXPECT_EQ(player.currentLocation, c.where);
        activeMiniGame = NONE;
        Frame();  // the release, before the next press
    }
}

// (249, 526) is the centre of the first kult hotspot, 141 + 108 and 326 + 200. Repeats are neither
// merged nor suppressed, so two talks leave four messages, newest first.
TEST_F(WorldTest, TalkingAgainRepeatsTheLines) {
    At(KULT);
    ClickAt(249, 526);
    ClickAt(249, 526);
    EXPECT_EQ(notifications, (std::vector<std::string>{HINT, REQUEST, HINT, REQUEST}));
}

TEST_F(WorldTest, WorkStaysClickableWhileTheShiftRuns) {
    At(WORK);
    activeMiniGame = WORK_SHIFT;
    fake::Click(875, 557);
    Frame();
    EXPECT_EQ(activeMiniGame, WORK_SHIFT);
}

// The collector takes all the player can afford, at most the whole debt; nothing is said.
TEST_F(WorldTest, TheDebtCollectorTakesWhatThePlayerCanAfford) {
    // The payment is the smaller of cash and debt, and nothing when cash is zero or negative. Cash
    // minus debt therefore stays the same in each row: 30 - 100 and 0 - 70 are both -70. The row
    // with -5 makes sure negative cash is not added to the debt.
    const struct {
        int32_t cash, debt, cashAfter, debtAfter;
    } cases[] = {
        {30, 100, 0, 70}, {150, 100, 50, 0}, {0, 100, 0, 100}, {40, 0, 40, 0}, {-5, 100, -5, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cash " << c.cash << " debt " << c.debt);
        At(HOME);
        notifications.clear();
        player.cash = c.cash;
        player.debt = c.debt;
        const Vector2 at = Centre(DEBT_COLLECTOR);
        fake::Click(at.x, at.y);
        Frame();
        EXPECT_EQ(player.cash, c.cashAfter);
        EXPECT_EQ(player.debt, c.debtAfter);
        EXPECT_TRUE(notifications.empty());
        // Clearing the debt is not the win yet: with 150 against 100 the debt reaches zero, and
        // the game still stays in the world until the door is used.
        EXPECT_EQ(player.gameMode, WORLD);
        Frame();  // the release, before the next press
    }
}

TEST_F(WorldTest, TheDoorRefusesWhileAnyDebtIsLeft) {
    At(HOME);
    // The smallest positive debt, with far more cash than it needs: the door neither collects the
    // payment itself nor accepts the cash as good enough.
    player.debt = 1;
    player.cash = 500;
    const Vector2 door = Centre(HOME_DOOR);
    ClickAt(door.x, door.y);
    EXPECT_EQ(notifications, std::vector<std::string>{REFUSAL});
    EXPECT_EQ(player.gameMode, WORLD);
    EXPECT_EQ(player.currentLocation, HOME);
    EXPECT_EQ(player.cash, 500);
}

// No debt: a fresh game (warning kept as seen) is saved and the credits show in the same frame.
// The intro flags stay, so the next "Play" opens on the intro text without the call.
TEST_F(WorldTest, EnteringHomeWithoutDebtSavesAFreshGameAndRollsTheCredits) {
    At(HOME);
    player.debt = 0;
    // These values differ from those of a fresh game, which has 50 cash, 100 health, no fullscreen
    // and empty lists, so a field the reset forgot would show below.
    player.cash = 500;
    player.health = 3;
    player.fullscreen = true;
    player.inventory = {1, 2};
    player.locations = {LocationEntry{true, false, 9}};
    activeMiniGame = static_cast<MiniGameId>(2);  // an id that runs nothing, to see it kept
    const Vector2 door = Centre(HOME_DOOR);
    // The single frame that follows holds just the press, so the door acts on the press, while the
    // menu's buttons wait for the release.
    fake::Click(door.x, door.y);
    Frame();

    EXPECT_EQ(player.gameMode, CREDITS);
    EXPECT_TRUE(fake::Drew(DrawKind::TEXT, CREDITS_TEXT));
    EXPECT_TRUE(fake::Drew(DrawKind::TEXTURE, "assets/bar.bmp"));  // the scene ran first
    EXPECT_TRUE(player.sawWarning);
    EXPECT_FALSE(player.fullscreen);
    EXPECT_EQ(player.health, 100);
    EXPECT_EQ(player.debt, 100000);
    EXPECT_EQ(player.cash, 50);
    EXPECT_EQ(player.currentLocation, INTRO);
    EXPECT_TRUE(player.inventory.empty());
    EXPECT_TRUE(player.locations.empty());
    // The helper that placed the player at home set these three, and the reset must leave them
    // alone; the replay at the end depends on it.
    EXPECT_TRUE(ringStarted && dialogueStarted && introTextShown);
    EXPECT_EQ(activeMiniGame, static_cast<MiniGameId>(2));
    EXPECT_TRUE(notifications.empty());

    // The exact size covers the whole file, so an extra or lost entry shows even if no check below
    // asks for its key.
    EXPECT_EQ(ReadFile("savegame.vlm").size(), 135u);
    // The fallback "?" stands for a missing key, so a key that was not saved cannot pass as a
    // stored 0.
    EXPECT_EQ(StoreGet("currentlocation", "?"), "0");
    EXPECT_EQ(StoreGet("debt", "?"), "100000");
    EXPECT_EQ(StoreGet("cash", "?"), "50");
    EXPECT_EQ(StoreGet("sawWarning", "?"), "1");
    EXPECT_EQ(StoreGet("fullscreen", "?"), "0");
    EXPECT_EQ(StoreGet("inv_count", "?"), "0");

    // "Go Back", then "Play": the intro text at once, no ring.
    activeMiniGame = NONE;
    Frame();
    ClickAt(60, 40);
    EXPECT_EQ(player.gameMode, MENU);
    fake::ClearAudio();
    ClickAt(60, 180);
    EXPECT_EQ(player.gameMode, WORLD);
    // The frame that handled the release was still drawn as the menu, so the intro text needs one
    // more.
    Frame();
    EXPECT_TRUE(fake::Drew(DrawKind::TEXT,
                           "your wife doesnt want you home until youl get rid of this debt\n"
                           "youre in 10k debt and to beat this game you have to find a way to get rid of it\n"
                           "(sorry for tts i cant voice act for shit)\n"
                           "press space to continue"));
    for (const fake::AudioEvent& event : fake::Audio()) EXPECT_NE(event.kind, fake::AudioKind::PLAY_SOUND);
}

TEST_F(WorldTest, AnUnknownPlaceDrawsNothing) {
    // The id 2 belongs to none of the places, so the scene must stay empty and the click must not
    // change the mode.
    At(static_cast<LocationId>(2));
    fake::Click(640, 400);
    Frame();
    EXPECT_TRUE(WorldTextures().empty());
    EXPECT_EQ(player.gameMode, WORLD);
}
