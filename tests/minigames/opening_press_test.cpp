// The press that opens a mini-game is spent on opening it, by mouse, Return or the gamepad's A:
// the slot machine does not spin and Tommy's job does not stab until a new press begins.
#include "minigame_support.h"
#include "platform/platform_internal.h"

using fake::AudioKind;

namespace {

enum class By { MOUSE, RETURN, PAD_A };

const char* Name(By by) { return by == By::MOUSE ? "mouse" : by == By::RETURN ? "Return" : "A"; }

// A press and release within a frame at the point, by one of the three.
void PressAt(By by, Vector2 at) {
    if (by == By::MOUSE) {
        fake::Click(at.x, at.y);
        return;
    }
    fake::SetMouse(at.x, at.y);
    if (by == By::RETURN) fake::TapKey(KEY_ENTER);
    if (by == By::PAD_A) fake::TapPadButton(PAD_SOUTH);
}

// Holding the button down, or letting go, by one of the three.
void HoldAt(By by, Vector2 at, bool down) {
    fake::SetMouse(at.x, at.y);
    if (by == By::MOUSE) fake::SetMouseButton(down);
    if (by == By::RETURN) fake::HoldKey(KEY_ENTER, down);
    if (by == By::PAD_A) fake::HoldPadButton(PAD_SOUTH, down);
}

// "Open slots UI" lies under the machine; the door of the Kult's headquarters under the knife.
constexpr Vector2 SLOTS_SPOT = {615, 438};
constexpr Vector2 TOMMY_DOOR = {608, 431};

}  // namespace

class OpeningPressTest : public MiniGameTest {
protected:
    // In the world at a place with nothing open, every sound of a case before long over.
    void At(LocationId place) {
        RestartAt(place, NONE);
        ringStarted = dialogueStarted = introTextShown = true;
        fake::SetSoundDuration("assets/knive.wav", 1.0);
        fake::SetTime(10.5);
        player.cash = 100;
    }
};

TEST_F(OpeningPressTest, TheClickThatOpensTheSlotMachineDoesNotSpinIt) {
    for (By by : {By::MOUSE, By::RETURN, By::PAD_A}) {
        SCOPED_TRACE(Name(by));
        At(CASINO);
        Frame();
        PressAt(by, SLOTS_SPOT);
        Frame(3);
        ASSERT_EQ(activeMiniGame, SLOTS);
        EXPECT_EQ(player.cash, 100);
        EXPECT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/spin.mp3"), 0);

        // The next press on the machine spins.
        PressAt(by, SLOTS_SPOT);
        Frame(2);
        EXPECT_NE(player.cash, 100);
        EXPECT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/spin.mp3"), 1);
    }
}

TEST_F(OpeningPressTest, ThePressThatOpensTommysJobDoesNotStab) {
    for (By by : {By::MOUSE, By::RETURN, By::PAD_A}) {
        SCOPED_TRACE(Name(by));
        // A quick press.
        At(KULT);
        Frame();
        PressAt(by, TOMMY_DOOR);
        Frame(3);
        ASSERT_EQ(activeMiniGame, TOMMY_JOB);
        EXPECT_EQ(tommyScore, 0);
        EXPECT_EQ(player.cash, 100);
        EXPECT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/knive.wav"), 0);

        // A press held on from the opening stabs nothing until it is let go and pressed anew.
        At(KULT);
        Frame();
        HoldAt(by, TOMMY_DOOR, true);
        Frame(5);
        ASSERT_EQ(activeMiniGame, TOMMY_JOB);
        EXPECT_EQ(tommyScore, 0);
        EXPECT_EQ(player.cash, 100);
        HoldAt(by, TOMMY_DOOR, false);
        Frame();
        HoldAt(by, TOMMY_DOOR, true);
        Frame();
        EXPECT_EQ(tommyScore, 1);
        HoldAt(by, TOMMY_DOOR, false);
        Frame();
    }
}

// A new player's way in by keys: Tab to the casino's first stop, the machine, and Return.
TEST_F(OpeningPressTest, TabAndReturnOnArrivalAtTheCasinoLeaveTheMoneyAsItWas) {
    At(HOME);
    Frame();
    ClickAt(52, 732);   // the map icon
    ClickAt(994, 210);  // "Go to casino"
    ASSERT_EQ(player.currentLocation, CASINO);
    fake::TapKey(KEY_TAB);
    Frame();
    fake::TapKey(KEY_ENTER);
    Frame(3);
    ASSERT_EQ(activeMiniGame, SLOTS);
    EXPECT_EQ(player.cash, 100);
    EXPECT_EQ(CountAudio(AudioKind::PLAY_SOUND, "assets/spin.mp3"), 0);
}
