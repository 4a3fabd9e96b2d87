// The game's menu, frame by frame: Esc and the gamepad's B open it over every screen and close
// it again; the world stands still beneath it and goes on from exactly where it stood; a click
// on it reaches nothing beneath; each of its buttons does what its hotkey does, by mouse, by Tab
// and Return and by the gamepad; the controls card; the title screen's mark.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

#include "minigames/minigames.h"
#include "platform/platform_internal.h"
#include "shell/game.h"
#include "shell/game_state.h"
#include "shell/notifications.h"
#include "shell/sound_settings.h"
#include "store/save_game.h"
#include "test_support.h"
#include "world/clickables.h"

using fake::DrawKind;
using namespace clickables;

namespace {

const char* const MENU_CAPTION = "menu";
const char* const CARD_CAPTION = "controls";
const char* const RING = "assets/ring.mp3";
const char* const DIALOGUE = "assets/wifdialoguepeak.mp3";

// The last draw of this kind and name in the frame just drawn (the world's picture beneath the
// menu may hold a button of the same name), or -1.
int LastIndex(DrawKind kind, const std::string& name) {
    const auto& draws = fake::Draws();
    for (int i = static_cast<int>(draws.size()) - 1; i >= 0; --i)
        if (draws[i].kind == kind && draws[i].name == name) return i;
    return -1;
}

// The face of the button with this label, drawn just before its text.
Rectangle ButtonFace(const char* label) {
    const int text = LastIndex(DrawKind::TEXT, label);
    if (text < 1) return Rectangle{-100.0f, -100.0f, 0.0f, 0.0f};
    return fake::Draws()[text - 1].dest;
}

// Lit: the button's face in the focused colour.
bool Lit(const char* label) {
    const int text = LastIndex(DrawKind::TEXT, label);
    return text >= 1 && fake::Draws()[text - 1].color.r == 0x3c;
}

void ExpectSameRect(Rectangle a, Rectangle b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
}

Vector2 CentreOf(Rectangle r) { return Vector2{r.x + r.width / 2.0f, r.y + r.height / 2.0f}; }
bool SamePoint(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

enum class By { MOUSE, KEYS, GAMEPAD };
const By EVERY_WAY[] = {By::MOUSE, By::KEYS, By::GAMEPAD};
const char* WayName(By by) {
    return by == By::MOUSE ? "mouse" : by == By::KEYS ? "Tab and Return" : "gamepad";
}

class GameMenuTest : public GameTest {
protected:
    // A game started afresh (no save, no settings) on a screen, its first frame drawn.
    void Fresh(const std::function<void()>& screen) {
        fake::Reset();
        ResetGameState();
        ResetMiniGames();
        notifications.clear();
        std::remove("savegame.vlm");
        std::remove("settings.vlm");
        LoadSoundSettings();
        Start();
        fake::SetMouse(0.0f, 0.0f);
        screen();
        Frame();
    }

    void TapEscape() {
        fake::TapKey(KEY_ESCAPE);
        Frame();
    }

    // The menu's button with this label pressed: clicked, or reached by Tab or the right
    // shoulder and pressed with Return or A.
    void Press(By by, const char* label) {
        const Vector2 target = CentreOf(ButtonFace(label));
        if (by == By::MOUSE) {
            fake::Click(target.x, target.y);
        } else {
            bool there = false;
            for (int i = 0; i < 20 && !there; ++i) {
                if (by == By::KEYS) {
                    fake::TapKey(KEY_TAB);
                } else {
                    fake::TapPadButton(PAD_RIGHT_SHOULDER);
                }
                Frame();
                there = SamePoint(GetMousePosition(), target);
            }
            ASSERT_TRUE(there) << "never reached " << label;
            if (by == By::KEYS) {
                fake::TapKey(KEY_ENTER);
            } else {
                fake::TapPadButton(PAD_SOUTH);
            }
        }
        // The frames of the press and of the release, when it fires, and the frame after.
        Frame(3);
    }
};

// Every screen the menu can open over.
const struct {
    const char* name;
    std::function<void()> setUp;
    const char* beneath;  // a picture of that screen
} SCREENS[] = {
    {"the title screen", [] { player.gameMode = MENU; }, "assets/menu.bmp"},
    {"the credits", [] { player.gameMode = CREDITS; }, "assets/menu.bmp"},
    {"the call", [] { player.gameMode = WORLD; }, "assets/phone.bmp"},
    {"the map", OnMap, "assets/veryrealisticmap.bmp"},
    {"the work shift", [] { InMiniGame(WORK, WORK_SHIFT); }, "assets/factory_background.bmp"},
};

TEST_F(GameMenuTest, EscAndBOpenTheMenuOverEveryScreenAndCloseIt) {
    for (const auto& screen : SCREENS) {
        for (bool pad : {false, true}) {
            SCOPED_TRACE(testing::Message() << screen.name << (pad ? " by B" : " by Esc"));
            Fresh(screen.setUp);
            const auto tap = [pad] {
                if (pad) {
                    fake::TapPadButton(PAD_EAST);
                } else {
                    fake::TapKey(KEY_ESCAPE);
                }
            };
            const std::vector<fake::Draw> world = fake::Draws();
            tap();
            Frame();
            ASSERT_TRUE(gameMenuOpen);
            // The screen's picture beneath, the very draws of the frame before, then the menu.
            const int caption = LastIndex(DrawKind::TEXT, MENU_CAPTION);
            ASSERT_GT(caption, static_cast<int>(world.size()));
            EXPECT_GE(fake::DrawIndex(DrawKind::TEXTURE, screen.beneath), 0);
            for (size_t i = 0; i < world.size(); ++i) {
                const fake::Draw& again = fake::Draws()[i + 1];  // after the frame's own clear
                EXPECT_EQ(again.name, world[i].name);
                EXPECT_EQ(again.dest.x, world[i].dest.x);
                EXPECT_EQ(again.dest.y, world[i].dest.y);
            }
            // Open for a while: Esc never closes the window.
            Frame(30);
            EXPECT_TRUE(gameMenuOpen);
            EXPECT_TRUE(GameShouldRun());
            tap();
            Frame();
            EXPECT_FALSE(gameMenuOpen);
            EXPECT_LT(LastIndex(DrawKind::TEXT, MENU_CAPTION), 0);
            EXPECT_TRUE(GameShouldRun());
        }
    }
}

// What stands still, as text: two equal texts mean the same state.
using Snapshot = std::function<std::string()>;

std::string Clock() { return "time " + std::to_string(GetTime()); }

const struct {
    const char* name;
    std::function<void()> setUp;
    Snapshot state;
} STILL_CASES[] = {
    {"the work shift's falling items",
     [] {
         InMiniGame(WORK, WORK_SHIFT);
         fake::SetMouse(300.0f, 650.0f);
     },
     [] {
         std::ostringstream out;
         for (Vector2 item : fallingItems) out << item.x << "," << item.y << " ";
         out << "timer " << spawnTimer << " speed " << fallSpeed << " cash " << player.cash << " " << Clock();
         return out.str();
     }},
    {"the heat streak's cop and his second",
     [] {
         InMiniGame(ALLEY, HEAT_STREAK);
         fake::SetMouse(300.0f, 300.0f);
     },
     [] {
         std::ostringstream out;
         out << copActive << " " << copKind << " " << copRect.x << "," << copRect.y << " left " << copTimeLeft
             << " " << Clock();
         return out.str();
     }},
    {"Tommy's job, the button held: the stabs' cooldown",
     [] {
         InMiniGame(KULT, TOMMY_JOB);
         fake::SetMouse(300.0f, 650.0f);
         fake::SetMouseButton(true);
     },
     [] {
         return "stabs " + std::to_string(tommyScore) + " cash " + std::to_string(player.cash) + " " +
                Clock() + " knife " + std::to_string(fake::SoundPlaying("assets/knive.wav"));
     }},
    {"the call", [] { player.gameMode = WORLD; },
     [] {
         std::ostringstream out;
         out << ringStarted << dialogueStarted << introTextShown << " ring " << fake::SoundPlaying(RING)
             << " wife " << fake::SoundPlaying(DIALOGUE) << " " << Clock();
         return out.str();
     }},
};

// The same frames of the world with and without the menu open between them end in the same state,
// and while the menu is open nothing moves at all, the game's clock and its sounds included.
TEST_F(GameMenuTest, TheWorldStandsStillAndGoesOnFromWhereItStood) {
    constexpr int FRAMES_BEFORE = 40;
    constexpr int FRAMES_OPEN = 72;  // three seconds: longer than any clock, cooldown or ring here
    constexpr int FRAMES_AFTER = 60;
    for (const auto& c : STILL_CASES) {
        SCOPED_TRACE(c.name);
        const auto setUp = [&c] {
            fake::SetSoundDuration(RING, 2.0);
            fake::SetSoundDuration(DIALOGUE, 3.0);
            fake::SetSoundDuration("assets/knive.wav", 0.5);
            c.setUp();
        };

        Fresh(setUp);
        Frame(FRAMES_BEFORE + FRAMES_AFTER);
        const std::string without = c.state();

        Fresh(setUp);
        Frame(FRAMES_BEFORE);
        const std::string before = c.state();
        TapEscape();  // the world does not run in the frame that opens the menu
        for (int i = 0; i < FRAMES_OPEN; ++i) {
            ASSERT_EQ(c.state(), before) << "frame " << i << " with the menu open";
            Frame();
        }
        TapEscape();  // and runs again in the frame that closes it
        EXPECT_NE(c.state(), before);
        Frame(FRAMES_AFTER - 1);
        EXPECT_EQ(c.state(), without);
    }
}

TEST_F(GameMenuTest, AClickOrAKeyOnTheMenuReachesNothingBeneath) {
    // On the map: its destinations and its "Back", under the menu's panel and beside it.
    Fresh(OnMap);
    TapEscape();
    for (const char* name : {"Go to abandoned house", "Go to casino", "the map's Back", "Go to work"}) {
        SCOPED_TRACE(name);
        for (const Clickable& c : CLICKABLES) {
            if (std::string(c.name) != name) continue;
            const Vector2 centre = CentreOf(c.rect);
            fake::Click(centre.x, centre.y);
            Frame(2);
        }
        EXPECT_TRUE(gameMenuOpen);
        EXPECT_EQ(player.currentLocation, ALLEY);
        EXPECT_TRUE(mapOpen);
    }

    // Tab and the shoulders walk the menu's own buttons alone: Resume, Sound, -, +, Fullscreen,
    // Save, Load, Controls, Quit (and any row added since), all inside its panel.
    const int buttons = ClickableCount();
    EXPECT_GE(buttons, 9);
    for (int i = 0; i < buttons; ++i) {
        fake::TapKey(KEY_TAB);
        Frame();
        EXPECT_GT(GetMousePosition().x, 440.0f);
        EXPECT_LT(GetMousePosition().x, 840.0f);
    }
    TapEscape();
    Frame(2);
    EXPECT_EQ(player.currentLocation, ALLEY);
    EXPECT_TRUE(mapOpen);

    // Space on the call's text waits for the menu to close.
    Fresh([] {
        InWorld(INTRO);
        player.gameMode = WORLD;
    });
    TapEscape();
    fake::TapKey(KEY_SPACE);
    Frame();
    fake::TapPadButton(PAD_START);
    Frame();
    TapEscape();
    Frame();
    EXPECT_EQ(player.currentLocation, INTRO);
}

// What a row of the menu and its hotkey leave behind, as text.
std::string Outcome() {
    std::ostringstream out;
    for (const std::string& line : notifications) out << line << "|";
    out << " muted " << soundMuted << " volume " << volumeStep << " heard " << fake::HeardLevel()
        << " fullscreen " << player.fullscreen << IsWindowFullscreen() << " cash " << player.cash << " save "
        << ReadFile("savegame.vlm") << " settings " << ReadFile("settings.vlm") << " running "
        << GameShouldRun();
    return out.str();
}

const struct {
    const char* label;  // the button
    int hotkey;         // KEY_NULL: closing the window
    std::function<void()> prepare;
} ITEMS[] = {
    {"Sound: on", KEY_M, [] {}},
    {"-", KEY_MINUS, [] { StepVolume(-5); }},
    {"+", KEY_EQUAL,
     [] {
         StepVolume(-5);
         FlipMute();
     }},
    {"Fullscreen: off", KEY_F11, [] {}},
    {"Save", KEY_F2, [] { player.cash = 321; }},
    {"Load", KEY_F3,
     [] {
         player.cash = 111;
         SaveGame();
         player.cash = 222;
     }},
    {"Quit", KEY_NULL, [] { player.cash = 77; }},
};

TEST_F(GameMenuTest, EachItemDoesWhatItsHotkeyDoesByMouseKeysAndGamepad) {
    for (const auto& item : ITEMS) {
        SCOPED_TRACE(item.label);
        const auto screen = [&item] {
            InWorld(WORK);
            item.prepare();
            notifications.clear();
        };

        // The hotkey, or the window's close button, with no menu open.
        Fresh(screen);
        if (item.hotkey == KEY_NULL) {
            fake::RequestClose();
        } else {
            fake::TapKey(item.hotkey);
        }
        Frame();
        if (!GameShouldRun()) ShutDown();
        const std::string byHotkey = Outcome();

        for (By by : EVERY_WAY) {
            SCOPED_TRACE(WayName(by));
            Fresh(screen);
            TapEscape();
            Press(by, item.label);
            if (!GameShouldRun()) ShutDown();
            EXPECT_EQ(Outcome(), byHotkey);
            // A load shows the loaded game: the menu makes way for it. Anything else leaves it open.
            EXPECT_EQ(gameMenuOpen, item.hotkey != KEY_F3);
        }
    }
}

// "Captions" has no hotkey: its row turns them off and on, says so, and the next start keeps it.
TEST_F(GameMenuTest, TheCaptionsRowTurnsThemOffAndTheNextStartKeepsIt) {
    for (By by : EVERY_WAY) {
        SCOPED_TRACE(WayName(by));
        Fresh([] { InWorld(WORK); });
        ASSERT_TRUE(captionsOn);
        TapEscape();
        Press(by, "Captions: on");
        EXPECT_FALSE(captionsOn);
        EXPECT_EQ(notifications.front(), "captions off.");
        EXPECT_TRUE(fake::Drew(DrawKind::TEXT, "Captions: off"));
        EXPECT_TRUE(gameMenuOpen);

        captionsOn = true;
        LoadSoundSettings();
        EXPECT_FALSE(captionsOn);
        EXPECT_EQ(soundMuted, false);
        EXPECT_EQ(volumeStep, VOLUME_STEPS);

        Press(by, "Captions: off");
        EXPECT_TRUE(captionsOn);
        EXPECT_EQ(notifications.front(), "captions on.");
        captionsOn = false;
        LoadSoundSettings();
        EXPECT_TRUE(captionsOn);
    }
}

TEST_F(GameMenuTest, ResumeClosesTheMenuAndControlsShowsTheCard) {
    for (By by : EVERY_WAY) {
        SCOPED_TRACE(WayName(by));
        Fresh([] { InWorld(WORK); });
        TapEscape();
        Press(by, "Resume");
        EXPECT_FALSE(gameMenuOpen);
        EXPECT_TRUE(notifications.empty());

        TapEscape();
        Press(by, "Controls");
        EXPECT_TRUE(controlsCardShown);
        EXPECT_GE(LastIndex(DrawKind::TEXT, CARD_CAPTION), 0);
        EXPECT_LT(LastIndex(DrawKind::TEXT, MENU_CAPTION), 0);
        Press(by, "Back");
        EXPECT_FALSE(controlsCardShown);
        EXPECT_TRUE(gameMenuOpen);
        EXPECT_GE(LastIndex(DrawKind::TEXT, MENU_CAPTION), 0);
    }
    // Esc closes the card and the menu at once.
    Press(By::MOUSE, "Controls");
    TapEscape();
    EXPECT_FALSE(gameMenuOpen);
    EXPECT_FALSE(controlsCardShown);
}

// Every control of the README's table, in a size and layout readable at 1280 x 800: no cell runs
// into the next column or off the card. In a page F12 is the browser's: the card leaves it out
// and says how a touch screen plays instead.
TEST_F(GameMenuTest, TheControlsCardNamesEveryControlReadably) {
    const std::string touchLine =
        "touch: tap where you would click; the keys beside the picture are Space and this menu.";
    for (bool page : {false, true}) {
        SCOPED_TRACE(page ? "in a page" : "on the desktop");
        Fresh([] { InWorld(WORK); });
        fake::SetInPage(page);
        TapEscape();
        Press(By::MOUSE, "Controls");
        const int caption = LastIndex(DrawKind::TEXT, CARD_CAPTION);
        ASSERT_GE(caption, 0);
        for (const char* control : {"Esc", "B", "F2", "F3", "F11", "M", "- and +", "Tab (Shift+Tab: back)",
                                    "Return", "Space", "Start", "A", "Y", "Back", "left button", "arrows",
                                    "left stick, D-pad", "right (left) shoulder"}) {
            SCOPED_TRACE(control);
            EXPECT_GT(LastIndex(DrawKind::TEXT, control), caption);
        }
        EXPECT_EQ(LastIndex(DrawKind::TEXT, "F12") > caption, !page);
        EXPECT_EQ(LastIndex(DrawKind::TEXT, "screenshot") > caption, !page);
        EXPECT_EQ(LastIndex(DrawKind::TEXT, touchLine) > caption, page);
        std::vector<fake::Draw> cells;
        for (int i = caption + 1; i < static_cast<int>(fake::Draws().size()); ++i)
            if (fake::Draws()[i].kind == DrawKind::TEXT && fake::Draws()[i].color.r == 255) {
                cells.push_back(fake::Draws()[i]);
            }
        ASSERT_GT(cells.size(), 30u);
        for (const fake::Draw& cell : cells) {
            SCOPED_TRACE(cell.name);
            const auto size = static_cast<int>(cell.dest.height);
            EXPECT_GE(size, 20);
            const float right = cell.dest.x + MeasureText(cell.name.c_str(), size);
            EXPECT_LE(right, 1240.0f);
            // The next cell of the same line starts clear of it, and no line runs into another.
            for (const fake::Draw& other : cells) {
                if (other.dest.y == cell.dest.y && other.dest.x > cell.dest.x) {
                    EXPECT_LT(right + 12.0f, other.dest.x);
                }
                if (other.dest.y > cell.dest.y) {
                    EXPECT_GE(other.dest.y, cell.dest.y + size);
                }
            }
            if (cell.dest.x < 1100.0f) {
                EXPECT_LE(cell.dest.y + size, 700.0f);  // above the card's "Back"
            }
        }
        // Clear of the log's five lines.
        EXPECT_GE(fake::Draws()[caption].dest.y, 120.0f);
    }
}

// A new player learns of the menu on the title screen: a button beside the others, clear of
// them, that opens the menu as Esc does, by mouse, keys and gamepad, with "Resume" lit and
// the press that opened it spent.
TEST_F(GameMenuTest, TheTitleScreensEscMenuButtonOpensTheMenu) {
    Fresh([] { player.gameMode = MENU; });
    const Rectangle tag = ButtonFace("Esc: menu");
    ExpectSameRect(tag, Rectangle{21, 213, 118, 26});  // inside its one-pixel border
    for (const char* button : {"Play", "Credits", "Quit"})
        EXPECT_FALSE(CheckCollisionRecs(tag, ButtonFace(button))) << button;
    for (By by : EVERY_WAY) {
        SCOPED_TRACE(WayName(by));
        Fresh([] { player.gameMode = MENU; });
        Press(by, "Esc: menu");
        Frame(3);
        EXPECT_TRUE(gameMenuOpen);
        EXPECT_TRUE(Lit("Resume"));
        EXPECT_EQ(player.gameMode, MENU);
    }
}

// The row a key lights: its button, or on the volume's scale its "+".
Vector2 RowPoint(int row) { return Vector2{row == 2 ? 710.0f : 600.0f, 216.0f + 52.0f * row}; }
constexpr int ROWS = 11;

// The menu opens with "Resume" lit whatever lay under the pointer; Up and Down, on the keys and
// the D-pad, go from row to row round past either end without the arrows' pointer steps; Left
// and Right turn the volume on its row and nothing elsewhere; Tab and Shift+Tab go on from the
// lit row.
TEST_F(GameMenuTest, KeysGoThroughTheMenusRows) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "D-pad" : "arrows");
        Fresh([] { player.gameMode = MENU; });
        fake::SetMouse(RowPoint(ROWS - 1).x, RowPoint(ROWS - 1).y);  // where "Quit" will be
        Frame();
        TapEscape();
        ASSERT_TRUE(gameMenuOpen);
        EXPECT_TRUE(Lit("Resume"));
        EXPECT_FALSE(Lit("Quit"));
        EXPECT_TRUE(SamePoint(GetMousePosition(), RowPoint(0)));

        const auto down = [pad] { pad ? fake::TapPadButton(PAD_DOWN) : fake::TapKey(KEY_DOWN); };
        const auto up = [pad] { pad ? fake::TapPadButton(PAD_UP) : fake::TapKey(KEY_UP); };
        for (int step = 1; step <= ROWS; ++step) {
            down();
            Frame();
            EXPECT_TRUE(SamePoint(GetMousePosition(), RowPoint(step % ROWS))) << "down " << step;
        }
        up();
        Frame();
        EXPECT_TRUE(SamePoint(GetMousePosition(), RowPoint(ROWS - 1)));
        EXPECT_TRUE(Lit("Quit"));

        // The volume, down and up on its row; nothing on another.
        const auto left = [pad] { pad ? fake::TapPadButton(PAD_LEFT) : fake::TapKey(KEY_LEFT); };
        const auto right = [pad] { pad ? fake::TapPadButton(PAD_RIGHT) : fake::TapKey(KEY_RIGHT); };
        const int volume = volumeStep;
        left();
        Frame();
        EXPECT_EQ(volumeStep, volume);
        EXPECT_TRUE(SamePoint(GetMousePosition(), RowPoint(ROWS - 1)));
        for (int step = 0; step < 3; ++step) {
            up();
            Frame();
        }
        ASSERT_TRUE(SamePoint(GetMousePosition(), RowPoint(ROWS - 4)));
        for (int step = 0; step < ROWS - 6; ++step) {
            up();
            Frame();
        }
        ASSERT_TRUE(SamePoint(GetMousePosition(), RowPoint(2)));
        left();
        Frame();
        EXPECT_EQ(volumeStep, volume - 1);
        right();
        Frame();
        right();
        Frame();
        EXPECT_EQ(volumeStep, std::min(volume + 1, VOLUME_STEPS));
        EXPECT_TRUE(gameMenuOpen);
    }

    // Quit lit, Shift+Tab lights "Controls" above it, and Return shows the card.
    Fresh([] { player.gameMode = MENU; });
    TapEscape();
    fake::TapKey(KEY_UP);
    Frame();
    ASSERT_TRUE(Lit("Quit"));
    fake::TapKey(KEY_TAB, true);
    Frame();
    EXPECT_TRUE(Lit("Controls"));
    fake::TapKey(KEY_ENTER);
    Frame(2);
    EXPECT_FALSE(quitRequested);
    EXPECT_TRUE(controlsCardShown);

    // Closed, the arrows step the pointer again.
    Fresh([] { player.gameMode = MENU; });
    TapEscape();
    TapEscape();
    const Vector2 before = GetMousePosition();
    fake::TapKey(KEY_DOWN);
    Frame();
    EXPECT_FLOAT_EQ(GetMousePosition().y, before.y + 8.0f);
}

}  // namespace
