// The work shift: spawning, falling, the end of a shift, catching.
#include "minigame_support.h"

using fake::AudioKind;
using fake::DrawKind;

// A box picture of 200 x 100 gives a 50 x 25 box; with the pointer at x 600 it spans
// x 575 to 625 and y 600 to 625.
class WorkShiftTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        fake::SetTextureSize("assets/box.bmp", 200, 100);
        fake::SetFrameTime(0.25f);  // exact in binary, so the timer reaches 0 exactly
        StartAt(WORK, WORK_SHIFT);
        fake::SetMouse(600, 300);
        player.cash = 0;
    }
};

TEST_F(WorkShiftTest, OneItemEverySecondPlusTheSpawningFrame) {
    Frame(4);  // the timer runs 1.0 down to 0
    EXPECT_TRUE(fallingItems.empty());
    EXPECT_FLOAT_EQ(spawnTimer, 0.0f);
    const float speedBefore = fallSpeed;

    Frame();  // spawns; nothing moves, the speed stays
    ASSERT_EQ(fallingItems.size(), 1u);
    EXPECT_EQ(fallingItems[0].y, 100.0f);
    EXPECT_GE(fallingItems[0].x, 200.0f);
    EXPECT_LE(fallingItems[0].x, 800.0f);
    EXPECT_EQ(fallingItems[0].x, static_cast<float>(static_cast<int>(fallingItems[0].x)));
    EXPECT_EQ(spawnTimer, 1.0f);
    EXPECT_EQ(fallSpeed, speedBefore);

    Frame(4);
    EXPECT_EQ(fallingItems.size(), 1u);
    Frame();
    EXPECT_EQ(fallingItems.size(), 2u);  // frame 10: every five frames of a quarter second
}

TEST_F(WorkShiftTest, ItemsFallWithTheSpeedFromBeforeTheFramesIncrease) {
    fallingItems = {{300, 100}};
    fallSpeed = 2.0f;
    Frame();
    EXPECT_FLOAT_EQ(fallingItems[0].y, 100.0f + 0.25f * 200.0f);
    EXPECT_FLOAT_EQ(fallSpeed, 2.0f + 0.25f * 0.1f);

    // The speed grows with an empty list too, and stops at 10.
    fallingItems.clear();
    fallSpeed = 9.99f;
    Frame();
    EXPECT_EQ(fallSpeed, 10.0f);
    Frame();
    EXPECT_EQ(fallSpeed, 10.0f);
}

TEST_F(WorkShiftTest, ALostItemEndsTheShiftButThePassGoesOn) {
    spawnTimer = 0.5f;
    // The first falls past 700 this frame; the second lands on the box; the third is drawn.
    fallingItems = {{300, 680}, {600, 560}, {400, 200}};
    fallSpeed = 1.0f;
    Frame();
    EXPECT_EQ(activeMiniGame, NONE);
    EXPECT_EQ(fallSpeed, 1.0f);
    EXPECT_EQ(player.cash, 1);  // caught in the frame of the end
    ASSERT_EQ(fallingItems.size(), 2u);
    EXPECT_FLOAT_EQ(fallingItems[0].y, 705.0f);  // the lost item stays listed
    EXPECT_FLOAT_EQ(fallingItems[1].y, 225.0f);
    EXPECT_EQ(CountDraws(DrawKind::CIRCLE, ""), 3);
}

// The factory's "Work", and where its new game leads after a win.
static constexpr Vector2 WORK_SPOT = {875, 557};
static constexpr Vector2 HOME_DOOR = {597, 454};

// A shift ends at a missed item, which stays below the line; "Work" starts the next one with
// no item falling, and clicking it during that shift takes nothing away.
TEST_F(WorkShiftTest, WorkStartsAShiftAfreshAfterAMissedItem) {
    spawnTimer = 0.5f;
    fallingItems = {{300, 680}};
    Frame();
    ASSERT_EQ(activeMiniGame, NONE);
    ASSERT_EQ(fallingItems.size(), 1u);

    ClickAt(WORK_SPOT.x, WORK_SPOT.y);
    Frame(20);
    EXPECT_EQ(activeMiniGame, WORK_SHIFT);
    ASSERT_FALSE(fallingItems.empty());
    for (const Vector2& item : fallingItems) EXPECT_LE(item.y, 700.0f);

    const size_t falling = fallingItems.size();
    ClickAt(WORK_SPOT.x, WORK_SPOT.y);
    EXPECT_EQ(activeMiniGame, WORK_SHIFT);
    EXPECT_GE(fallingItems.size(), falling);

    // Travelling to work through the map empties the list too.
    PressBack();
    fallingItems = {{300, 750}};
    ClickAt(52, 732);   // the map icon
    ClickAt(136, 630);  // "Go to work"
    ASSERT_FALSE(mapOpen);
    EXPECT_TRUE(fallingItems.empty());
}

// The item a lost shift left behind outlives a win; the new game's first "Work" still starts a
// shift that runs.
TEST_F(WorkShiftTest, TheFirstShiftOfTheGameAfterAWinRuns) {
    spawnTimer = 0.5f;
    fallingItems = {{300, 680}};
    Frame();
    ASSERT_EQ(activeMiniGame, NONE);

    player.currentLocation = HOME;
    player.debt = 0;
    ClickAt(HOME_DOOR.x, HOME_DOOR.y);
    ASSERT_EQ(player.gameMode, CREDITS);
    ASSERT_FALSE(fallingItems.empty());

    // The new game, past its call, at work as Space on the call's text leaves it.
    player.gameMode = WORLD;
    player.currentLocation = WORK;
    ringStarted = dialogueStarted = introTextShown = true;
    ClickAt(WORK_SPOT.x, WORK_SPOT.y);
    Frame(20);
    EXPECT_EQ(activeMiniGame, WORK_SHIFT);
    EXPECT_FALSE(fallingItems.empty());
}

// The catch test uses the item's unrounded centre against the box's nearest point; an item
// whose edge just touches the box counts. Spawning frames move nothing, so the centres stay.
TEST_F(WorkShiftTest, AnItemTouchingTheBoxIsCaught) {
    const struct {
        Vector2 centre;
        bool caught;
    } cases[] = {
        {{600, 580}, true},                          // 20 above the top edge
        {{600, 579.5f}, false},                      // 20.5 above
        {{645, 610}, true},                          // 20 right of the right edge
        {{645.5f, 610}, false},                      // 20.5: drawn at 645, but the test does not round
        {{637, 584}, true},                          // 12 and 16 off the top-right corner: exactly 20
        {{638, 584}, false},    {{600, 612}, true},  // inside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.x << ", " << c.centre.y);
        activeMiniGame = WORK_SHIFT;
        player.cash = 0;
        spawnTimer = 0.0f;
        fallingItems = {c.centre};
        fake::ClearAudio();
        Frame();
        EXPECT_EQ(player.cash, c.caught ? 1 : 0);
        EXPECT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/select.wav"), c.caught ? 1 : 0);
        // The newly spawned item is far up and stays; a caught one is gone.
        EXPECT_EQ(fallingItems.size(), c.caught ? 1u : 2u);
    }
}

TEST_F(WorkShiftTest, TwoCatchesInOneFramePayTwoAndRestartTheSoundTwice) {
    spawnTimer = 0.0f;
    fallingItems = {{590, 590}, {300, 300}, {610, 595}};
    fake::ClearAudio();
    Frame();
    EXPECT_EQ(player.cash, 2);
    EXPECT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/select.wav"), 2);
    ASSERT_EQ(fallingItems.size(), 2u);  // the middle one and the new one
    EXPECT_EQ(fallingItems[0].x, 300.0f);
}

TEST_F(WorkShiftTest, TheBoxFollowsThePointerSidewaysInsideThePlayArea) {
    const struct {
        float mouseX;
        float boxX;
    } cases[] = {{600, 575}, {0, 200}, {1280, 950}, {224, 200}, {976, 950}};
    for (const auto& c : cases) {
        fake::SetMouse(c.mouseX, 50);
        Frame();
        const fake::Draw* box = FindDraw(DrawKind::TEXTURE, "assets/box.bmp");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->dest.x, c.boxX) << c.mouseX;
        EXPECT_EQ(box->dest.y, 600.0f);
        EXPECT_EQ(box->dest.width, 50.0f);
        EXPECT_EQ(box->dest.height, 25.0f);
        EXPECT_TRUE(box->clipped);
    }
}

TEST_F(WorkShiftTest, DrawsTheFactoryTheBoxAndTheItemsClippedToThePlayArea) {
    spawnTimer = 0.5f;
    fallingItems = {{300.7f, 200.9f}};
    Frame();
    const auto& draws = fake::Draws();
    const int background = fake::DrawIndex(DrawKind::TEXTURE, "assets/factory_background.bmp");
    const int box = fake::DrawIndex(DrawKind::TEXTURE, "assets/box.bmp");
    const int item = fake::DrawIndex(DrawKind::CIRCLE, "");
    ASSERT_TRUE(background >= 0 && box > background && item > box);
    const fake::Draw& circle = draws[static_cast<size_t>(item)];
    EXPECT_EQ(circle.dest.x, 300.0f);  // the centre truncated to whole pixels
    EXPECT_EQ(circle.dest.y, static_cast<float>(static_cast<int>(200.9f + 25.0f)));
    EXPECT_EQ(circle.dest.width, 20.0f);
    EXPECT_EQ(circle.color.r, 230);
    EXPECT_EQ(circle.color.g, 41);
    for (int i : {background, box, item}) {
        const fake::Draw& d = draws[static_cast<size_t>(i)];
        EXPECT_TRUE(d.clipped);
        EXPECT_EQ(d.clip.x, 200.0f);
        EXPECT_EQ(d.clip.y, 100.0f);
        EXPECT_EQ(d.clip.width, 800.0f);
        EXPECT_EQ(d.clip.height, 600.0f);
    }
    EXPECT_EQ(draws[static_cast<size_t>(background)].dest.width, 800.0f);
}

TEST_F(WorkShiftTest, BackEmptiesTheListAndResetsTheSpeedButNotTheTimer) {
    spawnTimer = 0.75f;
    fallingItems = {{300, 200}};
    fallSpeed = 4.0f;
    PressBack();
    EXPECT_EQ(activeMiniGame, NONE);
    EXPECT_TRUE(fallingItems.empty());
    EXPECT_EQ(fallSpeed, 1.0f);
    EXPECT_FLOAT_EQ(spawnTimer, 0.25f);  // two frames ran down, nothing reset it
    EXPECT_EQ(player.cash, 0);
}
