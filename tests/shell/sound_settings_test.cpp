// The sound keys: M mutes and unmutes, - and + (and the keypad's) move the master volume in
// tenths, each said in the log and kept in the settings file beside the save, which the save
// file never sees. Out of the player's reach the game is silent but keeps its time.
#include "shell/sound_settings.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/game_state.h"
#include "shell/notifications.h"
#include "store/save_game.h"
#include "store/store.h"
#include "test_support.h"

namespace {

const char* const SOUND_OFF = "sound off.";
const char* const SOUND_ON = "sound on.";

class SoundSettingsTest : public GameTest {
protected:
    // One key in one frame; the log's newest line after it.
    std::string Press(int key) {
        fake::TapKey(key);
        Frame();
        return notifications.empty() ? "" : notifications.front();
    }
};

}  // namespace

TEST_F(SoundSettingsTest, AFreshStartPlaysAtFullVolumeAndWritesNoSettings) {
    Start();
    Frame();
    EXPECT_FLOAT_EQ(GetMasterVolume(), 1.0f);
    EXPECT_TRUE(notifications.empty());
    EXPECT_FALSE(FileExists(SETTINGS_FILE_NAME));
}

TEST_F(SoundSettingsTest, MMutesAndUnmutesOnEveryScreen) {
    Start();
    for (GameMode mode : {MENU, WORLD, CREDITS}) {
        SCOPED_TRACE(static_cast<int>(mode));
        player.gameMode = mode;
        player.currentLocation = WORK;
        EXPECT_EQ(Press(KEY_M), SOUND_OFF);
        EXPECT_FLOAT_EQ(GetMasterVolume(), 0.0f);
        EXPECT_EQ(Press(KEY_M), SOUND_ON);
        EXPECT_FLOAT_EQ(GetMasterVolume(), 1.0f);
    }
}

TEST_F(SoundSettingsTest, VolumeKeysStepByTenthsAndStopAtTheEnds) {
    Start();
    struct Case {
        int key;
        const char* said;
        float level;
    };
    const Case CASES[] = {
        {KEY_EQUAL, "volume 100 %.", 1.0f},  // already at the top: said again
        {KEY_MINUS, "volume 90 %.", 0.9f},  {KEY_KP_SUBTRACT, "volume 80 %.", 0.8f},
        {KEY_MINUS, "volume 70 %.", 0.7f},  {KEY_KP_ADD, "volume 80 %.", 0.8f},
        {KEY_EQUAL, "volume 90 %.", 0.9f},
    };
    for (const Case& c : CASES) {
        EXPECT_EQ(Press(c.key), c.said);
        EXPECT_FLOAT_EQ(GetMasterVolume(), c.level);
    }
    for (int i = 0; i < 12; ++i) Press(KEY_MINUS);
    EXPECT_EQ(notifications.front(), "volume 0 %.");
    EXPECT_FLOAT_EQ(GetMasterVolume(), 0.0f);
    EXPECT_EQ(Press(KEY_KP_ADD), "volume 10 %.");
    EXPECT_FLOAT_EQ(GetMasterVolume(), 0.1f);
}

TEST_F(SoundSettingsTest, UnmutingComesBackAtTheChosenLevelAndAVolumeKeyEndsTheMute) {
    Start();
    Press(KEY_MINUS);
    Press(KEY_MINUS);
    Press(KEY_M);
    EXPECT_FLOAT_EQ(GetMasterVolume(), 0.0f);
    EXPECT_EQ(Press(KEY_M), SOUND_ON);
    EXPECT_FLOAT_EQ(GetMasterVolume(), 0.8f);
    Press(KEY_M);
    EXPECT_EQ(Press(KEY_EQUAL), "volume 90 %.");
    EXPECT_FLOAT_EQ(GetMasterVolume(), 0.9f);
    EXPECT_FALSE(soundMuted);
}

TEST_F(SoundSettingsTest, SettingsLastAcrossStartsAndLeaveTheSaveAlone) {
    Start();
    Frame();
    SaveGame();
    const std::string saveBefore = ReadFile(STORE_FILE_NAME);
    Press(KEY_MINUS);
    Press(KEY_MINUS);
    Press(KEY_M);
    EXPECT_EQ(ReadFile(STORE_FILE_NAME), saveBefore);
    EXPECT_EQ(StoreGet("volume", "", SETTINGS_FILE_NAME), "80");
    EXPECT_EQ(StoreGet("muted", "", SETTINGS_FILE_NAME), "1");
    SaveGame();
    EXPECT_EQ(ReadFile(STORE_FILE_NAME), saveBefore);

    // The next start: the platform forgets, the settings file remembers.
    fake::Reset();
    ResetGameState();
    Start();
    EXPECT_TRUE(soundMuted);
    EXPECT_FLOAT_EQ(GetMasterVolume(), 0.0f);
    EXPECT_EQ(Press(KEY_M), SOUND_ON);
    EXPECT_FLOAT_EQ(GetMasterVolume(), 0.8f);
}

TEST_F(SoundSettingsTest, AMissingOrDamagedSettingsFileMeansDefaults) {
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string bytes;  // "none": no file at all
    } FILES[] = {
        {"missing", "none"},
        {"not a store", "garbage that is no store"s},
        {"empty", ""s},
        {"a volume between steps",
         "VLM_\xFFvolume\xFE\x02\x00\x00\x00"
         "75"s},
        {"a volume above the top",
         "VLM_\xFFvolume\xFE\x03\x00\x00\x00"
         "110"s},
        {"a negative volume",
         "VLM_\xFFvolume\xFE\x03\x00\x00\x00"
         "-10"s},
        {"a cut-off record",
         "VLM_\xFFvolume\xFE\x09\x00\x00\x00"
         "5"s},
    };
    for (const auto& file : FILES) {
        SCOPED_TRACE(file.name);
        fake::Reset();
        ResetGameState();
        std::remove(SETTINGS_FILE_NAME);
        if (file.bytes != "none") WriteFile(SETTINGS_FILE_NAME, file.bytes);
        Start();
        Frame();
        EXPECT_FALSE(soundMuted);
        EXPECT_EQ(volumeStep, VOLUME_STEPS);
        EXPECT_FLOAT_EQ(GetMasterVolume(), 1.0f);
    }
}

// A settings file that is there but cannot be read (a FIFO would leave the start waiting for
// ever) gives the defaults, is said once, and stays as it is however the sound changes.
TEST_F(SoundSettingsTest, ASettingsFileThatCannotBeReadIsSaidAndLeftAlone) {
    struct Way {
        const char* name;
        std::function<void()> make;
        std::function<bool()> stillThere;
    };
    std::vector<Way> ways = {{"a folder", [] { std::filesystem::create_directory(SETTINGS_FILE_NAME); },
                              [] { return std::filesystem::is_directory(SETTINGS_FILE_NAME); }}};
#ifndef _WIN32
    ways.push_back({"a FIFO", [] { mkfifo(SETTINGS_FILE_NAME, 0600); },
                    [] { return std::filesystem::is_fifo(SETTINGS_FILE_NAME); }});
    ways.push_back(
        {"a link to nothing", [] { std::filesystem::create_symlink("nowhere.vlm", SETTINGS_FILE_NAME); },
         [] { return std::filesystem::is_symlink(SETTINGS_FILE_NAME) && !FileExists("nowhere.vlm"); }});
    alarm(30);  // a start that waits for a writer to the FIFO ends the run here instead of hanging
#endif
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        fake::Reset();
        ResetGameState();
        notifications.clear();
        std::filesystem::remove_all(SETTINGS_FILE_NAME);
        way.make();
        Start();
        Frame();
        EXPECT_EQ(notifications, std::vector<std::string>{"could not read the sound settings."});
        EXPECT_FLOAT_EQ(GetMasterVolume(), 1.0f);
        EXPECT_EQ(Press(KEY_M), SOUND_OFF);
        EXPECT_EQ(Press(KEY_MINUS), "volume 90 %.");
        EXPECT_TRUE(way.stillThere());
    }
#ifndef _WIN32
    alarm(0);
#endif
}

TEST_F(SoundSettingsTest, AStoredHalfVolumeIsHeardAtHalf) {
    StoreSetMany({{"muted", "0"}, {"volume", "50"}}, SETTINGS_FILE_NAME);
    Start();
    EXPECT_FLOAT_EQ(GetMasterVolume(), 0.5f);
}

// The call waits for its sounds to end, so only the level may change while muted or away:
// the ring and the wife's words take exactly as many frames as when heard.
TEST_F(SoundSettingsTest, SilenceKeepsTheCallsTime) {
    const auto framesToIntroText = [this](bool muted, bool away) {
        fake::Reset();
        ResetGameState();
        player.sawWarning = true;
        SaveGame();
        StoreSetMany({{"muted", muted ? "1" : "0"}}, SETTINGS_FILE_NAME);
        fake::SetSoundDuration("assets/ring.mp3", 2.0);
        fake::SetSoundDuration("assets/wifdialoguepeak.mp3", 3.0);
        fake::SetWindowHeard(!away);
        Start();
        player.gameMode = WORLD;
        int frames = 0;
        while (!introTextShown && frames < 1000) {
            Frame();
            ++frames;
        }
        EXPECT_FLOAT_EQ(fake::HeardLevel(), (muted || away) ? 0.0f : 1.0f);
        return frames;
    };
    const int heard = framesToIntroText(false, false);
    EXPECT_GT(heard, 100);
    EXPECT_EQ(framesToIntroText(true, false), heard);
    EXPECT_EQ(framesToIntroText(false, true), heard);
}
