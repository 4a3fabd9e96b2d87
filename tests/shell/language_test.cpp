// The game in Czech, frame by frame: the language the system's setting asks for, the menu's
// row that switches it at once and keeps it, a whole game played to the win in Czech with the
// money and saves of the English one, and every screen in Czech with no English text left and
// every text inside its box.
#include "shell/language.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "minigames/minigames.h"
#include "platform/platform_internal.h"
#include "shell/catalogue.h"
#include "shell/game.h"
#include "shell/game_state.h"
#include "shell/notifications.h"
#include "shell/sound_settings.h"
#include "shell/warning.h"
#include "store/save_game.h"
#include "store/store.h"
#include "test_support.h"
#include "world/clickables.h"

using fake::DrawKind;
using namespace clickables;

namespace {

constexpr float WINDOW_WIDTH = 1280.0f;
constexpr float WINDOW_HEIGHT = 800.0f;
constexpr Vector2 CAMERA_OFFSET = {640.0f, 400.0f};  // where world (0, 0) is on screen

// The English of every catalogue entry whose Czech differs: none may be met in Czech.
std::set<std::string> EnglishThatHasCzech() {
    std::set<std::string> english;
    for (int c = 0; c < CATALOGUE_COUNT; ++c) {
        if (std::string(CATALOGUES[c].code) != "cs") continue;
        for (int i = 0; i < CATALOGUES[c].count; ++i) {
            const std::string key = CATALOGUES[c].entries[i].english;
            const std::string shown = key.substr(key.find('\004') + 1);
            if (shown != CATALOGUES[c].entries[i].translated) english.insert(shown);
        }
        // A word that is English in one place and the Czech of another (the gamepad's "Back").
        for (int i = 0; i < CATALOGUES[c].count; ++i) english.erase(CATALOGUES[c].entries[i].translated);
    }
    return english;
}

// The width of a text as drawn once the font draws Czech letters: each takes the width of the
// plain letter it carries its accent on.
std::string Plain(const std::string& text) {
    static const char* const ACCENTED[][2] = {
        {"á", "a"}, {"č", "c"}, {"ď", "d"}, {"é", "e"}, {"ě", "e"}, {"í", "i"}, {"ň", "n"}, {"ó", "o"},
        {"ř", "r"}, {"š", "s"}, {"ť", "t"}, {"ú", "u"}, {"ů", "u"}, {"ý", "y"}, {"ž", "z"}, {"Á", "A"},
        {"Č", "C"}, {"Ď", "D"}, {"É", "E"}, {"Ě", "E"}, {"Í", "I"}, {"Ň", "N"}, {"Ó", "O"}, {"Ř", "R"},
        {"Š", "S"}, {"Ť", "T"}, {"Ú", "U"}, {"Ů", "U"}, {"Ý", "Y"}, {"Ž", "Z"}};
    std::string plain = text;
    for (const auto& [accented, base] : ACCENTED)
        for (size_t at = plain.find(accented); at != std::string::npos; at = plain.find(accented, at))
            plain.replace(at, std::string(accented).size(), base);
    return plain;
}

float Width(const fake::Draw& text) {
    return MeasureTextSpacing(Plain(text.name).c_str(), text.dest.height, text.spacing);
}
float DrawnWidth(const fake::Draw& text) {
    return MeasureTextSpacing(text.name.c_str(), text.dest.height, text.spacing);
}
int Lines(const std::string& text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

Rectangle OnScreen(const fake::Draw& draw) {
    Rectangle r = draw.dest;
    if (draw.world) {
        r.x += CAMERA_OFFSET.x;
        r.y += CAMERA_OFFSET.y;
    }
    return r;
}

bool Contains(Rectangle r, float x, float y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Where each text of the frame stands: on the innermost box drawn under its middle (a button's
// face, the menu's panel, a label's yellow), else on the window. A text centred in its box must
// be no wider than it; any other must end inside it. Every text must end inside the window.
std::string TextsOutsideTheirBoxes() {
    std::ostringstream out;
    const auto& draws = fake::Draws();
    for (size_t t = 0; t < draws.size(); ++t) {
        if (draws[t].kind != DrawKind::TEXT) continue;
        const Rectangle at = OnScreen(draws[t]);
        const float width = Width(draws[t]);
        const float height = draws[t].dest.height * Lines(draws[t].name);
        const float middleX = at.x + DrawnWidth(draws[t]) / 2.0f;
        const float middleY = at.y + draws[t].dest.height / 2.0f;
        Rectangle box = {0.0f, 0.0f, WINDOW_WIDTH, WINDOW_HEIGHT};
        for (size_t r = t; r-- > 0;) {
            if (draws[r].kind != DrawKind::RECTANGLE) continue;
            const Rectangle candidate = OnScreen(draws[r]);
            if (candidate.width >= WINDOW_WIDTH || !Contains(candidate, middleX, middleY)) continue;
            box = candidate;
            break;
        }
        const bool centred = std::abs(middleX - (box.x + box.width / 2.0f)) < 1.0f;
        const bool fits =
            centred ? width <= box.width + 1.0f : at.x >= box.x - 1.0f && at.x + width <= box.x + box.width + 1.0f;
        const bool inWindow =
            at.x + (centred ? (DrawnWidth(draws[t]) - width) / 2.0f : 0.0f) + width <= WINDOW_WIDTH + 0.5f &&
            at.y + height <= WINDOW_HEIGHT;
        if (!fits || !inWindow)
            out << "  \"" << draws[t].name << "\" " << width << " wide at " << at.x << "," << at.y
                << " in the box " << box.x << "," << box.y << " " << box.width << "x" << box.height << "\n";
    }
    return out.str();
}

// Texts of the frame, and lines of the log, still in English.
std::string EnglishLeft() {
    static const std::set<std::string> english = EnglishThatHasCzech();
    std::ostringstream out;
    for (const fake::Draw& draw : fake::Draws())
        if (draw.kind == DrawKind::TEXT && english.count(draw.name))
            out << "  drawn: \"" << draw.name << "\"\n";
    for (const std::string& line : notifications)
        for (const std::string& text : english)
            if (text.size() > 4 && line.find(text) != std::string::npos)
                out << "  in the log: \"" << line << "\"\n";
    return out.str();
}

// The last draw of a text in the frame just drawn, or nullptr.
const fake::Draw* LastText(const std::string& name) {
    const auto& draws = fake::Draws();
    for (size_t i = draws.size(); i-- > 0;)
        if (draws[i].kind == DrawKind::TEXT && draws[i].name == name) return &draws[i];
    return nullptr;
}

Vector2 Middle(Rectangle r) { return Vector2{r.x + r.width / 2.0f, r.y + r.height / 2.0f}; }

class LanguageTest : public GameTest {
protected:
    // A first start on a system set to these languages, with no save and no settings.
    void StartOn(const std::string& systemLanguages) {
        fake::SetSystemLanguages(systemLanguages);
        Start();
        Frame();
    }

    // The button (or label) with this text clicked where it was drawn in the last frame.
    void ClickText(const std::string& text) {
        const fake::Draw* draw = LastText(text);
        ASSERT_TRUE(draw) << "no \"" << text << "\" drawn";
        const Rectangle at = OnScreen(*draw);
        ClickAt(at.x + DrawnWidth(*draw) / 2.0f, at.y + draw->dest.height / 2.0f);
        Frame();
    }

    std::vector<std::string> WalkTheWholeGame(std::string& saveAtTheWin, std::string& englishMet);
};

}  // namespace

TEST_F(LanguageTest, TheSystemsSettingChoosesCzechForCsAndEnglishForEveryOther) {
    const struct {
        const char* system;  // as SystemLanguages gives it: a locale, a LANGUAGE list, a page's list
        const char* chosen;
    } CASES[] = {
        {"cs_CZ.UTF-8", "cs"},
        {"cs", "cs"},
        {"cs-CZ", "cs"},
        {"cs_CZ@euro", "cs"},
        {"cs-CZ:en-US:en", "cs"},
        {"de:cs:en", "cs"},
        {"de_DE.UTF-8:cs_CZ", "cs"},
        {"en-US:cs-CZ", "en"},
        {"en_GB.UTF-8", "en"},
        {"sk_SK.UTF-8", "en"},
        {"csb_PL.UTF-8", "en"},
        {"C", "en"},
        {"", "en"},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.system);
        fake::Reset();
        std::remove("settings.vlm");
        ResetGameState();
        player.gameMode = MENU;
        StartOn(c.system);
        EXPECT_STREQ(LanguageCode(), c.chosen);
        // The title screen shows it at once.
        EXPECT_TRUE(LastText(std::string(c.chosen) == "cs" ? "Hrát" : "Play"));
    }
}

TEST_F(LanguageTest, TheMenusRowSwitchesAtOnceAndIsKeptOverTheSystems) {
    StartOn("cs_CZ.UTF-8");
    const std::string saveBefore = ReadFile("savegame.vlm");
    fake::TapKey(KEY_ESCAPE);
    Frame();
    EXPECT_TRUE(LastText("Jazyk: čeština"));
    EXPECT_TRUE(LastText("Pokračovat"));

    // English from the frame after the click, the row and every other text of the menu alike.
    ClickText("Jazyk: čeština");
    EXPECT_STREQ(LanguageCode(), "en");
    EXPECT_TRUE(LastText("Language: English"));
    EXPECT_TRUE(LastText("Resume"));
    EXPECT_TRUE(LastText("menu"));
    EXPECT_FALSE(LastText("Pokračovat"));
    EXPECT_TRUE(gameMenuOpen);
    // Kept in the settings as one key of its own; the save is untouched.
    EXPECT_EQ(StoreGet("language", "", SETTINGS_FILE_NAME), "en");
    EXPECT_EQ(StoreGet("muted", "", SETTINGS_FILE_NAME), "");
    EXPECT_EQ(ReadFile("savegame.vlm"), saveBefore);

    // The next start, on a Czech system, keeps the player's English.
    ShutDown();
    fake::Reset();
    ResetGameState();
    StartOn("cs_CZ.UTF-8");
    EXPECT_STREQ(LanguageCode(), "en");
    EXPECT_TRUE(LastText("Play"));

    // And back to Czech, kept again, over an English system.
    fake::TapKey(KEY_ESCAPE);
    Frame();
    ClickText("Language: English");
    EXPECT_STREQ(LanguageCode(), "cs");
    EXPECT_TRUE(LastText("Jazyk: čeština"));
    ShutDown();
    fake::Reset();
    ResetGameState();
    StartOn("en_US.UTF-8");
    EXPECT_STREQ(LanguageCode(), "cs");
}

// A whole game by clicks, from the title screen through a job of each kind and the slot
// machine to the win and the credits: after each step the money, the place and what is open.
std::vector<std::string> LanguageTest::WalkTheWholeGame(std::string& saveAtTheWin, std::string& englishMet) {
    std::vector<std::string> steps;
    auto note = [&](const char* step) {
        std::ostringstream out;
        out << step << ": cash " << player.cash << " debt " << player.debt << " at " << player.currentLocation
            << " mode " << player.gameMode << " game " << activeMiniGame << " log " << notifications.size();
        steps.push_back(out.str());
        englishMet += EnglishLeft();
    };
    auto click = [&](Vector2 at) {
        ClickAt(at.x, at.y);
        Frame();
    };
    auto hold = [&](Vector2 at, int frames) {
        fake::SetMouse(at.x, at.y);
        fake::SetMouseButton(true);
        Frame(frames);
        fake::SetMouseButton(false);
        Frame(2);
    };
    auto travel = [&](Vector2 destination) {
        click(Middle({20, 700, 64, 64}));
        click(destination);
    };
    const Vector2 JOB_BACK = Middle({1180, 700, 80, 40});

    click(Middle({20, 160, 80, 40}));  // Play
    for (int i = 0; i < 24 * 10 && !introTextShown; ++i) {
        fake::SetTime(GetTime() + 1.0);
        Frame();
    }
    Frame();
    note("the call");
    fake::TapKey(KEY_SPACE);
    Frame(2);
    note("at work");

    click(Middle({767, 452, 217, 210}));  // the shift
    Frame(24);
    click(JOB_BACK);
    note("after the shift");

    travel(Middle({984, 204, 20, 13}));
    click(Middle({67, 226, 1096, 425}));  // the slot machine, and a spin
    Frame(48);
    click(Middle({160, 700, 80, 40}));  // Close
    note("after the slots");

    travel(Middle({469, 418, 22, 19}));
    click(Middle({593, 372, 150, 300}));  // the offer
    note("the offer");
    click(Middle({291, 360, 74, 171}));
    hold(Vector2{640.0f, 400.0f}, 48);
    click(JOB_BACK);
    note("after the packaging");

    travel(Middle({21, 130, 29, 23}));
    click(Middle({141, 326, 216, 400}));  // Tommy's request
    note("tommy's request");
    click(Middle({515, 291, 187, 281}));
    hold(Vector2{640.0f, 400.0f}, 48);
    click(JOB_BACK);
    note("after tommy's job");

    travel(Middle({1138, 673, 24, 17}));
    click(Middle({767, 452, 217, 210}));  // the heat streak
    click(Middle({767, 452, 217, 210}));
    click(JOB_BACK);
    note("after the streak");

    travel(Middle({842, 599, 26, 12}));
    click(Middle({530, 331, 134, 246}));  // the wife says no
    note("the door refused");
    player.cash = 100000;  // as if won at the slots
    click(Middle({206, 337, 200, 300}));
    note("paid");
    click(Middle({530, 331, 134, 246}));
    note("won");
    saveAtTheWin = ReadFile("savegame.vlm");
    click(Middle({20, 20, 80, 40}));  // the credits' Go Back
    note("the title again");
    return steps;
}

TEST_F(LanguageTest, AWholeGameInCzechReachesTheWinWithTheMoneyAndSavesOfTheEnglishOne) {
    std::string englishSave;
    std::string czechSave;
    std::string ignored;
    std::string englishMet;

    StartOn("en_US.UTF-8");
    const std::vector<std::string> english = WalkTheWholeGame(englishSave, ignored);
    ShutDown();
    const std::string englishSettings = ReadFile("settings.vlm");

    fake::Reset();
    ResetGameState();
    ResetMiniGames();
    notifications.clear();
    std::remove("savegame.vlm");
    std::remove("settings.vlm");
    StartOn("cs_CZ.UTF-8");
    const std::vector<std::string> czech = WalkTheWholeGame(czechSave, englishMet);
    ShutDown();

    EXPECT_EQ(czech, english);
    // The debt paid, then the win: a fresh game on the credits.
    ASSERT_GE(english.size(), 3u);
    EXPECT_TRUE(english[english.size() - 3].starts_with("paid: cash 0 debt 0")) << english[english.size() - 3];
    EXPECT_NE(english[english.size() - 2].find("mode 3"), std::string::npos) << english[english.size() - 2];
    EXPECT_FALSE(englishSave.empty());
    EXPECT_EQ(czechSave, englishSave);
    EXPECT_EQ(ReadFile("settings.vlm"), englishSettings);
    EXPECT_EQ(englishMet, "");
}

namespace {

// Every screen: the title, the credits, the call and its text, each place with the pointer on
// each thing to click (and after a click on it), each mini-game, the map, the menu and its card.
struct Screen {
    std::string name;
    std::function<void()> setUp;
    Vector2 pointer;
    bool click;
};

std::vector<Screen> EveryScreen() {
    std::vector<Screen> screens = {
        {"the title", [] { player.gameMode = MENU; }, {0, 0}, false},
        {"the credits", [] { player.gameMode = CREDITS; }, {0, 0}, false},
        {"the call",
         [] {
             InWorld(INTRO);
             ringStarted = dialogueStarted = introTextShown = false;
         },
         {0, 0},
         false},
        {"the call's text", [] { InWorld(INTRO); }, {0, 0}, false},
        {"the status display",
         [] {
             InWorld(WORK);
             player.cash = 2147483647;
             player.debt = 2147483647;
         },
         {0, 0},
         false},
    };
    for (const Clickable& c : CLICKABLES) {
        screens.push_back({std::string("on ") + c.name, c.setUp, Middle(c.rect), false});
        screens.push_back({std::string("after ") + c.name, c.setUp, Middle(c.rect), true});
    }
    return screens;
}

}  // namespace

TEST_F(LanguageTest, EveryScreenInCzechHasNoEnglishLeftAndEveryTextInsideItsBox) {
    StartOn("cs_CZ.UTF-8");
    ASSERT_STREQ(LanguageCode(), "cs");
    for (const Screen& screen : EveryScreen()) {
        SCOPED_TRACE(screen.name);
        ResetGameState();
        ResetMiniGames();
        notifications.clear();
        mapOpen = false;
        activeMiniGame = NONE;
        gameMenuOpen = false;
        fake::SetTime(GetTime() + 10.0);
        screen.setUp();
        fake::SetMouse(screen.pointer.x, screen.pointer.y);
        Frame(2);
        if (screen.click) {
            ClickAt(screen.pointer.x, screen.pointer.y);
            Frame();
        }
        EXPECT_EQ(EnglishLeft(), "");
        EXPECT_EQ(TextsOutsideTheirBoxes(), "");
    }

    // The menu over a place, and its card.
    ResetGameState();
    InWorld(HOME);
    fake::SetMouse(0, 0);
    fake::TapKey(KEY_ESCAPE);
    Frame(2);
    ASSERT_TRUE(gameMenuOpen);
    EXPECT_EQ(EnglishLeft(), "");
    EXPECT_EQ(TextsOutsideTheirBoxes(), "");
    ClickText("Ovládání");
    EXPECT_TRUE(controlsCardShown);
    EXPECT_EQ(EnglishLeft(), "");
    EXPECT_EQ(TextsOutsideTheirBoxes(), "");
    // The card's columns: each text ends before the next column begins.
    std::vector<const fake::Draw*> cells;
    for (const fake::Draw& draw : fake::Draws())
        if (draw.kind == DrawKind::TEXT && draw.dest.y >= 212.0f && draw.dest.y < 700.0f)
            cells.push_back(&draw);
    for (const fake::Draw* cell : cells)
        for (const fake::Draw* other : cells)
            if (other->dest.y == cell->dest.y && other->dest.x > cell->dest.x) {
                EXPECT_LT(cell->dest.x + Width(*cell), other->dest.x) << cell->name << " runs into " << other->name;
            }
}

TEST_F(LanguageTest, EveryCzechLineFitsTheLogAndTheQuestionsButtonsAreCzech) {
    // A line of the log is drawn from its left edge at its own size: each Czech line fits the
    // window wherever its English does, whatever the money it carries (ten digits at most).
    auto fits = [](const std::string& line) {
        const float width = MeasureTextSpacing(Plain(line + "2147483647$").c_str(), NOTIFICATION_LINE_HEIGHT,
                                               NOTIFICATION_LINE_HEIGHT / 10.0f);
        return 10.0f + width <= WINDOW_WIDTH;
    };
    int measured = 0;
    for (int c = 0; c < CATALOGUE_COUNT; ++c)
        for (int i = 0; i < CATALOGUES[c].count; ++i) {
            const std::string key = CATALOGUES[c].entries[i].english;
            std::istringstream english(key.substr(key.find('\004') + 1));
            std::istringstream translated(CATALOGUES[c].entries[i].translated);
            for (std::string line, czech; std::getline(english, line) && std::getline(translated, czech);) {
                if (!fits(line)) continue;
                EXPECT_TRUE(fits(czech)) << czech;
                ++measured;
            }
        }
    EXPECT_GT(measured, 100);

    // The question in the game's window: its text as the box has it, in both languages; its
    // buttons in the player's.
    fake::SetSystemLanguages("cs_CZ.UTF-8");
    LoadSoundSettings();
    InitWindow(1280, 800, " ");
    UpdateDrawWarningWindow();
    EXPECT_TRUE(LastText(WARNING_TEXT));
    EXPECT_TRUE(LastText("Ano"));
    EXPECT_TRUE(LastText("Ne"));
    EXPECT_EQ(TextsOutsideTheirBoxes(), "");
    CloseWindow();
}
