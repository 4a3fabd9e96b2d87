// The intro call (ring, dialogue, text, Space) and the map (icon, destinations, "Back").
#include <algorithm>

#include "minigames/minigames.h"
#include "shell/assets.h"
#include "world/world.h"
#include "world_fixture.h"

using fake::AudioKind;
using fake::DrawKind;

static const char* const RING = "assets/ring.mp3";
static const char* const DIALOGUE = "assets/wifdialoguepeak.mp3";
static const char* const INTRO_TEXT =
    "your wife doesnt want you home until youl get rid of this debt\n"
    "youre in 10k debt and to beat this game you have to find a way to get rid of it\n"
    "(sorry for tts i cant voice act for shit)\n"
    "press space to continue";
static constexpr Rectangle MAP_ICON = {20, 700, 64, 64};

static int PlayCount(const std::string& file) {
    const auto& audio = fake::Audio();
    return static_cast<int>(std::count_if(audio.begin(), audio.end(), [&](const fake::AudioEvent& e) {
        return e.kind == AudioKind::PLAY_SOUND && e.name == file;
    }));
}

class IntroTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        fake::SetSoundDuration(RING, 2.0);
        fake::SetSoundDuration(DIALOGUE, 3.0);
    }
    void BeginIntro() {
        Start();
        player.gameMode = WORLD;
        fake::ClearAudio();
    }
    // Frames until the condition holds; the number run, or -1 after the limit.
    template <typename Condition>
    int FramesUntil(Condition done, int limit = 200) {
        for (int n = 1; n <= limit; ++n) {
            Frame();
            if (done()) return n;
        }
        return -1;
    }
};

TEST_F(IntroTest, RingThenDialogueThenTextEachSoundOnceAndSpaceOnlyOnTheText) {
    BeginIntro();
    Frame();
    EXPECT_EQ(PlayCount(RING), 1);
    ExpectRect(Find(DrawKind::TEXTURE, "assets/phone.bmp")->dest, {300, 20, 600, 700});
    EXPECT_FALSE(fake::Drew(DrawKind::TEXTURE, "assets/map.bmp"));
    EXPECT_TRUE(WorldTextures().empty());  // the intro's scene stays black

    fake::TapKey(KEY_SPACE);  // ignored during the ring
    const int ringFrames = FramesUntil([] { return dialogueStarted; });
    EXPECT_NEAR(ringFrames, 48, 1);  // two seconds at 24 frames per second
    EXPECT_EQ(PlayCount(DIALOGUE), 1);
    EXPECT_EQ(player.currentLocation, INTRO);

    fake::TapKey(KEY_SPACE);  // ignored during the dialogue
    const int dialogueFrames = FramesUntil([] { return introTextShown; });
    EXPECT_NEAR(dialogueFrames, 72, 1);
    EXPECT_EQ(player.currentLocation, INTRO);
    EXPECT_EQ(PlayCount(RING), 1);
    EXPECT_EQ(PlayCount(DIALOGUE), 1);

    // The text replaces the phone in the very frame the call ends.
    EXPECT_FALSE(fake::Drew(DrawKind::TEXTURE, "assets/phone.bmp"));
    const fake::Draw* text = Find(DrawKind::TEXT, INTRO_TEXT);
    ASSERT_TRUE(text);
    EXPECT_FLOAT_EQ(text->dest.x, 20);
    EXPECT_FLOAT_EQ(text->dest.y, 300);
    EXPECT_FLOAT_EQ(text->dest.height, 24);
    EXPECT_FLOAT_EQ(text->spacing, 0.5f);
    EXPECT_EQ(text->color.g, 255);
}

TEST_F(IntroTest, WithBothSoundsMissingTheTextShowsInTheThirdFrame) {
    fake::SetMissing(RING);
    fake::SetMissing(DIALOGUE);
    BeginIntro();
    Frame(2);
    EXPECT_FALSE(fake::Drew(DrawKind::TEXT, INTRO_TEXT));
    Frame();
    EXPECT_TRUE(fake::Drew(DrawKind::TEXT, INTRO_TEXT));
}

// After a first start the money is 0 until Space; Space sets the new game's four values and
// nothing else, and the map icon and status display appear in that frame.
TEST_F(IntroTest, SpaceOnTheTextStartsTheGameAtWork) {
    BeginIntro();
    introTextShown = ringStarted = dialogueStarted = true;
    player.health = 0;
    player.debt = 7;
    player.cash = -3;
    player.fullscreen = true;
    player.sawWarning = true;
    player.inventory = {4};
    fake::TapKey(KEY_SPACE);
    Frame();
    EXPECT_EQ(player.currentLocation, WORK);
    EXPECT_EQ(player.health, 100);
    EXPECT_EQ(player.debt, 100000);
    EXPECT_EQ(player.cash, 50);
    EXPECT_TRUE(player.fullscreen);
    EXPECT_TRUE(player.sawWarning);
    EXPECT_EQ(player.inventory.size(), 1u);
    EXPECT_EQ(player.gameMode, WORLD);
    EXPECT_TRUE(fake::Drew(DrawKind::TEXTURE, "assets/map.bmp"));
    EXPECT_TRUE(fake::Drew(DrawKind::TEXT, "debt : 100000$"));
    EXPECT_FALSE(FileExists("savegame.vlm") && ReadFile("savegame.vlm").find("100000") != std::string::npos);

    // The factory shows from the next frame.
    EXPECT_TRUE(WorldTextures().empty());
    Frame();
    EXPECT_EQ(WorldTextures().front(), "assets/factory.bmp");
}

TEST_F(IntroTest, ASecondIntroInTheSameRunSkipsTheCall) {
    BeginIntro();
    ringStarted = dialogueStarted = introTextShown = true;
    Frame();
    EXPECT_TRUE(fake::Drew(DrawKind::TEXT, INTRO_TEXT));
    EXPECT_EQ(PlayCount(RING) + PlayCount(DIALOGUE), 0);
}

TEST_F(WorldTest, MapIconOpensTheMapAndClosesARunningMiniGame) {
    At(WORK);
    activeMiniGame = static_cast<MiniGameId>(2);  // an id that runs nothing, to see it cleared
    const Vector2 icon = Centre(MAP_ICON);
    fake::SetMouse(icon.x, icon.y);
    Frame();
    ExpectRect(Find(DrawKind::TEXTURE, "assets/map.bmp")->dest, MAP_ICON);
    EXPECT_TRUE(fake::Drew(DrawKind::TEXT, "open Map"));

    fake::Click(icon.x, icon.y);
    Frame();
    EXPECT_TRUE(mapOpen);
    EXPECT_EQ(activeMiniGame, NONE);
    EXPECT_FALSE(fake::Drew(DrawKind::TEXT, "open Map"));  // no label in the frame of the click

    Frame();
    EXPECT_FALSE(fake::Drew(DrawKind::TEXTURE, "assets/map.bmp"));
    ExpectRect(Find(DrawKind::TEXTURE, "assets/veryrealisticmap.bmp")->dest, {0, 0, 1280, 800});
    EXPECT_TRUE(fake::Drew(DrawKind::TEXT, "Back"));
}

// Each destination: its label on hover; a click closes the map at once and moves the player,
// and the new place is drawn from the next frame.
TEST_F(WorldTest, MapTravelsToEachPlaceFromTheNextFrame) {
    const struct {
        Rectangle spot;
        const char* label;
        LocationId target;
        const char* background;
    } destinations[] = {
        {{21, 7, 29, 23}, "Go to Kult", KULT, "assets/scientologyhq.bmp"},
        {{134, 618, 5, 31}, "Go to work", WORK, "assets/factory.bmp"},
        {{984, 204, 20, 13}, "Go to casino", CASINO, "assets/casino.bmp"},
        {{469, 418, 22, 19}, "Go to abandoned house", ABANDONED_HOUSE, "assets/abandonedhouse.bmp"},
        {{842, 599, 26, 12}, "Go Home", HOME, "assets/bar.bmp"},
        {{1138, 673, 24, 17}, "Go to an alley", ALLEY, "assets/alley.bmp"},
    };
    for (const auto& d : destinations) {
        SCOPED_TRACE(d.label);
        const LocationId from = (d.target == ALLEY) ? CASINO : ALLEY;
        const char* fromBackground = (from == ALLEY) ? "assets/alley.bmp" : "assets/casino.bmp";
        At(from);
        mapOpen = true;
        const Vector2 at = Centre(d.spot);
        fake::SetMouse(at.x, at.y);
        Frame();
        const fake::Draw* label = Find(DrawKind::TEXT, d.label);
        ASSERT_TRUE(label);
        EXPECT_FALSE(label->world);
        EXPECT_FLOAT_EQ(label->spacing, 2.0f);

        fake::Click(at.x, at.y);
        Frame();
        EXPECT_EQ(player.currentLocation, d.target);
        EXPECT_FALSE(mapOpen);
        EXPECT_EQ(activeMiniGame, NONE);
        EXPECT_EQ(WorldTextures().front(), fromBackground);

        Frame();
        EXPECT_EQ(WorldTextures().front(), d.background);
        EXPECT_FALSE(fake::Drew(DrawKind::TEXTURE, "assets/veryrealisticmap.bmp"));
    }
}

TEST_F(WorldTest, TheWorkSpotIsFivePixelsWide) {
    At(CASINO);
    mapOpen = true;
    ClickAt(139, 630);  // the right edge
    EXPECT_EQ(player.currentLocation, CASINO);
    EXPECT_TRUE(mapOpen);
    ClickAt(138.9f, 630);
    EXPECT_EQ(player.currentLocation, WORK);
}

TEST_F(WorldTest, GoingToWorkEmptiesTheFallingItemsEvenFromWorkAndOtherTripsKeepThem) {
    At(WORK);
    mapOpen = true;
    fallingItems = {{300, 200}, {500, 400}};
    ClickAt(994, 210);  // casino
    EXPECT_EQ(fallingItems.size(), 2u);

    At(WORK);
    mapOpen = true;
    ClickAt(136, 633);
    EXPECT_EQ(player.currentLocation, WORK);
    EXPECT_TRUE(fallingItems.empty());
}

TEST_F(WorldTest, BackClosesTheMapWhereThePlayerStands) {
    At(KULT);
    mapOpen = true;
    fake::Click(1220, 760);
    Frame();
    EXPECT_TRUE(mapOpen);  // the button waits for the release
    Frame();
    EXPECT_FALSE(mapOpen);
    EXPECT_EQ(player.currentLocation, KULT);
}
