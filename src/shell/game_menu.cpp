// The game's menu over whatever screen is showing. While it is open the frame draws the world's
// last picture again and runs none of the world, and the game's time stands still, so every
// mini-game's clock and cooldown, each falling item and the intro's call go on from exactly
// where they stood once it closes; a click on the menu reaches nothing beneath it. Each button
// does just what its hotkey does, saying so in the log in the same words; "Controls" shows a
// card of every mouse, keyboard and gamepad control in place of the buttons. It opens with
// "Resume" lit; Up and Down go through the rows, Left and Right turn the volume.
#include "game_menu.h"

#include <string>

#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/hotkeys.h"
#include "shell/language.h"
#include "shell/sound_settings.h"
#include "shell/speech.h"

// ---------------------------------------------------------------------------------------------
// The menu's rows: a button, or for a setting on a scale "-", the setting and "+", and beside
// it the key that does the same. A new row is one more line here.
// ---------------------------------------------------------------------------------------------

struct MenuItem {
    std::string (*label)();  // the button's text, or the setting shown between "-" and "+"
    const char* key;         // the hotkey, as the controls card names it
    void (*action)();        // the button, or "+"
    void (*lower)();         // nullptr for a plain button, else "-"
};

static std::string OnOff(const char* onText, const char* offText, bool on) {
    return Tr(on ? onText : offText);
}
static std::string Plain(const char* text) { return Tr(text); }

// The language's row names it in its own words: "Language: English", "Jazyk: čeština".
static const char* const LANGUAGE_TEXT = N_("Language: ");
static std::string LanguageLabel() { return std::string(Tr(LANGUAGE_TEXT)) + LanguageName(LanguageCode()); }

static void ShowControls() { controlsCardShown = true; }
static void Quit() { quitRequested = true; }  // as closing the window: the shutdown saves

static const MenuItem MENU_ITEMS[] = {
    {[] { return Plain(N_("Resume")); }, "Esc", CloseGameMenu, nullptr},
    {[] { return OnOff(N_("Sound: on"), N_("Sound: off"), !soundMuted); }, "M", FlipMute, nullptr},
    {[] { return Tr(N_("Volume ")) + std::to_string(volumeStep * 100 / VOLUME_STEPS) + " %"; }, "- / +",
     [] { StepVolume(1); }, [] { StepVolume(-1); }},
    {[] { return OnOff(N_("Speech: on"), N_("Speech: off"), speechOn); }, "V", ToggleSpeech, nullptr},
    {[] { return OnOff(N_("Fullscreen: on"), N_("Fullscreen: off"), player.fullscreen); }, "F11",
     FlipFullscreen, nullptr},
    {[] { return Plain(N_("Save")); }, "F2", QuickSave, nullptr},
    {[] { return Plain(N_("Load")); }, "F3", QuickLoad, nullptr},
    {[] { return OnOff(N_("Captions: on"), N_("Captions: off"), captionsOn); }, "", FlipCaptions, nullptr},
    {LanguageLabel, "", SwitchLanguage, nullptr},
    {[] { return Plain(N_("Controls")); }, "", ShowControls, nullptr},
    {[] { return Plain(N_("Quit")); }, "", Quit, nullptr},
};
static constexpr int MENU_ROWS = static_cast<int>(sizeof MENU_ITEMS / sizeof MENU_ITEMS[0]);

// The card: what each control does, by mouse, keyboard and gamepad. In a page F12 is the
// browser's, so its row is left out there, and a line below says how a touch screen plays.
struct ControlRow {
    const char* what;
    const char* mouse;
    const char* keyboard;
    const char* gamepad;
};

static const char* const SCREENSHOT_KEY = "F12";
static const char* const TOUCH_TEXT =
    N_("touch: tap where you would click; the keys beside the picture are Space and this menu.");

static const ControlRow CONTROL_ROWS[] = {
    {N_("move the pointer"), N_("move it"), N_("arrows"), N_("left stick, D-pad")},
    {N_("jump to the next thing to click"), "", N_("Tab (Shift+Tab: back)"), N_("right (left) shoulder")},
    {N_("click; play the mini-games"), N_("left button"), N_("Return"), "A"},
    {N_("continue after the phone call"), "", N_("Space"), "Start"},
    {N_("this menu, and back to the game"), "", "Esc", "B"},
    {N_("quick save"), "", "F2", NC_("the gamepad's button", "Back")},
    {N_("quick load"), "", "F3", ""},
    {N_("sound off and on"), "", "M", "Y"},
    {N_("volume down and up"), "", N_("- and +"), ""},
    {N_("speech on and off"), "", "V", ""},
    {N_("fullscreen and back"), "", "F11", ""},
    {N_("screenshot"), "", SCREENSHOT_KEY, ""},
};
static constexpr ControlRow CONTROL_HEADINGS = {"", N_("mouse"), N_("keyboard"), N_("gamepad")};
static const char* const GAMEPAD_SAID = N_(", gamepad ");  // before a row's gamepad button
static constexpr int CONTROL_COUNT = static_cast<int>(sizeof CONTROL_ROWS / sizeof CONTROL_ROWS[0]);

// ---------------------------------------------------------------------------------------------
// Layout, in the picture's pixels; both stay clear of the log's lines in the top-left corner
// ---------------------------------------------------------------------------------------------

static constexpr Color SHADE = {0, 0, 0, 160};  // over the world beneath
static constexpr Color PANEL_COLOR = {0, 0, 0, 230};
static constexpr Color KEY_COLOR = GRAY;
static constexpr int CAPTION_SIZE = 40;
static constexpr int MENU_TEXT_SIZE = 20;
static constexpr float RULE_HEIGHT = 2.0f;

static const char* const MENU_CAPTION = N_("menu");
static const char* const MENU_SCREEN_NAME = N_("the game's menu.");  // said on opening
static constexpr float MENU_LEFT = 440.0f;
static constexpr float MENU_WIDTH = 400.0f;
static constexpr float MENU_TOP = 110.0f;
static constexpr float MENU_PADDING = 30.0f;  // inside the panel, all round
static constexpr float MENU_RULE_Y = 172.0f;
static constexpr float FIRST_ROW_Y = 196.0f;
static constexpr float ROW_STEP = 52.0f;
static constexpr float BUTTON_WIDTH = 260.0f;
static constexpr float BUTTON_HEIGHT = 40.0f;
static constexpr float STEP_BUTTON_WIDTH = 40.0f;  // "-" and "+"
static constexpr float KEY_GAP = 20.0f;            // from the button to its key

static const char* const DOWN_SAID = N_(", down");  // after a setting, for its "-"
static const char* const UP_SAID = N_(", up");      // and its "+"

static const char* const CARD_CAPTION = N_("controls");
static const char* const CARD_SCREEN_NAME = N_("the controls.");  // said, then the card row by row
static constexpr Rectangle CARD = {40.0f, 130.0f, 1200.0f, 640.0f};
static constexpr float CARD_RULE_Y = 192.0f;
static constexpr float HEADINGS_Y = 212.0f;
static constexpr float FIRST_CONTROL_Y = 248.0f;
static constexpr float CONTROL_STEP = 34.0f;
static constexpr float COLUMN_X[] = {70.0f, 480.0f, 650.0f, 930.0f};
static constexpr Rectangle CARD_BACK_BUTTON = {1120.0f, 710.0f, 80.0f, 40.0f};

// The row keys lit last: Up and Down go on from it while the pointer is on no row.
static int keyRow = 0;

// ---------------------------------------------------------------------------------------------
// The rows by keys
// ---------------------------------------------------------------------------------------------

static float RowY(int row) { return FIRST_ROW_Y + row * ROW_STEP; }

// The whole row, from its button's left edge (or "-") to its right edge (or "+").
static Rectangle RowRect(int row) {
    return Rectangle{MENU_LEFT + MENU_PADDING, RowY(row), BUTTON_WIDTH, BUTTON_HEIGHT};
}

// The button a key lights on a row: the row's button, or on a scale its "+".
static Rectangle RowButton(int row) {
    const Rectangle whole = RowRect(row);
    if (MENU_ITEMS[row].lower == nullptr) return whole;
    return Rectangle{whole.x + BUTTON_WIDTH - STEP_BUTTON_WIDTH, whole.y, STEP_BUTTON_WIDTH, BUTTON_HEIGHT};
}

static void LightRow(int row) {
    keyRow = row;
    PutPointerOn(RowButton(row));
}

// The row under the pointer, or -1.
static int LitRow() {
    for (int row = 0; row < MENU_ROWS; ++row)
        if (CheckCollisionPointRec(GetMousePosition(), RowRect(row))) return row;
    return -1;
}

// Up and Down (the D-pad's too) go from row to row, round past either end; Left and Right turn
// the setting of a lit scale row down and up.
static void HandleRowKeys() {
    const int lit = LitRow();
    const int from = lit >= 0 ? lit : keyRow;
    if (IsKeyPressed(KEY_UP)) LightRow((from + MENU_ROWS - 1) % MENU_ROWS);
    if (IsKeyPressed(KEY_DOWN)) LightRow((from + 1) % MENU_ROWS);
    if (lit < 0 || MENU_ITEMS[lit].lower == nullptr) return;
    if (IsKeyPressed(KEY_LEFT)) MENU_ITEMS[lit].lower();
    if (IsKeyPressed(KEY_RIGHT)) MENU_ITEMS[lit].action();
}

// ---------------------------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------------------------

// It opens with "Resume" lit, whatever lay under the pointer.
void OpenGameMenu() {
    gameMenuOpen = true;
    controlsCardShown = false;
    LightRow(0);
}

void CloseGameMenu() {
    gameMenuOpen = false;
    controlsCardShown = false;
}

// The time is held from the start of the first frame the world does not run to the start of
// the next one it runs, so the world sees one frame's time between its frames, as without the
// menu, whichever way and wherever in a frame the menu closed.
void HandleMenuKey() {
    if (IsKeyPressed(KEY_ESCAPE)) {
        if (gameMenuOpen) {
            CloseGameMenu();
        } else {
            OpenGameMenu();
        }
    }
    PauseGameTime(gameMenuOpen);
    SetArrowsForMenu(gameMenuOpen);
}

// ---------------------------------------------------------------------------------------------
// Drawing and the buttons
// ---------------------------------------------------------------------------------------------

static void DrawCaption(const char* caption, float left, float top, float ruleY, float ruleWidth) {
    DrawText(Tr(caption), static_cast<int>(left), static_cast<int>(top), CAPTION_SIZE, YELLOW);
    DrawRectangleRec(Rectangle{left, ruleY, ruleWidth, RULE_HEIGHT}, YELLOW);
}

// A row's buttons fire on release, like every button of the game.
static void UpdateDrawMenuRow(const MenuItem& item, float y) {
    const float left = MENU_LEFT + MENU_PADDING;
    const std::string label = item.label();
    if (item.lower == nullptr) {
        if (SpokenButton(Rectangle{left, y, BUTTON_WIDTH, BUTTON_HEIGHT}, label.c_str())) item.action();
    } else {
        // "-", the setting centred between, "+".
        const float width = static_cast<float>(MeasureText(label.c_str(), MENU_TEXT_SIZE));
        DrawText(label.c_str(), static_cast<int>(left + (BUTTON_WIDTH - width) / 2.0f),
                 static_cast<int>(y + (BUTTON_HEIGHT - MENU_TEXT_SIZE) / 2.0f), MENU_TEXT_SIZE, WHITE);
        // Heard as the setting and which way it goes, as a bare "-" or "+" says little.
        const Rectangle lowerButton = {left, y, STEP_BUTTON_WIDTH, BUTTON_HEIGHT};
        const Rectangle raiseButton = {left + BUTTON_WIDTH - STEP_BUTTON_WIDTH, y, STEP_BUTTON_WIDTH,
                                       BUTTON_HEIGHT};
        if (CheckCollisionPointRec(GetMousePosition(), lowerButton))
            SayPointerOn((label + Tr(DOWN_SAID)).c_str());
        if (CheckCollisionPointRec(GetMousePosition(), raiseButton))
            SayPointerOn((label + Tr(UP_SAID)).c_str());
        if (GuiButton(lowerButton, "-")) item.lower();
        if (GuiButton(raiseButton, "+")) item.action();
    }
    DrawText(item.key, static_cast<int>(left + BUTTON_WIDTH + KEY_GAP),
             static_cast<int>(y + (BUTTON_HEIGHT - MENU_TEXT_SIZE) / 2.0f), MENU_TEXT_SIZE, KEY_COLOR);
}

static void UpdateDrawMenuPanel() {
    const float height =
        FIRST_ROW_Y - MENU_TOP + MENU_ROWS * ROW_STEP + MENU_PADDING - (ROW_STEP - BUTTON_HEIGHT);
    DrawRectangleRec(Rectangle{MENU_LEFT, MENU_TOP, MENU_WIDTH, height}, PANEL_COLOR);
    SayScreen(Tr(MENU_SCREEN_NAME));
    DrawCaption(MENU_CAPTION, MENU_LEFT + MENU_PADDING, MENU_TOP + MENU_PADDING / 2.0f, MENU_RULE_Y,
                MENU_WIDTH - 2.0f * MENU_PADDING);
    // The keys first, so the rows show what they lit; every row is drawn and tested even after
    // one fired, so the picture stays whole.
    HandleRowKeys();
    for (int row = 0; row < MENU_ROWS; ++row) UpdateDrawMenuRow(MENU_ITEMS[row], RowY(row));
}

static void DrawControlRow(const ControlRow& row, float y, Color what, Color how) {
    const char* const cells[] = {row.what, row.mouse, row.keyboard, row.gamepad};
    for (int column = 0; column < 4; ++column)
        DrawText(Tr(cells[column]), static_cast<int>(COLUMN_X[column]), static_cast<int>(y), MENU_TEXT_SIZE,
                 column == 0 ? what : how);
}

static bool ShownHere(const ControlRow& row) { return !IsPage() || row.keyboard != SCREENSHOT_KEY; }

// The card as it is heard: each control with its keyboard key and gamepad button.
static std::string CardSaid() {
    std::string said = Tr(CARD_SCREEN_NAME);
    for (const ControlRow& row : CONTROL_ROWS) {
        if (!ShownHere(row)) continue;
        said += std::string("\n") + Tr(row.what) + ": " + Tr(row.keyboard[0] ? row.keyboard : row.mouse);
        if (row.gamepad[0]) said += std::string(Tr(GAMEPAD_SAID)) + Tr(row.gamepad);
        said += ".";
    }
    if (IsPage()) said += std::string("\n") + Tr(TOUCH_TEXT);
    return said;
}

static void UpdateDrawControlsCard() {
    DrawRectangleRec(CARD, PANEL_COLOR);
    SayScreen(CardSaid());
    DrawCaption(CARD_CAPTION, COLUMN_X[0], CARD.y + MENU_PADDING / 2.0f, CARD_RULE_Y,
                CARD.width - 2.0f * (COLUMN_X[0] - CARD.x));
    DrawControlRow(CONTROL_HEADINGS, HEADINGS_Y, YELLOW, YELLOW);
    int shown = 0;
    for (const ControlRow& row : CONTROL_ROWS)
        if (ShownHere(row)) DrawControlRow(row, FIRST_CONTROL_Y + shown++ * CONTROL_STEP, WHITE, WHITE);
    if (IsPage())
        DrawText(Tr(TOUCH_TEXT), static_cast<int>(COLUMN_X[0]),
                 static_cast<int>(FIRST_CONTROL_Y + shown * CONTROL_STEP), MENU_TEXT_SIZE, WHITE);
    // "Back" returns to the menu's buttons.
    if (SpokenButton(CARD_BACK_BUTTON, Tr("Back"))) controlsCardShown = false;
}

void UpdateDrawGameMenu() {
    if (!gameMenuOpen) return;
    // The world shaded, then the card or the buttons.
    DrawRectangle(0, 0, GetScreenWidth(), GetScreenHeight(), SHADE);
    if (controlsCardShown) {
        UpdateDrawControlsCard();
    } else {
        UpdateDrawMenuPanel();
    }
}
