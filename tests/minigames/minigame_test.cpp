// The mini-game frame: the dispatch, the exit buttons and closing through the map.
#include <functional>
#include <limits>

#include "minigame_support.h"
#include "shell/assets.h"

using fake::DrawKind;

TEST_F(MiniGameTest, NoneAndTheUnassignedIdRunNothing) {
    Start();
    for (int id : {0, 2}) {
        activeMiniGame = static_cast<MiniGameId>(id);
        Frame(3);
        EXPECT_TRUE(notifications.empty()) << id;
        for (const char* picture : {"assets/slots1.bmp", "assets/table.bmp", "assets/gunviewmodel.bmp",
                                    "assets/basement.bmp", "assets/factory_background.bmp"})
            EXPECT_FALSE(fake::Drew(DrawKind::TEXTURE, picture)) << id;
    }
}

TEST_F(MiniGameTest, AnIdWithoutAGameIsReportedEveryFrame) {
    Start();
    for (int id : {7, -1, 1000}) {
        notifications.clear();
        activeMiniGame = static_cast<MiniGameId>(id);
        Frame(3);
        ASSERT_EQ(notifications.size(), 3u) << id;
        for (const std::string& line : notifications) EXPECT_EQ(line, "mini game not defined");
        EXPECT_EQ(CountDraws(DrawKind::TEXT, "Back") + CountDraws(DrawKind::TEXT, "Close"), 0) << id;
    }
}

// Each id runs its own game, and only that one, in any game mode.
TEST_F(MiniGameTest, EachIdRunsItsGameInEveryMode) {
    const struct {
        MiniGameId id;
        const char* picture;
    } games[] = {
        {SLOTS, "assets/slots1.bmp"},
        {PACKAGING, "assets/table.bmp"},
        {HEAT_STREAK, "assets/gunviewmodel.bmp"},
        {TOMMY_JOB, "assets/basement.bmp"},
        {WORK_SHIFT, "assets/factory_background.bmp"},
    };
    Start();
    for (GameMode mode : {MENU, WORLD, CREDITS}) {
        player.gameMode = mode;
        player.currentLocation = HOME;
        for (const auto& game : games) {
            activeMiniGame = game.id;
            Frame();
            for (const auto& other : games)
                EXPECT_EQ(fake::Drew(DrawKind::TEXTURE, other.picture), other.id == game.id)
                    << "mode " << mode << ", game " << game.id << ", picture " << other.picture;
        }
    }
}

// Every exit button pays and closes in the frame of its release, and nothing of the game is
// drawn after it in that frame.
TEST_F(MiniGameTest, EachExitButtonPaysAndClosesInTheFrameOfItsRelease) {
    const struct {
        MiniGameId id;
        LocationId place;
        Vector2 button;
        const char* label;
        std::function<void()> score;
        int pay;
    } exits[] = {
        {SLOTS, CASINO, CLOSE_BUTTON, "Close", [] {}, 0},
        {PACKAGING, ABANDONED_HOUSE, BACK_BUTTON, "Back", [] { packagingScore = 5; }, 10},
        {HEAT_STREAK, ALLEY, BACK_BUTTON, "Back", [] { heatScore = 3; }, 15},
        // The knife still sounds, so the press on the button stabs nothing.
        {TOMMY_JOB, KULT, BACK_BUTTON, "Back",
         [] {
             tommyScore = 3;
             PlaySound(sndKnive);
         },
         7},
        {WORK_SHIFT, WORK, BACK_BUTTON, "Back", [] {}, 0},
    };
    for (const auto& exit : exits) {
        SCOPED_TRACE(exit.id);
        RestartAt(exit.place, exit.id);
        player.cash = 50;
        Frame();
        heroinRect = Rectangle{200, 100, 25, 25};  // away from the baggie in the corner
        exit.score();

        fake::Click(exit.button.x, exit.button.y);
        Frame();  // the press
        EXPECT_EQ(activeMiniGame, exit.id);
        EXPECT_EQ(player.cash, 50);
        Frame();  // the release
        EXPECT_EQ(activeMiniGame, NONE);
        EXPECT_EQ(player.cash, 50 + exit.pay);
        EXPECT_EQ(packagingScore + heatScore + tommyScore, 0);
        ExpectNothingDrawnAfterButton(exit.label);
    }
}

// The map closes a job without paying; the score waits for the job's own exit.
TEST_F(MiniGameTest, ClosingThroughTheMapPaysNothingAndKeepsTheScore) {
    const struct {
        MiniGameId id;
        LocationId place;
        int* score;
        const char* text;
        int pay;
    } jobs[] = {
        {PACKAGING, ABANDONED_HOUSE, &packagingScore, "score : 4", 8},
        {HEAT_STREAK, ALLEY, &heatScore, "score : 4", 20},
        {TOMMY_JOB, KULT, &tommyScore, "score : 4", 10},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.id);
        RestartAt(job.place, job.id);
        player.cash = 50;
        *job.score = 4;
        PlaySound(sndKnive);  // no stab on the clicks below
        Frame();
        heroinRect = Rectangle{200, 100, 25, 25};  // away from the baggie in the corner

        ClickAt(52, 732);  // the map icon
        EXPECT_EQ(activeMiniGame, NONE);
        EXPECT_TRUE(mapOpen);
        EXPECT_EQ(player.cash, 50);
        EXPECT_EQ(*job.score, 4);

        mapOpen = false;
        activeMiniGame = job.id;
        Frame();
        EXPECT_TRUE(fake::Drew(DrawKind::TEXT, job.text));
        PressBack();
        EXPECT_EQ(player.cash, 50 + job.pay);
    }
}

// Pay added to a fortune near the limit stops at the limit instead of wrapping negative.
TEST_F(MiniGameTest, PayNearTheLimitSaturates) {
    const int32_t max = std::numeric_limits<int32_t>::max();
    const struct {
        MiniGameId id;
        LocationId place;
        std::function<void()> play;
    } pays[] = {
        {PACKAGING, ABANDONED_HOUSE,
         [this] {
             packagingScore = 5;
             PressBack();
         }},
        {HEAT_STREAK, ALLEY,
         [this] {
             heatScore = 3;
             PressBack();
         }},
        {HEAT_STREAK, ALLEY,
         [this] {
             heatScore = 3;
             Frame(30);
         }},  // the time-out pays too
        {WORK_SHIFT, WORK,
         [this] {
             spawnTimer = 0.0f;
             fallingItems = {{600, 610}};
             fake::SetMouse(600, 300);
             Frame();
         }},
    };
    for (const auto& pay : pays) {
        SCOPED_TRACE(pay.id);
        fake::Reset();
        ResetGameState();
        ResetMiniGames();
        StartAt(pay.place, pay.id);
        Frame();
        heroinRect = Rectangle{200, 100, 25, 25};
        player.cash = max - 1;
        pay.play();
        EXPECT_EQ(player.cash, max);
    }
}

// The log never goes away and stays over everything: with five of its longest lines showing,
// every job's score still stands clear of them all.
TEST_F(MiniGameTest, EachScoreStaysClearOfAFullLog) {
    const struct {
        MiniGameId id;
        LocationId place;
    } jobs[] = {{PACKAGING, ABANDONED_HOUSE}, {HEAT_STREAK, ALLEY}, {TOMMY_JOB, KULT}};
    const std::string longest =
        "some of our k.. club members have been disobeying the rules we would appreciate your help";
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.id);
        RestartAt(job.place, job.id);
        PlaySound(sndKnive);  // no stab, so no bonus line is pushed in this frame
        for (int i = 0; i < MAX_NOTIFICATIONS; ++i) PushNotification(longest);
        Frame();

        const fake::Draw* score = FindDraw(DrawKind::TEXT, "score : 0");
        ASSERT_NE(score, nullptr);
        const Rectangle scoreBox{
            score->dest.x, score->dest.y,
            static_cast<float>(MeasureText("score : 0", static_cast<int>(score->dest.height))),
            score->dest.height};
        int lines = 0;
        for (const fake::Draw& draw : fake::Draws()) {
            if (draw.kind != DrawKind::TEXT || draw.name != longest) continue;
            ++lines;
            const Rectangle lineBox{
                draw.dest.x, draw.dest.y,
                static_cast<float>(MeasureText(longest.c_str(), static_cast<int>(draw.dest.height))),
                draw.dest.height};
            EXPECT_FALSE(CheckCollisionRecs(scoreBox, lineBox)) << "line at y " << draw.dest.y;
        }
        EXPECT_EQ(lines, MAX_NOTIFICATIONS);
    }
}
