// SaveGame and LoadGame on the real disk, with every sync of the crash-safe rewrite, in a
// folder under the build tree (a real file system, not tmpfs where one exists).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "shell/game_state.h"
#include "store/save_game.h"

namespace {

void EnterBenchFolder() {
    static const std::filesystem::path folder = std::filesystem::current_path() / "save-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
}

void BM_SaveGame(benchmark::State& state) {
    EnterBenchFolder();
    player = PlayerState{};
    player.sawWarning = true;
    for (auto _ : state) {
        player.cash += 1;  // a real change each time, as a quick save after play would be
        SaveGame();
    }
}

void BM_LoadGame(benchmark::State& state) {
    EnterBenchFolder();
    SaveGame();
    for (auto _ : state) LoadGame();
}

}  // namespace

BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
