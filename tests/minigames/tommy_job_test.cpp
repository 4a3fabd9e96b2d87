// Tommy's job: stabs gated by the knife and the cry, the bonus, the exact pay at "Back", the
// cry's volume, and the drawing.
#include <limits>

#include "minigame_support.h"
#include "shell/assets.h"

using fake::AudioKind;
using fake::DrawKind;

// Top of the cash range: adding even one stab's pay to MAX_CASH - 1 would pass it, so the cases
// near it show whether the sum saturates or wraps.
static constexpr int32_t MAX_CASH = std::numeric_limits<int32_t>::max();

class TommyJobTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        // The sizes fix the scales seen in the drawing test: the figure is drawn at half size, 150
        // x 250, and the knife at a quarter, 20 x 10.
        fake::SetTextureSize("assets/standingmale3.bmp", 300, 500);
        fake::SetTextureSize("assets/knive.bmp", 80, 40);
        // A quarter second is exact in binary, so four frames add up to exactly one second and the
        // sound gates open on a predictable frame.
        fake::SetFrameTime(0.25f);
        StartAt(KULT, TOMMY_JOB);
        player.cash = 50;
    }
};

// Pay at "Back": cash + 2.5 per stab, truncated; exact for every fortune, and saturating.
TEST_F(TommyJobTest, BackPaysTwoAndAHalfPerStabTruncated) {
    // With 50 in cash and 3 stabs the sum is 50 + 7.5 = 57.5, paid as 57; with -5 and one stab it
    // is -2.5, paid as -2, where rounding down would give -3.
    const struct {
        int32_t cash;
        int stabs;
        int32_t paid;
    } cases[] = {
        {50, 3, 57},
        {0, 1, 2},
        {-5, 1, -2},                  // truncated toward zero, as a float conversion does
        {16777217, 1, 16777219},      // a 32-bit float would say 16777218
        {100000001, 1, 100000003},    // ... and here 100000000
        {MAX_CASH - 1, 1, MAX_CASH},  // saturates instead of overflowing
        {MAX_CASH, 0, MAX_CASH},      // a float would round this beyond the range
        {MAX_CASH, 7, MAX_CASH},
    };
    // Long enough for the knife to be still sounding while "Back" is pressed and released, which
    // keeps the stab gate closed and the score at the case's value.
    fake::SetSoundDuration("assets/knive.wav", 1000.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cash << " with " << c.stabs << " stabs");
        // Each round ends with the mini-game closed, so it has to be reopened before the next
        // case.
        activeMiniGame = TOMMY_JOB;
        player.cash = c.cash;
        tommyScore = c.stabs;
        PlaySound(sndKnive);  // so the press on "Back" stabs nothing
        PressBack();
        EXPECT_EQ(activeMiniGame, NONE);
        EXPECT_EQ(player.cash, c.paid);
        EXPECT_EQ(tommyScore, 0);
    }
}

// Holding the button stabs again once both the knife and the cry have ended, whichever is
// longer; a quarter-second frame and 1 s sounds give a stab every four frames.
TEST_F(TommyJobTest, HoldingStabsOnlyWhenBothSoundsHaveEnded) {
    const struct {
        double knife;
        double cry;
    } cases[] = {{0.25, 1.0}, {1.0, 0.25}, {1.0, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "knife " << c.knife << " cry " << c.cry);
        fake::SetSoundDuration("assets/knive.wav", c.knife);
        fake::SetSoundDuration("assets/male_pain.wav", c.cry);
        fake::SetTime(GetTime() + 100.0);  // every sound of the last round over
        tommyScore = 0;
        fake::SetMouse(600, 400);
        fake::SetMouseButton(true);
        // With the longer sound at 1 s, the stab of frame 1 blocks frames 2 to 4; frame 5 comes
        // exactly 1 s later and stabs, and so does frame 9.
        Frame(9);  // stabs at frames 1, 5 and 9
        EXPECT_EQ(tommyScore, 3);
        fake::SetMouseButton(false);
        // Eight frames reach past the next two moments at which a held button would stab, so an
        // unchanged score shows that ended sounds alone are not enough.
        Frame(8);
        EXPECT_EQ(tommyScore, 3);
    }
}

TEST_F(TommyJobTest, AStabPlaysBothSoundsAndSetsTheCrysVolumeAndPitch) {
    // The stab reseeds from the whole seconds, so 7.5 gives seed 7 and the draw below predicts the
    // pitch.
    fake::SetTime(7.5);
    SetRandomSeed(7);
    const int pitch = GetRandomValue(0, 1);
    fake::ClearAudio();
    fake::SetMouseButton(true);
    Frame();
    ASSERT_EQ(tommyScore, 1);
    const std::vector<fake::AudioEvent>& audio = fake::Audio();
    // The events are read by index, so the test must stop here if there are fewer; further ones
    // after the first four are allowed.
    ASSERT_GE(audio.size(), 4u);
    EXPECT_EQ(audio[0].kind, AudioKind::PLAY_SOUND);
    EXPECT_EQ(audio[0].name, "assets/knive.wav");
    EXPECT_EQ(audio[1].kind, AudioKind::SET_VOLUME);
    EXPECT_EQ(audio[1].name, "assets/male_pain.wav");
    EXPECT_FLOAT_EQ(audio[1].value, 0.3f);
    EXPECT_EQ(audio[2].kind, AudioKind::SET_PITCH);
    EXPECT_EQ(audio[2].value, static_cast<float>(pitch));  // drawn right after reseeding with 7
    EXPECT_EQ(audio[3].kind, AudioKind::PLAY_SOUND);
    EXPECT_EQ(audio[3].name, "assets/male_pain.wav");
}

TEST_F(TommyJobTest, TheCrysVolumeStaysAtThreeTenthsInTheHeatStreak) {
    EXPECT_FLOAT_EQ(fake::SoundVolume("assets/male_pain.wav"), 1.0f);
    fake::SetMouseButton(true);
    Frame();
    fake::SetMouseButton(false);
    // With no stabs to pay for and the knife sounding, "Back" only leaves the job.
    tommyScore = 0;
    PlaySound(sndKnive);
    PressBack();
    ASSERT_EQ(activeMiniGame, NONE);

    activeMiniGame = HEAT_STREAK;
    Frame();
    for (int i = 0; i < 8 && activeMiniGame == HEAT_STREAK; ++i) {
        // The rectangle is read anew for each click, so the click lands just inside its corner
        // even if it has moved.
        ClickAt(copRect.x + 1, copRect.y + 1);
    }
    // The volume belongs to the sound, not to the job: what the stab set outlasts leaving it and
    // playing another mini-game.
    EXPECT_FLOAT_EQ(fake::SoundVolume("assets/male_pain.wav"), 0.3f);
}

TEST_F(TommyJobTest, OneStabInThreeBringsTommysBonusAtOnce) {
    unsigned int from = 10;
    for (bool bonus : {true, false}) {
        SCOPED_TRACE(bonus);
        unsigned int second = from;
        int amount = 0;
        // Tries seeds until one gives the wanted outcome, drawing in the stab's own order: pitch,
        // then the one-in-three chance, then the amount. Another order would predict different
        // numbers.
        for (;; ++second) {
            SetRandomSeed(second);
            GetRandomValue(0, 1);  // the pitch
            const bool gives = GetRandomValue(0, 2) == 2;
            amount = GetRandomValue(50, 100);
            if (gives == bonus) break;
        }
        // Keeps the clock moving forward: the next round's idle frame, five seconds before its
        // stab, still falls more than four seconds after this one's.
        from = second + 10;

        notifications.clear();
        player.cash = 50;
        fake::SetMouseButton(false);
        fake::SetTime(second - 5.0);
        Frame();
        fake::SetTime(second + 0.75);  // reseeded with the whole seconds only
        fake::SetMouseButton(true);
        Frame();
        // The score is not reset between rounds, so the second stab makes it 2.
        ASSERT_EQ(tommyScore, bonus ? 1 : 2);
        if (bonus) {
            EXPECT_EQ(player.cash, 50 + amount);
            ASSERT_EQ(notifications.size(), 1u);
            EXPECT_EQ(notifications[0], "tommy gave you a bonus of " + std::to_string(amount) + "$");
        } else {
            EXPECT_EQ(player.cash, 50);
            EXPECT_TRUE(notifications.empty());
        }
    }
}

TEST_F(TommyJobTest, APressOnBackStabsFirstAndBackFiresOnRelease) {
    fake::Click(BACK_BUTTON.x, BACK_BUTTON.y);
    Frame();
    EXPECT_EQ(tommyScore, 1);
    EXPECT_EQ(activeMiniGame, TOMMY_JOB);
    // The stab may have brought a bonus, so the pay is measured from the cash after it; one stab's
    // 2.5 then adds 2 once truncated.
    const int32_t withBonus = player.cash;
    Frame();
    EXPECT_EQ(activeMiniGame, NONE);
    EXPECT_EQ(player.cash, withBonus + 2);
}

TEST_F(TommyJobTest, TheFigureStandsCentredOnTheFloorAndTheKnifeHangsFromThePointer) {
    tommyScore = 12;
    // The knife is centred on the pointer, 600 - 10 = 590 and 400 - 5 = 395, and held wholly
    // inside the play area: at the far corner it stops at 1000 - 20 = 980 and 700 - 10 = 690.
    const struct {
        Vector2 mouse;
        Rectangle knife;
    } cases[] = {
        {{600, 400}, {590, 395, 20, 10}},
        {{0, 0}, {200, 100, 20, 10}},
        {{1280, 800}, {980, 690, 20, 10}},
    };
    for (const auto& c : cases) {
        fake::SetMouse(c.mouse.x, c.mouse.y);
        Frame();
        const fake::Draw* figure = FindDraw(DrawKind::TEXTURE, "assets/standingmale3.bmp");
        ASSERT_NE(figure, nullptr);
        // Centred on x 600, as 525 + 75, with its feet on the play area's bottom edge, as 450 +
        // 250 = 700.
        EXPECT_EQ(figure->dest.x, 525.0f);
        EXPECT_EQ(figure->dest.y, 450.0f);
        EXPECT_EQ(figure->dest.width, 150.0f);
        EXPECT_EQ(figure->dest.height, 250.0f);
        EXPECT_EQ(figure->color.r, 128);
        EXPECT_EQ(figure->color.a, 255);
        const fake::Draw* knife = FindDraw(DrawKind::TEXTURE, "assets/knive.bmp");
        ASSERT_NE(knife, nullptr);
        EXPECT_EQ(knife->dest.x, c.knife.x);
        EXPECT_EQ(knife->dest.y, c.knife.y);
        EXPECT_EQ(knife->dest.width, c.knife.width);
        EXPECT_EQ(knife->origin.x, 10.0f);
        EXPECT_EQ(knife->origin.y, 5.0f);
        const fake::Draw* score = FindDraw(DrawKind::TEXT, "score : 12");
        ASSERT_NE(score, nullptr);
        EXPECT_TRUE(score->clipped);
        EXPECT_EQ(score->dest.x, 200.0f);
        EXPECT_EQ(score->dest.y, 124.0f);
        EXPECT_EQ(score->dest.height, 24.0f);
        EXPECT_FLOAT_EQ(score->spacing, 0.5f);
        for (const char* picture : {"assets/basement.bmp", "assets/standingmale3.bmp", "assets/knive.bmp"}) {
            EXPECT_TRUE(FindDraw(DrawKind::TEXTURE, picture)->clipped) << picture;
        }
        // Later draws cover earlier ones, so the background must come before the figure and the
        // figure before the knife.
        EXPECT_LT(fake::DrawIndex(DrawKind::TEXTURE, "assets/basement.bmp"),
                  fake::DrawIndex(DrawKind::TEXTURE, "assets/standingmale3.bmp"));
        EXPECT_LT(fake::DrawIndex(DrawKind::TEXTURE, "assets/standingmale3.bmp"),
                  fake::DrawIndex(DrawKind::TEXTURE, "assets/knive.bmp"));
    }
}
