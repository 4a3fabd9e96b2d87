// The heat streak: placing a cop, his one second, hits, the pay at the end of a streak or at
// "Back", the cries and the gun.
#include "minigame_support.h"

using fake::AudioKind;
using fake::DrawKind;

// Cop pictures of different shapes so that the size shows which one was drawn; at 0.35 of
// 400 pixels a cop is 140 across, so his centre never reaches the "Back" button.
class HeatStreakTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        fake::SetTextureSize("assets/cop2.bmp", 400, 400);
        fake::SetTextureSize("assets/cop3.bmp", 300, 400);
        fake::SetTextureSize("assets/cop4.bmp", 400, 300);
        StartAt(ALLEY, HEAT_STREAK);
        player.cash = 50;
    }
    // A click on the cop's centre: the press shoots, the next frame brings the next cop.
    void HitCop() {
        ASSERT_TRUE(copActive);
        const int before = heatScore;
        ClickAt(copRect.x + copRect.width / 2, copRect.y + copRect.height / 2);
        ASSERT_EQ(heatScore, before + 1);
    }
};

static const char* const COP_PICTURES[] = {"assets/cop2.bmp", "assets/cop3.bmp", "assets/cop4.bmp"};
static const float COP_SIZES[][2] = {{400, 400}, {300, 400}, {400, 300}};

TEST_F(HeatStreakTest, ANewCopStandsAtARandomPlaceInTheStripForOneSecond) {
    for (unsigned int seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        copActive = false;
        SetRandomSeed(seed);
        const int kind = GetRandomValue(2, 4);
        const float w = COP_SIZES[kind - 2][0] * 0.35f;
        const float h = COP_SIZES[kind - 2][1] * 0.35f;
        const int x = GetRandomValue(0, static_cast<int>(1200 - w));
        const int y = GetRandomValue(400, static_cast<int>(750 - h));
        SetRandomSeed(seed);
        Frame();
        EXPECT_TRUE(copActive);
        EXPECT_EQ(copKind, kind);
        EXPECT_EQ(copRect.x, static_cast<float>(x));
        EXPECT_EQ(copRect.y, static_cast<float>(y));
        EXPECT_EQ(copRect.width, w);
        EXPECT_EQ(copRect.height, h);
        EXPECT_FLOAT_EQ(copTimeLeft, 1.0f - GetFrameTime());  // counted down in his first frame

        const fake::Draw* cop = FindDraw(DrawKind::TEXTURE, COP_PICTURES[kind - 2]);
        ASSERT_NE(cop, nullptr);
        EXPECT_EQ(cop->dest.x, copRect.x);
        EXPECT_EQ(cop->dest.y, copRect.y);
        EXPECT_TRUE(cop->clipped);
        EXPECT_EQ(cop->clip.y, 400.0f);
        EXPECT_EQ(cop->clip.width, 1200.0f);
        EXPECT_EQ(cop->clip.height, 350.0f);
    }
}

TEST_F(HeatStreakTest, WithoutAHitTheStreakEndsAfterOneSecond) {
    Frame(23);
    EXPECT_EQ(activeMiniGame, HEAT_STREAK);
    Frame();  // the 24th frame of 1/24 s
    EXPECT_EQ(activeMiniGame, NONE);
    EXPECT_FALSE(copActive);
    EXPECT_EQ(player.cash, 50);
    // The rest of that frame is drawn, without a cop.
    EXPECT_TRUE(fake::Drew(DrawKind::TEXTURE, "assets/gunviewmodel.bmp"));
    EXPECT_TRUE(fake::Drew(DrawKind::TEXT, "score : 0"));
    for (const char* picture : COP_PICTURES) EXPECT_FALSE(fake::Drew(DrawKind::TEXTURE, picture));
}

TEST_F(HeatStreakTest, ThreeHitsThenTimeOutPayFifteenAndTheNextStreakStartsAfresh) {
    Frame();
    for (int i = 0; i < 3; ++i) HitCop();
    Frame(30);
    EXPECT_EQ(activeMiniGame, NONE);
    EXPECT_EQ(player.cash, 65);
    EXPECT_EQ(heatScore, 0);

    activeMiniGame = HEAT_STREAK;
    Frame();
    EXPECT_TRUE(copActive);
    EXPECT_FLOAT_EQ(copTimeLeft, 1.0f - GetFrameTime());
    EXPECT_TRUE(fake::Drew(DrawKind::TEXT, "score : 0"));
}

TEST_F(HeatStreakTest, EachHitBringsTheNextCopWithAFreshSecondInTheNextFrame) {
    fake::SetFrameTime(0.25f);
    Frame(2);
    EXPECT_FLOAT_EQ(copTimeLeft, 0.5f);
    fake::Click(copRect.x + 1, copRect.y + 1);
    Frame();
    EXPECT_FALSE(copActive);
    EXPECT_EQ(heatScore, 1);
    Frame();
    EXPECT_TRUE(copActive);
    EXPECT_FLOAT_EQ(copTimeLeft, 0.75f);
}

TEST_F(HeatStreakTest, BackPaysAndTheSameCopWaitsWithHisTimeLeft) {
    Frame();
    for (int i = 0; i < 3; ++i) HitCop();
    PressBack();
    EXPECT_EQ(activeMiniGame, NONE);
    EXPECT_EQ(player.cash, 65);
    EXPECT_EQ(heatScore, 0);
    const Rectangle cop = copRect;
    const int kind = copKind;
    const float timeLeft = copTimeLeft;

    Frame(48);  // time passes only while the game is open
    activeMiniGame = HEAT_STREAK;
    Frame();
    EXPECT_EQ(copKind, kind);
    EXPECT_EQ(copRect.x, cop.x);
    EXPECT_EQ(copRect.y, cop.y);
    EXPECT_FLOAT_EQ(copTimeLeft, timeLeft - GetFrameTime());
    EXPECT_TRUE(fake::Drew(DrawKind::TEXTURE, COP_PICTURES[kind - 2]));
}

TEST_F(HeatStreakTest, AHeldPressShootsOnceAndAMissCostsNothing) {
    Frame();
    const Rectangle first = copRect;
    fake::ClearAudio();
    fake::Click(first.x - 5, first.y - 5);  // just outside, above and to the left
    Frame(2);
    EXPECT_EQ(heatScore, 0);
    EXPECT_TRUE(copActive);
    EXPECT_EQ(copRect.x, first.x);
    EXPECT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/gunshot.wav"), 0);

    // The top-left corner is inside; holding the button shoots once.
    fake::SetMouse(first.x, first.y);
    fake::SetMouseButton(true);
    Frame(5);
    EXPECT_EQ(heatScore, 1);
    EXPECT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/gunshot.wav"), 1);
}

TEST_F(HeatStreakTest, EveryHitFiresTheGunButACryStillPlayingIsNotRestarted) {
    fake::SetSoundDuration("assets/female_pain.mp3", 1000.0);
    fake::SetSoundDuration("assets/male_pain.wav", 1000.0);
    Frame();
    fake::ClearAudio();
    for (int i = 0; i < 20; ++i) HitCop();
    EXPECT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/gunshot.wav"), 20);
    EXPECT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/female_pain.mp3"), 1);
    EXPECT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/male_pain.wav"), 1);
}

TEST_F(HeatStreakTest, TheGunFollowsThePointerSidewaysHalfTransparentOverTheStrip) {
    fake::SetMouse(600, 300);
    heatScore = 4;
    Frame();
    const fake::Draw* gun = FindDraw(DrawKind::TEXTURE, "assets/gunviewmodel.bmp");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->dest.x, 375.0f);
    EXPECT_EQ(gun->dest.y, 350.0f);
    EXPECT_EQ(gun->dest.width, 450.0f);
    EXPECT_EQ(gun->dest.height, 450.0f);
    EXPECT_EQ(gun->color.a, 128);
    EXPECT_FALSE(gun->clipped);
    const fake::Draw* score = FindDraw(DrawKind::TEXT, "score : 4");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->dest.x, 20.0f);
    EXPECT_EQ(score->dest.y, 124.0f);
    EXPECT_EQ(score->dest.height, 28.0f);
    EXPECT_LT(fake::DrawIndex(DrawKind::TEXTURE, COP_PICTURES[copKind - 2]),
              fake::DrawIndex(DrawKind::TEXTURE, "assets/gunviewmodel.bmp"));
}
