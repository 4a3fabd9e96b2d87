#include "test_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "minigames/minigames.h"
#include "shell/game.h"
#include "shell/game_state.h"
#include "shell/notifications.h"

void GameTest::SetUp() {
    previousFolder = std::filesystem::current_path().string();
    char pattern[] = "/tmp/indebt-test-XXXXXX";
    folder = mkdtemp(pattern);
    std::filesystem::current_path(folder);
    fake::Reset();
    ResetGameState();
    ResetMiniGames();
    notifications.clear();
}

void GameTest::TearDown() {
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
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }
