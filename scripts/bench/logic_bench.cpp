// The game's own code alone: whole frames through the fake platform, so nothing is drawn or
// played and what is measured is the game's logic and its calls into the layer. Each case
// puts the game on one screen and runs frames there.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "minigames/minigames.h"
#include "platform/fake_platform.h"
#include "shell/game.h"
#include "shell/game_state.h"
#include "shell/notifications.h"

namespace {

// A fresh game in its own folder, past the first-run question.
void FreshGame() {
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/indebt-bench-XXXXXX";
        folder = mkdtemp(pattern);
    }
    std::filesystem::current_path(folder);
    fake::Reset();
    ResetGameState();
    ResetMiniGames();
    notifications.clear();
    fake::SetMessageBoxAnswer(MESSAGE_BOX_YES);
    StartUp();
    player.health = 100;
    player.debt = 100000;
    player.cash = 500;
    fake::SetMouse(640.0f, 420.0f);
}

void RunFrames(benchmark::State& state) {
    for (auto _ : state) RunFrame();
}

void BM_TitleScreen(benchmark::State& state) {
    FreshGame();
    RunFrames(state);
}

void BM_Place(benchmark::State& state) {
    FreshGame();
    player.gameMode = WORLD;
    player.currentLocation = CASINO;
    RunFrames(state);
}

void BM_Map(benchmark::State& state) {
    FreshGame();
    player.gameMode = WORLD;
    player.currentLocation = HOME;
    mapOpen = true;
    RunFrames(state);
}

void BM_WorkShift(benchmark::State& state) {
    FreshGame();
    player.gameMode = WORLD;
    player.currentLocation = WORK;
    activeMiniGame = WORK_SHIFT;
    for (int i = 0; i < 10; ++i) fallingItems.push_back(Vector2{250.0f + 50.0f * i, 150.0f});
    for (auto _ : state) {
        RunFrame();
        activeMiniGame = WORK_SHIFT;  // keep the shift open even when an item gets away
        if (fallingItems.size() > 20) fallingItems.resize(10);
    }
}

}  // namespace

BENCHMARK(BM_TitleScreen);
BENCHMARK(BM_Place);
BENCHMARK(BM_Map);
BENCHMARK(BM_WorkShift);

BENCHMARK_MAIN();
