// Speech, frame by frame: what the game says, in order, on a walk by Tab and Return from the
// first-run question to the credits; nothing said again while the pointer stays on one thing;
// nothing at all with speech off; V, its setting beside the sound's, and a machine without
// speech.
#include "shell/speech.h"

#include <functional>
#include <string>
#include <vector>

#include "minigames/minigames.h"
#include "platform/platform_internal.h"
#include "shell/game.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/notifications.h"
#include "shell/sound_settings.h"
#include "shell/warning.h"
#include "store/save_game.h"
#include "store/store.h"
#include "test_support.h"

namespace {

using Said = std::vector<std::string>;

// The first-run question, as said: the caption first, the last line last.
const std::string QUESTION_START = std::string(WARNING_CAPTION) + ". cs. tahle hra";
const std::string QUESTION_END = "inspired by the QVR series.";

std::string Joined(const Said& said) {
    std::string all;
    for (const std::string& text : said) all += "  [" + text + "]\n";
    return all;
}

class SpeechTest : public GameTest {
protected:
    // Speech as an earlier run left it on.
    void SpeechKeptOn() { ASSERT_TRUE(StoreSet("speech", "1", SETTINGS_FILE_NAME)); }

    // What was said since the last look.
    Said Heard() {
        Said said = fake::Spoken();
        fake::ClearSpoken();
        return said;
    }

    // A key in one frame, the frame that sees what it did and the one that says it (speech
    // waits a frame for what the next one shows); what was said meanwhile.
    Said Key(int key, bool shift = false) {
        fake::TapKey(key, shift);
        Frame(3);
        return Heard();
    }

    // Tab until the pointer is on the thing with this label; everything said on the way.
    Said TabTo(const std::string& label) {
        Said said;
        for (int i = 0; i < 12; ++i) {
            for (const std::string& text : Key(KEY_TAB)) said.push_back(text);
            if (!said.empty() && said.back().ends_with(label)) return said;
        }
        ADD_FAILURE() << "Tab never reached " << label << "; heard:\n" << Joined(said);
        return said;
    }
};

// The walk's pieces appended to one transcript.
void Add(Said& transcript, const Said& said) {
    transcript.insert(transcript.end(), said.begin(), said.end());
}

}  // namespace

TEST_F(SpeechTest, AWholeGameByTabAndReturnCanBeFollowedByEar) {
    SpeechKeptOn();
    LoadSoundSettings();
    Said transcript;

    // The question, in the game's window as start-up opens it where no box can be shown: said
    // as it shows, then each button as Tab lands on it, round to Yes again; Return answers the
    // lit one.
    InitWindow(1280, 800, " ");
    EXPECT_EQ(UpdateDrawWarningWindow(), ASKING);
    for (int i = 0; i < 24; ++i) UpdateDrawWarningWindow();
    Add(transcript, Heard());
    for (int i = 0; i < 3; ++i) {
        fake::TapKey(KEY_TAB);
        for (int frame = 0; frame < 3; ++frame) UpdateDrawWarningWindow();
        Add(transcript, Heard());
    }
    fake::TapKey(KEY_ENTER);
    EXPECT_EQ(UpdateDrawWarningWindow(), YES);
    CloseWindow();
    ASSERT_FALSE(transcript.empty());
    EXPECT_TRUE(transcript[0].starts_with(QUESTION_START) && transcript[0].ends_with(QUESTION_END))
        << transcript[0];
    transcript[0] = "[the question]";

    // The game, the question answered: the title screen, Play, the call and its text.
    player.sawWarning = true;
    SaveGame();
    Start();
    Frame();
    Add(transcript, Heard());
    Add(transcript, TabTo("Play."));
    Add(transcript, Key(KEY_ENTER));
    for (int i = 0; i < 24 * 10 && !introTextShown; ++i) {
        fake::SetTime(GetTime() + 1.0);
        Frame();
    }
    Frame();
    Add(transcript, Heard());
    Add(transcript, Key(KEY_SPACE));

    // A job: the factory's door, the shift's goal, its Back and what it paid.
    Add(transcript, TabTo("Work."));
    Add(transcript, Key(KEY_ENTER));
    Add(transcript, TabTo("Back."));
    Add(transcript, Key(KEY_ENTER));

    // The map by its icon, the casino, a spin of the slot machine and Close.
    Add(transcript, TabTo("open Map."));
    Add(transcript, Key(KEY_ENTER));
    Add(transcript, TabTo("Go to casino."));
    Add(transcript, Key(KEY_ENTER));
    Add(transcript, TabTo("Open slots UI."));
    Add(transcript, Key(KEY_ENTER));
    Add(transcript, TabTo("Close."));
    Add(transcript, Key(KEY_ENTER));

    // Home with the debt's money in hand (as if won at the slots): pay, enter, the credits.
    Frame();
    player.cash = 100000;
    Add(transcript, TabTo("open Map."));
    Add(transcript, Key(KEY_ENTER));
    Add(transcript, TabTo("Go Home."));
    Add(transcript, Key(KEY_ENTER));
    Add(transcript, TabTo("pay back debt to the debt collector."));
    Add(transcript, Key(KEY_ENTER));
    Add(transcript, TabTo("enter home."));
    Add(transcript, Key(KEY_ENTER));

    const Said expected = {
        "[the question]",
        "Yes.",
        "No.",
        "Yes.",
        "In Debt. the title screen. Play.",
        "[the phone rings]. a phone call.",
        "your wife doesnt want you home until youl get rid of this debt. youre in 10k debt and to beat this "
        "game you have to find a way to get rid of it. (sorry for tts i cant voice act for shit). press "
        "space "
        "to continue.",
        "the factory. money : 50$. debt : 100000$.",
        "Work.",
        // The factory's door stays live under its shift, and the pointer is on it.
        "the work shift. red items fall: catch them in the box, which follows the pointer left and right, a "
        "dollar each. one item missed ends the shift. Work.",
        "Back.",
        "the shift is over: you earned 0 $. the factory. Work.",
        "open Map.",
        "the map of the city.",
        "Go to Kult.",
        "Go to casino.",
        "the casino.",
        "Open slots UI.",
        // The press that opens the machine is spent on opening it: no spin.
        "the slot machine. click the machine to spin: a win doubles your money, a loss takes half of it. "
        "Close leaves. Spin!",
        "Close.",
        "you leave the slot machine with 50 $. the casino.",
        "money : 100000$. Open slots UI.",
        "open Map.",
        "the map of the city.",
        "Go to Kult.",
        "Go to casino.",
        "Go to abandoned house.",
        "Go Home.",
        "home.",
        "enter home.",
        "pay back debt to the debt collector.",
        "money : 0$. debt : 0$.",
        "open Map.",
        "enter home.",
        "the credits. Programming : Marrowick. Art : Marrowick. Tools : Vellum, SDL2, SDL2_mixer, "
        "SDL2_image.",
    };
    EXPECT_EQ(transcript, expected) << "heard:\n" << Joined(transcript);
}

namespace {

// In the world at a place, the call long over, nothing open.
void At(LocationId where) {
    player.gameMode = WORLD;
    player.currentLocation = where;
    player.cash = 50;
    player.debt = 100000;
    ringStarted = dialogueStarted = introTextShown = true;
}

constexpr Vector2 WORK_DOOR = {875.0f, 557.0f};  // the factory's "Work", on screen
constexpr Vector2 NOTHING = {600.0f, 200.0f};    // the factory's wall

}  // namespace

TEST_F(SpeechTest, WhatThePointerIsOnIsSaidOnceAsItArrivesByMouseKeysOrPad) {
    SpeechKeptOn();
    Start();
    At(WORK);
    fake::SetMouse(NOTHING.x, NOTHING.y);
    Frame(3);
    EXPECT_EQ(Heard(), Said{"the factory. money : 50$. debt : 100000$."});

    struct Case {
        const char* how;
        std::function<void()> arrive;
    };
    const Case CASES[] = {
        {"the mouse", [] { fake::SetMouse(WORK_DOOR.x, WORK_DOOR.y); }},
        {"Tab", [] { fake::TapKey(KEY_TAB); }},
        {"the pad's shoulder", [] { fake::TapPadButton(PAD_RIGHT_SHOULDER); }},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.how);
        fake::SetMouse(NOTHING.x, NOTHING.y);
        Frame(3);
        Heard();
        c.arrive();
        Frame(3);
        EXPECT_EQ(Heard(), Said{"Work."});
        // Resting there, nudged within it, and a click that starts nothing new: said once.
        Frame(48);
        fake::SetMouse(GetMousePosition().x + 3.0f, GetMousePosition().y);
        Frame(24);
        EXPECT_EQ(Heard(), Said{});
    }

    // Off it and back on: said again.
    fake::SetMouse(NOTHING.x, NOTHING.y);
    Frame(3);
    fake::SetMouse(WORK_DOOR.x, WORK_DOOR.y);
    Frame(3);
    EXPECT_EQ(Heard(), Said{"Work."});
}

TEST_F(SpeechTest, WithSpeechOffNothingIsSaid) {
    Start();
    // The title, Play by Tab and Return, a log line, the factory and its door, a mini-game.
    Frame(3);
    fake::TapKey(KEY_TAB);
    Frame(3);
    fake::TapKey(KEY_ENTER);
    Frame(3);
    At(WORK);
    PushNotification("quick saved!");
    fake::SetMouse(WORK_DOOR.x, WORK_DOOR.y);
    Frame(3);
    activeMiniGame = WORK_SHIFT;
    Frame(3);
    activeMiniGame = NONE;
    Frame(3);
    EXPECT_EQ(Heard(), Said{});

    // The same with speech on says the log's line; the rest is said as it changes.
    speechOn = true;
    PushNotification("quick saved!");
    Frame(3);
    EXPECT_EQ(Heard(), Said{"quick saved!"});
}

TEST_F(SpeechTest, VTurnsSpeechOnAndOffSaysSoAndKeepsItBesideTheSoundSettings) {
    Start();
    At(WORK);
    fake::SetMouse(NOTHING.x, NOTHING.y);
    Frame(3);
    ASSERT_TRUE(SaveGame());
    const std::string save = ReadFile("savegame.vlm");

    // On: said in the log, then aloud with where the player is.
    fake::TapKey(KEY_V);
    Frame(3);
    EXPECT_TRUE(speechOn);
    EXPECT_EQ(notifications.front(), "speech on.");
    EXPECT_EQ(Heard(), Said{"speech on. the factory. money : 50$. debt : 100000$."});
    EXPECT_EQ(StoreGet("speech", "", SETTINGS_FILE_NAME), "1");

    // The sound keys keep it, and it keeps them.
    fake::TapKey(KEY_MINUS);
    Frame(3);
    EXPECT_EQ(Heard(), Said{"volume 90 %."});
    EXPECT_EQ(StoreGet("speech", "", SETTINGS_FILE_NAME), "1");

    // Off: said in the log and aloud, as the last thing; then silence.
    fake::TapKey(KEY_V);
    Frame();
    EXPECT_FALSE(speechOn);
    EXPECT_EQ(notifications.front(), "speech off.");
    EXPECT_EQ(Heard(), Said{"speech off."});
    fake::TapKey(KEY_M);
    Frame(3);
    EXPECT_EQ(Heard(), Said{});
    EXPECT_EQ(StoreGet("speech", "", SETTINGS_FILE_NAME), "0");
    EXPECT_EQ(StoreGet("volume", "", SETTINGS_FILE_NAME), "90");
    EXPECT_EQ(StoreGet("muted", "", SETTINGS_FILE_NAME), "1");

    // The next start speaks as it was left; the save never changed for any of it.
    fake::TapKey(KEY_V);
    Frame(3);
    EXPECT_EQ(ReadFile("savegame.vlm"), save);
    ResetSpeech();
    LoadSoundSettings();
    EXPECT_TRUE(speechOn);
}

TEST_F(SpeechTest, AMachineWithoutSpeechSaysSoAndStaysSilent) {
    fake::SetSpeechAvailable(false);
    Start();
    At(WORK);
    Frame(3);
    fake::TapKey(KEY_V);
    Frame(3);
    EXPECT_FALSE(speechOn);
    EXPECT_EQ(notifications.front(), "speech is not available.");
    EXPECT_FALSE(FileExists(SETTINGS_FILE_NAME));

    // Kept on by a run on another machine: off for this one, and the game plays.
    SpeechKeptOn();
    ResetSpeech();
    ASSERT_TRUE(StartUp());
    EXPECT_FALSE(speechOn);
    At(WORK);
    fake::SetMouse(WORK_DOOR.x, WORK_DOOR.y);
    fake::Click(WORK_DOOR.x, WORK_DOOR.y);
    Frame(2);
    EXPECT_EQ(activeMiniGame, WORK_SHIFT);
}

// A speech service that stops answering mid-game (the platform gave up on it after trying a
// new connection): the next frame says so in the log, once, and speech is off for the run
// while the setting keeps it on for the next. V then only says it is not there.
TEST_F(SpeechTest, ASpeechServiceThatStopsIsSaidAndSpeechIsOffForTheRun) {
    SpeechKeptOn();
    Start();
    At(WORK);
    fake::SetMouse(NOTHING.x, NOTHING.y);
    Frame(3);
    ASSERT_TRUE(speechOn);
    ASSERT_FALSE(Heard().empty());

    fake::SetSpeechAvailable(false);
    PushNotification("quick saved!");
    Frame(3);
    EXPECT_FALSE(speechOn);
    ASSERT_GE(notifications.size(), 2u);
    EXPECT_EQ(notifications[0], "speech is not available.");
    EXPECT_EQ(notifications[1], "quick saved!");
    Frame(3);
    EXPECT_EQ(notifications[0], "speech is not available.");
    EXPECT_EQ(StoreGet("speech", "", SETTINGS_FILE_NAME), "1");

    fake::TapKey(KEY_V);
    Frame(3);
    EXPECT_FALSE(speechOn);
    EXPECT_EQ(notifications[0], "speech is not available.");
    EXPECT_EQ(notifications[1], "speech is not available.");
    EXPECT_EQ(StoreGet("speech", "", SETTINGS_FILE_NAME), "1");

    // The service back (a later run): speech as the setting left it.
    fake::SetSpeechAvailable(true);
    ResetSpeech();
    LoadSoundSettings();
    EXPECT_TRUE(speechOn);
}

// Everything is said in the game's language, passed to the speech service before the first
// text, the "speech off." included.
TEST_F(SpeechTest, SpeechIsSaidInTheGamesLanguage) {
    SpeechKeptOn();
    Start();
    At(WORK);
    fake::SetMouse(WORK_DOOR.x, WORK_DOOR.y);
    Frame(3);
    fake::TapKey(KEY_V);
    Frame(3);
    ASSERT_GE(fake::Spoken().size(), 2u);
    EXPECT_EQ(fake::Spoken().back(), "speech off.");
    EXPECT_EQ(fake::SpokenLanguages(), Said(fake::Spoken().size(), LanguageCode()));
}

TEST_F(SpeechTest, EachMiniGameSaysItsGoalAsItOpensAndItsResultAsItCloses) {
    SpeechKeptOn();
    Start();
    struct Case {
        LocationId place;
        MiniGameId game;
        const char* goalStart;
        int32_t cashAtClose;
        const char* result;
    };
    const Case CASES[] = {
        {WORK, WORK_SHIFT, "the work shift. ", 53, "the shift is over: you earned 3 $."},
        {ABANDONED_HOUSE, PACKAGING, "the packaging job. ", 60, "the job is over: you earned 10 $."},
        {ALLEY, HEAT_STREAK, "the heat streak. ", 45, "the streak is over: you earned -5 $."},
        {KULT, TOMMY_JOB, "tommy's job. ", 75, "the job is over: you earned 25 $."},
        {CASINO, SLOTS, "the slot machine. ", 100, "you leave the slot machine with 100 $."},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.goalStart);
        At(c.place);
        player.cash = 50;
        fake::SetMouse(NOTHING.x, 30.0f);
        Frame(3);
        Heard();
        activeMiniGame = c.game;
        Frame(3);
        Said said = Heard();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_TRUE(said[0].starts_with(c.goalStart)) << said[0];
        player.cash = c.cashAtClose;
        activeMiniGame = NONE;
        Frame(3);
        said = Heard();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_TRUE(said[0].starts_with(c.result)) << said[0];
    }
}

// The walk scripts/web/test_speech.py takes in the page, a few frames between keys as a player
// presses them: the page's speechSynthesis must be handed this same list.
TEST_F(SpeechTest, AWalkByKeysWithPausesSaysWhatThePageSays) {
    const auto key = [this](int k, bool shift = false) {
        fake::TapKey(k, shift);
        Frame(5);
    };
    InitWindow(1280, 800, " ");
    for (int frame = 0; frame < 5; ++frame) UpdateDrawWarningWindow();
    for (int k : {KEY_V, KEY_TAB}) {
        fake::TapKey(k);
        for (int frame = 0; frame < 5; ++frame) UpdateDrawWarningWindow();
    }
    fake::TapKey(KEY_ENTER);
    ASSERT_EQ(UpdateDrawWarningWindow(), YES);
    player.sawWarning = true;
    Start();
    Frame(5);
    key(KEY_TAB);
    key(KEY_ENTER);
    for (int i = 0; i < 24 * 10 && !introTextShown; ++i) {
        fake::SetTime(GetTime() + 1.0);
        Frame();
    }
    Frame(5);
    for (int k : {KEY_SPACE, KEY_TAB, KEY_ENTER, KEY_TAB, KEY_TAB, KEY_ENTER}) key(k);
    key(KEY_TAB, true);
    for (int k : {KEY_ENTER, KEY_TAB, KEY_TAB, KEY_ENTER}) key(k);

    Said said = Heard();
    ASSERT_FALSE(said.empty());
    EXPECT_TRUE(said[0].starts_with("speech on. " + QUESTION_START) && said[0].ends_with(QUESTION_END))
        << said[0];
    said[0] = "[speech on, and the question]";
    const Said expected = {
        "[speech on, and the question]",
        "Yes.",
        "In Debt. the title screen.",
        "Play.",
        "[the phone rings]. a phone call.",
        "your wife doesnt want you home until youl get rid of this debt. youre in 10k debt and to beat this "
        "game you have to find a way to get rid of it. (sorry for tts i cant voice act for shit). press "
        "space "
        "to continue.",
        "the factory. money : 50$. debt : 100000$.",
        "Work.",
        "the work shift. red items fall: catch them in the box, which follows the pointer left and right, a "
        "dollar each. one item missed ends the shift. Work.",
        "Back.",
        "the shift is over: you earned 0 $. the factory.",
        "open Map.",
        "the map of the city.",
        "Go to Kult.",
        "Go to casino.",
        "the casino.",
    };
    EXPECT_EQ(said, expected) << "heard:\n" << Joined(said);
}
