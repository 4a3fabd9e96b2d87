/*
 * Gives each test a process-wide working folder of its own, so relative paths used during the test
 * land there. SetUp enters the folder before it resets the fake platform and the game's globals,
 * and Start, Frame and ClickAt then drive the game on that clean state. TearDown returns to the
 * old folder and deletes the test's.
 */
#include "test_support.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "minigames/minigames.h"
#include "shell/game.h"
#include "shell/game_state.h"
#include "shell/language.h"
#include "shell/notifications.h"
#include "shell/speech.h"
#include "store/store.h"

// A new empty folder in the system's temporary folder (on Windows too, where there is no mkdtemp).
static std::string MakeEmptyFolder() {
    static std::mt19937_64 names{std::random_device{}()};
    for (;;) {
        // 12 characters of prefix, 16 hex digits and the terminator take 29 of the 32 bytes.
        char name[32];
        std::snprintf(name, sizeof name, "indebt-test-%016llx", static_cast<unsigned long long>(names()));
        const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
        // False means the name already exists, so another is drawn; a real error throws instead of
        // looping forever.
        if (std::filesystem::create_directory(path)) return path.string();
    }
}

void GameTest::SetUp() {
    previousFolder = std::filesystem::current_path().string();
    folder = MakeEmptyFolder();
    std::filesystem::current_path(folder);
    fake::Reset();
    ResetGameState();
    ResetMiniGames();
    notifications.clear();
    storeFolderMissing = false;
    ResetSpeech();
    SetLanguage("en");
}

void GameTest::TearDown() {
    EXPECT_EQ(fake::HungWaits(), 0)
        << "the game waited for input that never answered it; the fake closed its window";
    // Windows won't delete a process's current folder, so leave it first.
    std::filesystem::current_path(previousFolder);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void GameTest::Start() { ASSERT_TRUE(StartUp()); }

void GameTest::Frame(int n) {
    for (int i = 0; i < n; ++i) RunFrame();
}

void GameTest::ClickAt(float x, float y) {
    fake::Click(x, y);
    Frame(2);
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps "\r\n" intact on Windows.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }
