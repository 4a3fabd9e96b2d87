// The player's settings (the sound, whether the game speaks, the call's captions) and the
// sound's keys.
#include "sound_settings.h"

#include <algorithm>
#include <string>

#include "platform/platform.h"
#include "shell/language.h"
#include "shell/notifications.h"
#include "shell/speech.h"
#include "store/store.h"

static const char* const KEY_MUTED = "muted";
static const char* const KEY_VOLUME = "volume";  // in per cent, a multiple of 10
static const char* const KEY_SPEECH = "speech";
static const char* const KEY_LANGUAGE = "language";  // "en", "cs"; none: the system's
static const char* const KEY_CAPTIONS = "captions";
static const char* const TEXT_TRUE = "1";
static const char* const TEXT_FALSE = "0";
static const char* const SOUND_OFF_TEXT = N_("sound off.");
static const char* const SOUND_ON_TEXT = N_("sound on.");
static const char* const VOLUME_TEXT_START = N_("volume ");
static const char* const VOLUME_TEXT_END = " %.";
static const char* const SETTINGS_UNREAD_TEXT = N_("could not read the sound settings.");
static const char* const CAPTIONS_OFF_TEXT = N_("captions off.");
static const char* const CAPTIONS_ON_TEXT = N_("captions on.");
static constexpr int PERCENT_PER_STEP = 100 / VOLUME_STEPS;

static constexpr int LOWER_KEYS[] = {KEY_MINUS, KEY_KP_SUBTRACT};
static constexpr int RAISE_KEYS[] = {KEY_EQUAL, KEY_KP_ADD};  // + shares its key with =

bool soundMuted = false;
int volumeStep = VOLUME_STEPS;
bool captionsOn = true;

static void ApplyLevel() {
    SetMasterVolume(soundMuted ? 0.0f : static_cast<float>(volumeStep) / VOLUME_STEPS);
}

// Only a whole multiple of a step from 0 to 100 is a volume; anything else was not written by
// the game and gives the default.
static int StepFromText(const std::string& text) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return VOLUME_STEPS;
    const int percent = std::stoi(text);
    return (percent <= 100 && percent % PERCENT_PER_STEP == 0) ? percent / PERCENT_PER_STEP : VOLUME_STEPS;
}

void LoadSoundSettings() {
    // Read only when there is one: a player who never changed the sound gets no file. One that
    // is there but cannot be read (a folder, a FIFO, a link to nowhere) leaves the defaults, is
    // said in the log, and is never replaced: every later change fails to be kept.
    // The language first, so that the log's line is in it.
    StorePairs settings{{KEY_MUTED, TEXT_FALSE},
                        {KEY_VOLUME, std::to_string(100)},
                        {KEY_SPEECH, TEXT_FALSE},
                        {KEY_CAPTIONS, TEXT_TRUE},
                        {KEY_LANGUAGE, ""}};
    const bool unread = StoreFileThere(SETTINGS_FILE_NAME) && !StoreGetMany(settings, SETTINGS_FILE_NAME);
    ChooseLanguage(SystemLanguages(), settings[4].second);
    if (unread) PushNotification(Tr(SETTINGS_UNREAD_TEXT));
    soundMuted = settings[0].second == TEXT_TRUE;
    volumeStep = StepFromText(settings[1].second);
    speechOn = settings[2].second == TEXT_TRUE;
    captionsOn = settings[3].second != TEXT_FALSE;
    ApplyLevel();
}

// A settings file that cannot be written changes nothing of this run: the level is set anyway
// and only the next start forgets it.
static void KeepSettings() {
    StoreSetMany({{KEY_MUTED, soundMuted ? TEXT_TRUE : TEXT_FALSE},
                  {KEY_VOLUME, std::to_string(volumeStep * PERCENT_PER_STEP)}},
                 SETTINGS_FILE_NAME);
}

// Speech has a key of its own, written alone: a player who never turns it on keeps the file
// exactly as the sound keys leave it.
void KeepSpeechSetting() { StoreSet(KEY_SPEECH, speechOn ? TEXT_TRUE : TEXT_FALSE, SETTINGS_FILE_NAME); }

// The menu's row: the next language the game has, at once, kept in a key of its own; from now
// on it wins over the system's.
void SwitchLanguage() {
    SetLanguage(NextLanguageCode());
    StoreSet(KEY_LANGUAGE, LanguageCode(), SETTINGS_FILE_NAME);
}

// The captions too are written alone, for the same reason.
void FlipCaptions() {
    captionsOn = !captionsOn;
    PushNotification(Tr(captionsOn ? CAPTIONS_ON_TEXT : CAPTIONS_OFF_TEXT));
    StoreSet(KEY_CAPTIONS, captionsOn ? TEXT_TRUE : TEXT_FALSE, SETTINGS_FILE_NAME);
}

static bool AnyPressed(const int (&keys)[2]) { return IsKeyPressed(keys[0]) || IsKeyPressed(keys[1]); }

void FlipMute() {
    soundMuted = !soundMuted;
    PushNotification(Tr(soundMuted ? SOUND_OFF_TEXT : SOUND_ON_TEXT));
    ApplyLevel();
    KeepSettings();
}

// At either end of the scale it only says the level again.
void StepVolume(int steps) {
    soundMuted = false;
    volumeStep = std::clamp(volumeStep + steps, 0, VOLUME_STEPS);
    PushNotification(Tr(VOLUME_TEXT_START) + std::to_string(volumeStep * PERCENT_PER_STEP) + VOLUME_TEXT_END);
    ApplyLevel();
    KeepSettings();
}

// M flips the mute; otherwise a volume key, or both at once, which only says the level again.
void HandleSoundKeys() {
    const bool raise = AnyPressed(RAISE_KEYS);
    const bool lower = AnyPressed(LOWER_KEYS);
    if (IsKeyPressed(KEY_M)) {
        FlipMute();
    } else if (raise || lower) {
        StepVolume((raise ? 1 : 0) - (lower ? 1 : 0));
    }
}
