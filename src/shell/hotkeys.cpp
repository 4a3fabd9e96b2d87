// The hotkeys: F2 quick save, F3 quick load, F11 fullscreen and its stored setting, the sound's
// keys and V for speech. They work on every screen, inside mini-games too, and each confirms
// itself in the notification log.
#include "hotkeys.h"

#include "platform/platform.h"
#include "shell/game_menu.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/notifications.h"
#include "shell/sound_settings.h"
#include "shell/speech.h"
#include "store/save_game.h"

static const char* const QUICK_SAVED_TEXT = N_("quick saved!");
static const char* const QUICK_LOADED_TEXT = N_("quick loaded!");
static const char* const FULLSCREEN_ON_TEXT = N_("fullscreen on.");
static const char* const FULLSCREEN_OFF_TEXT = N_("fullscreen off.");

// Only a save that worked is confirmed: a failed one is told of by the shell.
void QuickSave() {
    if (SaveGame()) PushNotification(Tr(QUICK_SAVED_TEXT));
}

// The game mode is not saved, so the screen stays. The world under an open menu stands still
// as it was before the load, so the menu makes way for the loaded game.
void QuickLoad() {
    if (!LoadGame()) return;
    PushNotification(Tr(QUICK_LOADED_TEXT));
    CloseGameMenu();
}

// The setting also decides vertical sync at the next start.
void FlipFullscreen() {
    player.fullscreen = !player.fullscreen;
    PushNotification(Tr(player.fullscreen ? FULLSCREEN_ON_TEXT : FULLSCREEN_OFF_TEXT));
}

void HandleHotkeys() {
    // Quick save; a save in this frame leaves F3 unlooked at. Otherwise quick load.
    if (IsKeyPressed(KEY_F2)) {
        QuickSave();
    } else if (IsKeyPressed(KEY_F3)) {
        QuickLoad();
    }

    // F11 flips the fullscreen setting.
    if (IsKeyPressed(KEY_F11)) FlipFullscreen();

    // M, - and + for the sound, V for speech.
    HandleSoundKeys();
    HandleSpeechKey();

    // The window follows the setting at once, whether F11, a quick load or a new game changed it.
    if (IsWindowFullscreen() != player.fullscreen) ToggleFullscreen();
}
