// The player's sound settings: M mutes and unmutes everything, - and + (and the keypad's) move
// the volume in steps of a tenth; each change is said in the notification log and kept at once
// in a small store file of its own beside the save, so the save file never changes for them.
// Whether the game speaks, whether the phone call is captioned, and the language the player
// chose, are kept there too.
#pragma once

inline constexpr const char* SETTINGS_FILE_NAME = "settings.vlm";
inline constexpr int VOLUME_STEPS = 10;

extern bool soundMuted;
extern int volumeStep;   // 0 (silent) to VOLUME_STEPS (full)
extern bool captionsOn;  // the wife's call written at the bottom of the screen as she speaks

// Reads the settings file (a missing or damaged one gives full volume, not muted, no speech,
// captions on, the system's language), sets the platform's master volume and chooses the
// language from it. Run at start-up, before the first sound.
void LoadSoundSettings();
// Writes whether the game speaks into the settings file.
void KeepSpeechSetting();
// The menu's language row: the next language, shown at once and kept.
void SwitchLanguage();
// The sound keys; run once per frame with the hotkeys.
void HandleSoundKeys();
// M: the mute flipped, said and kept.
void FlipMute();
// - (steps -1) and + (steps 1): the volume moved within the scale, said and kept; it also ends a
// mute, since the new level is heard at once.
void StepVolume(int steps);
// The captions on or off, said in the log and kept; the menu's "Captions" row runs it.
void FlipCaptions();
