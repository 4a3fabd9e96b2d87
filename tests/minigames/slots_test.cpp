// The slot machine: a click spins when there is more than 10 and no spin is running; the
// outcome is one reseeded coin flip that doubles the cash or takes half, at least 10.
#include <limits>

#include "minigame_support.h"

using fake::AudioKind;
using fake::DrawKind;

static constexpr int32_t MAX_CASH = std::numeric_limits<int32_t>::max();
static constexpr Vector2 MACHINE = {600, 400};

// The first whole second from `from` on whose reseeded flip wins (wanted true) or loses.
static unsigned int SecondThat(bool wins, unsigned int from) {
    for (unsigned int t = from;; ++t) {
        SetRandomSeed(t);
        if ((GetRandomValue(0, 1) == 1) == wins) return t;
    }
}

class SlotsTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        StartAt(CASINO, SLOTS);
        fake::SetMouse(MACHINE.x, MACHINE.y);
        Frame();
    }
    // A click on the machine in a second that wins or loses; later spins come later.
    void Spin(bool wins) {
        const unsigned int second = SecondThat(wins, next);
        next = second + 5;
        fake::SetTime(second + 0.5);
        ClickAt(MACHINE.x, MACHINE.y);
    }
    unsigned int next = 10;
};

TEST_F(SlotsTest, ALossTakesHalfButAtLeastTen) {
    const struct {
        int32_t cash;
        const char* message;
        int32_t left;
    } cases[] = {
        {11, "you lost youve lost 10.000000$", 1},
        {15, "you lost youve lost 10.000000$", 5},
        {21, "you lost youve lost 10.000000$", 11},
        {22, "you lost youve lost 11.000000$", 11},
        {101, "you lost youve lost 50.000000$", 51},
        // Counted exactly: a 32-bit float would have said 1073741824.000000.
        {MAX_CASH, "you lost youve lost 1073741823.000000$", 1073741824},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cash);
        player.cash = c.cash;
        fake::ClearAudio();
        Spin(false);
        EXPECT_EQ(player.cash, c.left);
        ASSERT_FALSE(notifications.empty());
        EXPECT_EQ(notifications[0], c.message);
        EXPECT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/spin.mp3"), 1);
    }
}

TEST_F(SlotsTest, AWinDoublesTheCashAndSaturatesAtTheLimit) {
    const struct {
        int32_t cash;
        int32_t after;
    } cases[] = {{50, 100}, {11, 22}, {1073741823, 2147483646}, {1073741824, MAX_CASH}, {MAX_CASH, MAX_CASH}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cash);
        player.cash = c.cash;
        Spin(true);
        EXPECT_EQ(player.cash, c.after);
        ASSERT_FALSE(notifications.empty());
        EXPECT_EQ(notifications[0], "youve won (your money was doubled)");
    }
}

TEST_F(SlotsTest, TenOrLessCannotSpinButTheLabelStillShows) {
    for (int32_t cash : {10, 1, 0}) {
        SCOPED_TRACE(cash);
        player.cash = cash;
        fake::ClearAudio();
        Frame();
        EXPECT_TRUE(fake::Drew(DrawKind::TEXT, "Spin!"));
        Spin(true);
        Spin(false);
        EXPECT_EQ(player.cash, cash);
        EXPECT_TRUE(notifications.empty());
        EXPECT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/spin.mp3"), 0);
    }
}

TEST_F(SlotsTest, TheMachineSpinsForAsLongAsTheSoundAndRefusesClicksMeanwhile) {
    fake::SetSoundDuration("assets/spin.mp3", 3.0);
    player.cash = 100;
    fake::SetTime(20.0);
    Frame();
    EXPECT_TRUE(fake::Drew(DrawKind::TEXTURE, "assets/slots1.bmp"));
    fake::Click(MACHINE.x, MACHINE.y);
    Frame();  // the spin: the outcome at once, the picture from the next frame
    const int32_t afterSpin = player.cash;
    EXPECT_NE(afterSpin, 100);
    EXPECT_FALSE(fake::Drew(DrawKind::TEXT, "Spin!"));  // no label in the frame of a click
    Frame();
    EXPECT_TRUE(fake::Drew(DrawKind::TEXTURE, "assets/slots2.bmp"));
    EXPECT_FALSE(fake::Drew(DrawKind::TEXTURE, "assets/slots1.bmp"));

    ClickAt(MACHINE.x, MACHINE.y);  // still spinning
    EXPECT_EQ(player.cash, afterSpin);
    EXPECT_EQ(notifications.size(), 1u);

    fake::SetTime(30.0);
    Frame();
    EXPECT_TRUE(fake::Drew(DrawKind::TEXTURE, "assets/slots1.bmp"));
    const fake::Draw* machine = FindDraw(DrawKind::TEXTURE, "assets/slots1.bmp");
    EXPECT_EQ(machine->dest.x, 300.0f);
    EXPECT_EQ(machine->dest.y, 50.0f);
    EXPECT_EQ(machine->dest.width, 600.0f);
    EXPECT_EQ(machine->dest.height, 700.0f);
    EXPECT_FALSE(machine->clipped);
}

// Each spin reseeds with the whole seconds of the clock, so two spins within one second agree.
TEST_F(SlotsTest, TwoSpinsWithinOneSecondHaveTheSameOutcome) {
    fake::SetSoundDuration("assets/spin.mp3", 0.1);
    int wins = 0;
    for (unsigned int second = 40; second < 60; ++second) {
        SCOPED_TRACE(second);
        player.cash = 1000;
        notifications.clear();
        fake::SetTime(second + 0.05);
        ClickAt(MACHINE.x, MACHINE.y);
        fake::SetTime(second + 0.6);
        ClickAt(MACHINE.x, MACHINE.y);
        ASSERT_EQ(notifications.size(), 2u);
        const bool won = notifications[1] == "youve won (your money was doubled)";
        EXPECT_EQ(notifications[0] == "youve won (your money was doubled)", won);
        EXPECT_EQ(player.cash, won ? 4000 : 250);
        wins += won ? 1 : 0;
    }
    EXPECT_GT(wins, 0);
    EXPECT_LT(wins, 20);
}

TEST_F(SlotsTest, CloseIsDrawnLastAndPaysNothing) {
    player.cash = 100;
    fake::SetMouse(CLOSE_BUTTON.x, CLOSE_BUTTON.y);
    Frame();
    const fake::Draw* close = FindDraw(DrawKind::TEXT, "Close");
    ASSERT_NE(close, nullptr);
    EXPECT_GT(fake::DrawIndex(DrawKind::TEXT, "Close"),
              fake::DrawIndex(DrawKind::TEXTURE, "assets/slots1.bmp"));
    ClickAt(CLOSE_BUTTON.x, CLOSE_BUTTON.y);
    EXPECT_EQ(activeMiniGame, NONE);
    EXPECT_EQ(player.cash, 100);
}

// The casino's hotspot opens the machine on the press, and the machine, run later in the same
// frame under the pointer, does not take that press for a spin: in a second that would win,
// the money stays.
TEST_F(SlotsTest, TheClickThatOpensTheMachineIsNotASpin) {
    activeMiniGame = NONE;
    player.cash = 100;
    fake::SetTime(SecondThat(true, 100) + 0.5);
    fake::Click(615, 438);
    Frame();
    EXPECT_EQ(activeMiniGame, SLOTS);
    EXPECT_EQ(player.cash, 100);
    EXPECT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/spin.mp3"), 0);
}
