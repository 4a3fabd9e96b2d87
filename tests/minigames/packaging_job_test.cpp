// The packaging job: placing the heroin, filling baggies with the button held, the bonus, the
// pay at "Back", and what the play area clips.
#include "minigame_support.h"

using fake::AudioKind;
using fake::DrawKind;

// Heroin 200 x 120 -> 50 x 30; baggie 80 x 40 -> 20 x 10.
class PackagingJobTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        fake::SetTextureSize("assets/heroine.bmp", 200, 120);
        fake::SetTextureSize("assets/baggie.bmp", 80, 40);
        fake::SetFrameTime(0.25f);
        StartAt(ABANDONED_HOUSE, PACKAGING);
        player.cash = 50;
    }
    // The heroin at a known spot and the pointer on it.
    void HeroinUnderPointer() {
        heroinPlaced = true;
        heroinRect = Rectangle{500, 400, 50, 30};
        fake::SetMouse(520, 410);
    }
};

// The first whole second from `from` on whose reseeded draw gives a bonus (wanted true) or not.
static unsigned int SecondWithBonus(bool wanted, unsigned int from) {
    for (unsigned int t = from;; ++t) {
        SetRandomSeed(t);
        if ((GetRandomValue(0, 2) == 2) == wanted) return t;
    }
}

TEST_F(PackagingJobTest, TheHeroinIsPlacedOnceAtAQuarterOfItsPictureXBeforeY) {
    SetRandomSeed(42);
    const int x = GetRandomValue(200, 950);
    const int y = GetRandomValue(100, 670);
    SetRandomSeed(42);
    Frame();
    EXPECT_TRUE(heroinPlaced);
    EXPECT_EQ(heroinRect.x, static_cast<float>(x));
    EXPECT_EQ(heroinRect.y, static_cast<float>(y));
    EXPECT_EQ(heroinRect.width, 50.0f);
    EXPECT_EQ(heroinRect.height, 30.0f);

    // It stays put across frames, closing and reopening.
    const Rectangle placed = heroinRect;
    activeMiniGame = NONE;
    Frame();
    activeMiniGame = PACKAGING;
    Frame(5);
    EXPECT_EQ(heroinRect.x, placed.x);
    EXPECT_EQ(heroinRect.y, placed.y);
}

TEST_F(PackagingJobTest, FillingNeedsTheButtonHeldAndWaitsForThePlasticSound) {
    HeroinUnderPointer();
    Frame(4);  // hovering with the button up fills nothing
    EXPECT_EQ(packagingScore, 0);

    fake::SetMouseButton(true);
    Frame();  // pressing while overlapping fills at once
    EXPECT_EQ(packagingScore, 1);
    EXPECT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/plastic.wav"), 1);
    EXPECT_GE(heroinRect.x, 200.0f);
    EXPECT_LE(heroinRect.x, 950.0f);

    // Held on the heroin while the sound plays (1 s, four frames): nothing.
    for (int i = 0; i < 3; ++i) {
        HeroinUnderPointer();
        Frame();
    }
    EXPECT_EQ(packagingScore, 1);

    // Once it has ended, holding fills the next one without a new press.
    HeroinUnderPointer();
    Frame();
    EXPECT_EQ(packagingScore, 2);
}

TEST_F(PackagingJobTest, BaggiesThatOnlyTouchTheHeroinFillNothing) {
    heroinPlaced = true;
    heroinRect = Rectangle{500, 400, 50, 30};
    fake::SetMouseButton(true);
    fake::SetMouse(560, 415);  // baggie from x 550: touching the right edge
    Frame();
    EXPECT_EQ(packagingScore, 0);
    fake::SetMouse(559, 415);  // one pixel of overlap
    Frame();
    EXPECT_EQ(packagingScore, 1);
}

TEST_F(PackagingJobTest, OneFillingInThreePaysTheBossBonusAtOnce) {
    unsigned int from = 10;  // the clock only moves forward
    for (bool bonus : {true, false}) {
        SCOPED_TRACE(bonus);
        const unsigned int second = SecondWithBonus(bonus, from);
        from = second + 10;
        SetRandomSeed(second);
        GetRandomValue(0, 2);
        const int amount = GetRandomValue(10, 30);

        notifications.clear();
        player.cash = 50;
        HeroinUnderPointer();
        fake::SetMouseButton(false);
        fake::SetTime(second - 5.0);
        Frame();
        fake::SetTime(second + 0.9);  // reseeded with the whole seconds only
        fake::SetMouseButton(true);
        Frame();
        ASSERT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/plastic.wav"), 1);
        fake::ClearAudio();
        if (bonus) {
            EXPECT_EQ(player.cash, 50 + amount);
            ASSERT_EQ(notifications.size(), 1u);
            EXPECT_EQ(notifications[0],
                      "your boss has given you an bonus of : " + std::to_string(amount) + "$");
        } else {
            EXPECT_EQ(player.cash, 50);
            EXPECT_TRUE(notifications.empty());
        }
    }
}

TEST_F(PackagingJobTest, BackPaysTwoPerPacketAndTheNextStartShowsZero) {
    heroinPlaced = true;
    heroinRect = Rectangle{200, 100, 50, 30};
    packagingScore = 5;
    Frame();
    EXPECT_TRUE(fake::Drew(DrawKind::TEXT, "score : 5"));
    PressBack();
    EXPECT_EQ(player.cash, 60);
    EXPECT_EQ(packagingScore, 0);
    EXPECT_EQ(heroinRect.x, 200.0f);  // the heroin stays where it lies

    activeMiniGame = PACKAGING;
    Frame();
    EXPECT_TRUE(fake::Drew(DrawKind::TEXT, "score : 0"));
}

TEST_F(PackagingJobTest, TheScoreIsDrawnOutsideTheClipAndEverythingElseInside) {
    HeroinUnderPointer();
    packagingScore = 7;
    Frame();
    for (const char* picture : {"assets/table.bmp", "assets/heroine.bmp", "assets/baggie.bmp"}) {
        const fake::Draw* draw = FindDraw(DrawKind::TEXTURE, picture);
        ASSERT_NE(draw, nullptr) << picture;
        EXPECT_TRUE(draw->clipped) << picture;
        EXPECT_EQ(draw->clip.x, 200.0f);
        EXPECT_EQ(draw->clip.width, 800.0f);
    }
    const fake::Draw* score = FindDraw(DrawKind::TEXT, "score : 7");
    ASSERT_NE(score, nullptr);
    EXPECT_FALSE(score->clipped);
    EXPECT_EQ(score->dest.x, 210.0f);
    EXPECT_EQ(score->dest.y, 124.0f);
    EXPECT_EQ(score->dest.height, 24.0f);
    EXPECT_LT(fake::DrawIndex(DrawKind::TEXTURE, "assets/table.bmp"),
              fake::DrawIndex(DrawKind::TEXTURE, "assets/heroine.bmp"));
    EXPECT_LT(fake::DrawIndex(DrawKind::TEXTURE, "assets/heroine.bmp"),
              fake::DrawIndex(DrawKind::TEXTURE, "assets/baggie.bmp"));
}

TEST_F(PackagingJobTest, TheBaggieIsCentredOnThePointerAndClampedIntoThePlayArea) {
    heroinPlaced = true;
    const struct {
        Vector2 mouse;
        Vector2 corner;
    } cases[] = {
        {{600, 400}, {590, 395}},
        {{0, 0}, {200, 100}},
        {{1280, 800}, {980, 690}},
        {{205, 695}, {200, 690}},
    };
    for (const auto& c : cases) {
        fake::SetMouse(c.mouse.x, c.mouse.y);
        Frame();
        const fake::Draw* bag = FindDraw(DrawKind::TEXTURE, "assets/baggie.bmp");
        ASSERT_NE(bag, nullptr);
        EXPECT_EQ(bag->dest.x, c.corner.x) << c.mouse.x << ", " << c.mouse.y;
        EXPECT_EQ(bag->dest.y, c.corner.y) << c.mouse.x << ", " << c.mouse.y;
        EXPECT_EQ(bag->dest.width, 20.0f);
        EXPECT_EQ(bag->dest.height, 10.0f);
    }
}
