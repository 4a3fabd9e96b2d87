// The loading mark: a screen whose files are still on their way (as in a page that fetches them
// after the start) shows the mark on black, plays nothing and takes no click, and goes on by
// itself the frame its last file is in.
#include "shell/loading.h"

#include <cmath>
#include <string>
#include <vector>

#include "../world/world_fixture.h"
#include "shell/game.h"

using fake::AudioKind;
using fake::DrawKind;

static constexpr Vector2 PLAY = {60, 180};
static constexpr Vector2 WINDOW_CENTRE = {640, 400};

// The mark: dots around the window's centre, nothing else drawn but the black clear.
static bool ShowsOnlyTheMark() {
    int dots = 0;
    for (const fake::Draw& draw : fake::Draws()) {
        if (draw.kind == DrawKind::TEXTURE) return false;
        if (draw.kind != DrawKind::CIRCLE) continue;
        if (draw.world || std::abs(draw.dest.x - WINDOW_CENTRE.x) > 30 ||
            std::abs(draw.dest.y - WINDOW_CENTRE.y) > 30)
            return false;
        ++dots;
    }
    return dots > 0;
}

class LoadingTest : public WorldTest {};

struct HeldScreen {
    const char* name;
    GameMode mode;
    LocationId place;
    MiniGameId game;
    const char* held;   // the file still on its way
    const char* shown;  // a picture the screen draws once it is in
};

static const HeldScreen HELD_SCREENS[] = {
    {"title's picture", MENU, INTRO, NONE, "assets/qz.bmp", "assets/menu.bmp"},
    {"title's tune", MENU, INTRO, NONE, "assets/menutheme.mp3", "assets/title.bmp"},
    {"credits' tune", CREDITS, INTRO, NONE, "assets/menutheme.mp3", "assets/menu.bmp"},
    {"call's voice", WORLD, INTRO, NONE, "assets/wifdialoguepeak.mp3", "assets/phone.bmp"},
    {"work's picture", WORLD, WORK, NONE, "assets/factory.bmp", "assets/map.bmp"},
    {"world's ambience", WORLD, CASINO, NONE, "assets/ambience.wav", "assets/casino.bmp"},
    {"open map", WORLD, HOME, NONE, "assets/veryrealisticmap.bmp", "assets/bar.bmp"},
    {"kult's figure", WORLD, KULT, NONE, "assets/scientologist.bmp", "assets/scientologyhq.bmp"},
    {"alley's cop", WORLD, ALLEY, NONE, "assets/cop1.bmp", "assets/alley.bmp"},
    {"house's figure", WORLD, ABANDONED_HOUSE, NONE, "assets/standingmale2.bmp", "assets/abandonedhouse.bmp"},
    {"slots' sound", WORLD, CASINO, SLOTS, "assets/spin.mp3", "assets/slots1.bmp"},
    {"packaging's table", WORLD, HOME, PACKAGING, "assets/table.bmp", "assets/baggie.bmp"},
    {"heat streak's shot", WORLD, ALLEY, HEAT_STREAK, "assets/gunshot.wav", "assets/gunviewmodel.bmp"},
    {"Tommy's knife", WORLD, KULT, TOMMY_JOB, "assets/knive.wav", "assets/basement.bmp"},
    {"shift's box", WORLD, WORK, WORK_SHIFT, "assets/box.bmp", "assets/factory_background.bmp"},
};

TEST_F(LoadingTest, EachScreenWaitsBehindTheMarkForEachOfItsFilesThenShowsItself) {
    for (const HeldScreen& screen : HELD_SCREENS) {
        SCOPED_TRACE(screen.name);
        fake::Reset();
        fake::SetArriving(screen.held, true);
        Start();
        FreshGame();
        if (screen.mode == WORLD) At(screen.place);
        player.gameMode = screen.mode;
        if (screen.place == INTRO && screen.mode == WORLD)
            ringStarted = dialogueStarted = introTextShown = false;
        activeMiniGame = screen.game;
        fake::ClearAudio();

        Frame(3);
        EXPECT_FALSE(ScreenFilesReady());
        EXPECT_TRUE(ShowsOnlyTheMark());
        for (const fake::AudioEvent& event : fake::Audio()) EXPECT_NE(event.kind, AudioKind::PLAY_SOUND);

        fake::SetArriving(screen.held, false);
        Frame();
        EXPECT_TRUE(ScreenFilesReady());
        EXPECT_TRUE(fake::Drew(DrawKind::TEXTURE, screen.shown));
        ShutDown();
    }
}

// A file the page keeps failing to get is named under the mark, on the screen that needs it
// only, and the name goes once the file is in.
TEST_F(LoadingTest, AFileThatKeepsFailingIsNamedUnderTheMarkOfTheScreenThatNeedsIt) {
    fake::Reset();
    fake::SetArriving("assets/casino.bmp", true);
    fake::SetArriving("assets/box.bmp", true);
    fake::SetFailing("assets/box.bmp", true);
    Start();
    FreshGame();
    At(CASINO);
    Frame(2);
    EXPECT_TRUE(ShowsOnlyTheMark());
    EXPECT_FALSE(fake::Drew(DrawKind::TEXT, "could not load box.bmp; still trying."));

    fake::SetFailing("assets/casino.bmp", true);
    Frame();
    EXPECT_TRUE(fake::Drew(DrawKind::TEXT, "could not load casino.bmp; still trying."));
    for (const fake::Draw& draw : fake::Draws()) {
        if (draw.kind == DrawKind::TEXT) {
            EXPECT_GT(draw.dest.y, WINDOW_CENTRE.y + 18);
        }
    }

    fake::SetArriving("assets/casino.bmp", false);
    fake::SetFailing("assets/casino.bmp", false);
    Frame();
    EXPECT_TRUE(fake::Drew(DrawKind::TEXTURE, "assets/casino.bmp"));
    EXPECT_FALSE(fake::Drew(DrawKind::TEXT, "could not load casino.bmp; still trying."));
    ShutDown();
}

// The call waits whole for its voice: the ring does not start without it, and once both are in
// the call runs as ever, ring first.
TEST_F(LoadingTest, TheCallWaitsForItsVoiceAndThenRingsFirst) {
    fake::Reset();
    fake::SetArriving("assets/wifdialoguepeak.mp3", true);
    Start();
    FreshGame();
    ClickAt(PLAY.x, PLAY.y);
    Frame(24);
    EXPECT_EQ(player.gameMode, WORLD);
    EXPECT_FALSE(ringStarted);
    EXPECT_FALSE(introTextShown);
    EXPECT_FALSE(fake::SoundPlaying("assets/ring.mp3"));

    fake::SetArriving("assets/wifdialoguepeak.mp3", false);
    Frame();
    EXPECT_TRUE(ringStarted);
    EXPECT_TRUE(fake::SoundPlaying("assets/ring.mp3"));
    EXPECT_TRUE(fake::Drew(DrawKind::TEXTURE, "assets/phone.bmp"));
}

// A click on a screen still loading does nothing: "Play" behind the mark starts no game.
TEST_F(LoadingTest, AClickOnAScreenStillLoadingDoesNothing) {
    fake::Reset();
    fake::SetArriving("assets/menutheme.mp3", true);
    Start();
    FreshGame();
    ClickAt(PLAY.x, PLAY.y);
    Frame(2);
    EXPECT_EQ(player.gameMode, MENU);
    EXPECT_TRUE(ShowsOnlyTheMark());
}

// On the desktop every file is in from the start: no screen ever waits.
TEST_F(LoadingTest, WithEveryFileInNoScreenWaits) {
    Frame();
    EXPECT_TRUE(ScreenFilesReady());
    EXPECT_FALSE(ShowsOnlyTheMark());
}
