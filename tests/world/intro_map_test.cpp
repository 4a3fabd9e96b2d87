// The intro call (ring, dialogue, text, Space) and the map (icon, destinations, "Back").
#include <algorithm>

#include "minigames/minigames.h"
#include "shell/assets.h"
#include "shell/sound_settings.h"
#include "shell/speech.h"
#include "world/world.h"
#include "world/world_screens.h"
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
        {{21, 130, 29, 23}, "Go to Kult", KULT, "assets/scientologyhq.bmp"},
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

// The log's lines lie over the map's top, from the first line's top down to the log's bottom,
// and the longest of them run most of the way across. A place's spot under them could not be
// seen, so the pointer anywhere in that band must light no destination and a click there must
// go nowhere.
TEST_F(WorldTest, NoMapDestinationLiesUnderTheLog) {
    constexpr int LOG_TOP = NOTIFICATION_LINE_HEIGHT;
    constexpr int STEP_X = 2;  // every spot is wider than this; the fake's frame budget is not
    At(CASINO);
    mapOpen = true;
    for (int y = LOG_TOP; y < NOTIFICATION_LOG_BOTTOM; ++y) {
        for (int x = 0; x < GetScreenWidth(); x += STEP_X) {
            fake::SetMouse(static_cast<float>(x), static_cast<float>(y));
            Frame();
            for (const fake::Draw& draw : fake::Draws())
                if (draw.kind == DrawKind::TEXT && draw.name.rfind("Go ", 0) == 0)
                    FAIL() << "\"" << draw.name << "\" lights at (" << x << ", " << y << "), under the log";
        }
    }
    fake::Click(35, 70);  // the middle of the band's left part
    Frame();
    EXPECT_EQ(player.currentLocation, CASINO);
    EXPECT_TRUE(mapOpen);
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

// ---------------------------------------------------------------------------------------------
// The call's captions
// ---------------------------------------------------------------------------------------------

static const char* const RING_CAPTION = "[the phone rings]";
static constexpr double CALL_SECONDS = 20.1;  // as long as the made sound
static constexpr double FRAME_SECONDS = 1.0 / 24.0;

// The caption drawn this frame (a text at the bottom of the window), or "".
static std::string CaptionShown() {
    for (const fake::Draw& d : fake::Draws())
        if (d.kind == DrawKind::TEXT && d.dest.y > 720) return d.name;
    return "";
}

static int TimesSaid(const std::string& text) {
    int count = 0;
    for (const std::string& said : fake::Spoken())
        for (size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1)) ++count;
    return count;
}

class CaptionsTest : public IntroTest {
protected:
    void SetUp() override {
        IntroTest::SetUp();
        fake::SetSoundDuration(DIALOGUE, CALL_SECONDS);
    }
    // The whole call, the caption of each frame in order; the first entry is the frame the
    // ring starts, and dialogueFrame the one her voice starts.
    std::vector<std::string> WholeCall() {
        std::vector<std::string> shown;
        while (!introTextShown && shown.size() < 1000) {
            Frame();
            if (dialogueStarted && dialogueFrame < 0) dialogueFrame = static_cast<int>(shown.size());
            shown.push_back(CaptionShown());
        }
        return shown;
    }
    int dialogueFrame = -1;
};

// The ring while it rings, then each of her lines from the frame her voice reaches its second,
// staying up until the next; nothing once she has hung up.
TEST_F(CaptionsTest, EachLineShowsAsSheSaysIt) {
    BeginIntro();
    const std::vector<std::string> shown = WholeCall();
    ASSERT_GT(dialogueFrame, 0);
    for (int frame = 0; frame < dialogueFrame; ++frame) EXPECT_EQ(shown[frame], RING_CAPTION) << frame;

    // The frame each line first shows, seconds after her voice started; the last frame is the
    // text's, once she has hung up.
    size_t next = 0;
    for (size_t frame = dialogueFrame; frame + 1 < shown.size(); ++frame) {
        const double seconds = (frame - dialogueFrame) * FRAME_SECONDS;
        if (next < CALL_CAPTIONS.size() && shown[frame] == CALL_CAPTIONS[next].text) {
            SCOPED_TRACE(CALL_CAPTIONS[next].text);
            EXPECT_GE(seconds, CALL_CAPTIONS[next].startSeconds - 1e-6);
            EXPECT_LT(seconds, CALL_CAPTIONS[next].startSeconds + FRAME_SECONDS);
            ++next;
        } else if (seconds < CALL_CAPTIONS[0].startSeconds) {
            EXPECT_EQ(shown[frame], "") << seconds;
        } else {
            ASSERT_GT(next, 0u);
            EXPECT_EQ(shown[frame], next > 0 ? CALL_CAPTIONS[next - 1].text : "") << seconds;
        }
    }
    EXPECT_EQ(next, CALL_CAPTIONS.size());
    EXPECT_EQ(shown.back(), "");  // the call's end shows the text, no caption
    EXPECT_NEAR((shown.size() - 1 - dialogueFrame) * FRAME_SECONDS, CALL_SECONDS, FRAME_SECONDS);
}

// At the bottom of the window, centred on a band that keeps it readable over anything.
TEST_F(CaptionsTest, ACaptionSitsCentredAtTheBottom) {
    BeginIntro();
    Frame();
    const int at = fake::DrawIndex(DrawKind::TEXT, RING_CAPTION);
    ASSERT_GE(at, 1);
    const fake::Draw& text = fake::Draws()[at];
    const fake::Draw& band = fake::Draws()[at - 1];
    const float width = static_cast<float>(MeasureText(RING_CAPTION, static_cast<int>(text.dest.height)));
    EXPECT_NEAR(text.dest.x + width / 2.0f, 640.0f, 1.0f);
    EXPECT_GT(text.dest.y, 720.0f);  // below the phone
    EXPECT_LE(text.dest.y + text.dest.height, 800.0f);
    EXPECT_EQ(band.kind, DrawKind::RECTANGLE);
    EXPECT_LE(band.dest.x, text.dest.x);
    EXPECT_GE(band.dest.x + band.dest.width, text.dest.x + width);
    EXPECT_LE(band.dest.y + band.dest.height, 800.0f);
}

// Off in the settings: none drawn, none said. On: each said once as it shows, only with speech.
TEST_F(CaptionsTest, ShownWhenOnAndSaidOnlyWithSpeech) {
    const struct {
        bool captions;
        bool speech;
    } CASES[] = {{true, false}, {true, true}, {false, true}, {false, false}};
    for (const auto& c : CASES) {
        SCOPED_TRACE(std::string("captions ") + (c.captions ? "on" : "off") + ", speech " +
                     (c.speech ? "on" : "off"));
        fake::Reset();
        fake::SetSoundDuration(RING, 2.0);
        fake::SetSoundDuration(DIALOGUE, CALL_SECONDS);
        ResetGameState();
        ResetSpeech();
        dialogueFrame = -1;
        BeginIntro();
        captionsOn = c.captions;
        speechOn = c.speech;
        const std::vector<std::string> shown = WholeCall();
        Frame();  // what the last frame had to say
        const int captioned = static_cast<int>(std::count(shown.begin(), shown.end(), RING_CAPTION));
        EXPECT_EQ(captioned > 0, c.captions);
        const int expectSaid = c.captions && c.speech ? 1 : 0;
        EXPECT_EQ(TimesSaid(RING_CAPTION), expectSaid);
        for (const CallCaption& line : CALL_CAPTIONS) {
            EXPECT_EQ(std::count(shown.begin(), shown.end(), line.text) > 0, c.captions) << line.text;
            EXPECT_EQ(TimesSaid(line.text), expectSaid) << line.text;
        }
    }
}
