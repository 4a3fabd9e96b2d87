// Start-up, the frame and shutdown, each in its fixed order. Reading RunFrame tells the whole
// game's order: Esc for the game's menu, the world scene through the camera, then the screen
// overlay and the open mini-game, which the press that opened it does not reach (or the loading
// mark while their files are on their way; or, while the menu is open, their last picture
// standing still), the menu, the notification log,
// the music, the hotkeys, word of a save that failed, what the frame has to say aloud and the
// game's own pointer when keys or a gamepad steer it.
#include "game.h"

#include <cstdio>

#include "minigames/minigames.h"
#include "shell/assets.h"
#include "shell/game_menu.h"
#include "shell/game_state.h"
#include "shell/hotkeys.h"
#include "shell/language.h"
#include "shell/loading.h"
#include "shell/notifications.h"
#include "shell/pointer.h"
#include "shell/sound_settings.h"
#include "shell/speech.h"
#include "shell/warning.h"
#include "store/save_game.h"
#include "world/world.h"

static const char* const WINDOW_TITLE = " ";  // a blank title bar
static const char* const SAVE_FAILED_TEXT = N_("could not save the game.");
static const char* const LOAD_FAILED_TEXT = N_("could not read the saved game.");
static const char* const CLOSE_AGAIN_TEXT = N_("close again to leave anyway.");
// On the standard error, when the program must end and its last save failed.
static const char* const ENDED_UNSAVED_TEXT = N_("In Debt ended without saving: could not save the game.");

// The buttons' look, as 0xRRGGBBAA.
static constexpr struct {
    int control;
    int property;
    unsigned int value;
} BUTTON_STYLE[] = {
    {DEFAULT, TEXT_SIZE, 20},
    {BUTTON, BASE_COLOR_NORMAL, 0x1e1e1effu},
    {BUTTON, BASE_COLOR_FOCUSED, 0x3c3c3cffu},
    {BUTTON, BASE_COLOR_PRESSED, 0x141414ffu},
    {BUTTON, TEXT_COLOR_NORMAL, 0xffffffffu},
    {BUTTON, TEXT_COLOR_FOCUSED, 0xfdf900ffu},
    {BUTTON, TEXT_COLOR_PRESSED, 0xc8c8c8ffu},
};

Camera2D worldCamera = {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 1.0f};

// The stored setting opens the window fullscreen, and without it asks for vertical sync; then
// the window with its icon, its pacing and no exit key.
static void OpenGameWindow() {
    SetConfigFlags(player.fullscreen ? FLAG_FULLSCREEN_MODE : FLAG_VSYNC_HINT);
    InitWindow(SCREEN_WIDTH, SCREEN_HEIGHT, WINDOW_TITLE);
    SetWindowIcon(WINDOW_ICON_FILE);
    SetTargetFPS(TARGET_FPS);
    SetExitKey(KEY_NULL);
}

static void SetButtonStyle() {
    for (const auto& style : BUTTON_STYLE)
        GuiSetStyle(style.control, style.property, static_cast<int>(style.value));
}

// The question where the system's box cannot be shown: in the game's window, which is opened
// for it and stays open for the game after a Yes.
static WarningAnswer AskInGameWindow() {
    OpenGameWindow();
    if (!IsWindowReady()) return FAILED;
    SetButtonStyle();
    LightYes();
    WarningAnswer answer = ASKING;
    while (answer == ASKING) answer = UpdateDrawWarningWindow();
    return answer;
}

// The save when the program must end now, with no frame to say anything in: only progress not
// saved yet is written, and a save that fails leaves one line for whoever reads the output.
static void SaveBeforeTheEnd() {
    if (!UnsavedProgress() || SaveGame()) return;
    std::fprintf(stderr, "%s\n", Tr(ENDED_UNSAVED_TEXT));
    std::fflush(stderr);
}

bool StartUp() {
    // Progress and the settings first, so the next steps see the stored values.
    LoadGame();
    LoadSoundSettings();
    // Speech kept on from an earlier run: a machine without it says so now, and stays silent.
    if (speechOn && !IsSpeechAvailable()) speechOn = false;

    // The first-run question, in the system's box or else in the game's window. Anything but
    // Yes ends the program before the game's first frame, having saved nothing.
    if (!player.sawWarning) {
        WarningAnswer answer = ShowContentWarning();
        if (answer == FAILED) answer = AskInGameWindow();
        if (answer != YES) {
            if (IsWindowReady()) CloseWindow();
            return false;
        }
        player.sawWarning = true;
    }

    // The window, unless the question already opened it. Without one there is no game: the
    // platform has said why.
    if (!IsWindowReady()) OpenGameWindow();
    if (!IsWindowReady()) return false;
    worldCamera = Camera2D{{SCREEN_WIDTH / 2.0f, SCREEN_HEIGHT / 2.0f}, {0.0f, 0.0f}, 0.0f, 1.0f};

    // Audio device, then every picture, sound and music stream.
    InitAudioDevice();
    LoadAllTextures();
    for (const SoundEntry& entry : SOUNDS) *entry.handle = LoadSound(entry.file);
    for (const MusicEntry& entry : MUSIC) *entry.handle = LoadMusicStream(entry.file);

    // The buttons' look, and Return as the left button for players without a mouse (not
    // before: during the question it answers Yes, wherever the pointer is).
    SetButtonStyle();
    SetClickKey(KEY_ENTER);
    SetLastSave(SaveBeforeTheEnd);
    return true;
}

// A save or load that failed is said once, when its run of failures begins; the game plays on.
static void SayOnce(SaveTrouble& trouble, const char* text) {
    if (trouble != TROUBLE_UNSAID) return;
    PushNotification(text);
    trouble = TROUBLE_SAID;
}

// Closing saves the whole record. When that save fails and the record holds progress it would
// lose, the window stays open once and says so; the next close tries the save again and leaves,
// saved or not (unless a save has worked in between, which ends the put-off and makes the next
// failure worth a word again). The system's request to end saves and leaves at once.
bool GameShouldRun() {
    if (!WindowShouldClose() && !quitRequested) return true;
    // A logout or a shutdown will not wait for a second close.
    if (EndRequested()) {
        SaveBeforeTheEnd();
        return false;
    }
    if (closePutOff && saveTrouble != TROUBLE_NONE) return false;
    if (SaveGame() || !UnsavedProgress()) return false;

    closePutOff = true;
    quitRequested = false;
    KeepWindowOpen();
    saveTrouble = TROUBLE_UNSAID;
    SayOnce(saveTrouble, Tr(SAVE_FAILED_TEXT));
    PushNotification(Tr(CLOSE_AGAIN_TEXT));
    return true;
}

// The ambience plays in the world, the menu theme everywhere else. Stopping rewinds, so each
// change of mode starts the new track from its beginning.
static void UpdateMusic() {
    UpdateMusicStream(musMenuTheme);
    UpdateMusicStream(musAmbience);
    if (player.gameMode == WORLD) {
        if (!IsMusicStreamPlaying(musAmbience)) PlayMusicStream(musAmbience);
        StopMusicStream(musMenuTheme);
    } else {
        if (!IsMusicStreamPlaying(musMenuTheme)) PlayMusicStream(musMenuTheme);
        StopMusicStream(musAmbience);
    }
}

// The world's part of a frame: whatever screen shows, with the open mini-game over it. A screen
// whose files are still on their way (in a page) waits behind the loading mark. A press that
// opened a mini-game in this frame is spent on opening it: the mini-game acts on the presses
// that begin after, so the click that opens the slot machine does not spin it too.
static void UpdateDrawWorld() {
    const bool screenReady = ScreenFilesReady();
    const MiniGameId openBefore = activeMiniGame;
    BeginMode2D(worldCamera);
    ClearBackground(BLACK);
    if (screenReady && player.gameMode == WORLD) UpdateDrawLocationScene();
    EndMode2D();
    if (screenReady) {
        UpdateDrawOverlay();
        if (activeMiniGame != openBefore && activeMiniGame != NONE) SpendPress();
        UpdateDrawMiniGame();
    } else {
        DrawLoadingMark();
    }
}

void RunFrame() {
    BeginDrawing();
    HandleMenuKey();
    // While the menu is open the world is not run at all, only its last picture drawn again.
    if (gameMenuOpen) {
        ClearBackground(BLACK);
        DrawKeptPicture();
    } else {
        UpdateDrawWorld();
        KeepDrawnPicture();
    }
    UpdateDrawGameMenu();
    DrawNotifications();
    UpdateMusic();
    HandleHotkeys();
    SayOnce(loadTrouble, Tr(LOAD_FAILED_TEXT));
    SayOnce(saveTrouble, Tr(SAVE_FAILED_TEXT));
    SpeakFrame();
    DrawGamePointer();
    EndDrawing();
}

void ShutDown() {
    // What the save file holds already is not written again (a close whose save worked).
    if (UnsavedProgress()) SaveGame();
    UnloadAllTextures();
    for (const SoundEntry& entry : SOUNDS) UnloadSound(*entry.handle);
    for (const MusicEntry& entry : MUSIC) UnloadMusicStream(*entry.handle);
    CloseAudioDevice();
    CloseWindow();
}
