// SaveGame and LoadGame on the real disk, with every sync of the crash-safe rewrite, in a
// folder beside the game folder (the disk the game runs from; never tmpfs).
//
// A quick save is timed one save at a time, 50 times, for its median and its worst; the
// longest list the game accepts (100000 inventory entries) shows that the cost stays flat.
// At the end the program prints how many saves it made, so that a count of the syncs traced
// around it (scripts/bench/run.sh) gives the syncs per save.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "shell/game_state.h"
#include "store/save_game.h"

namespace {

const int QUICK_SAVES = 50;
const int LONG_LIST_RUNS = 10;
const int32_t LONGEST_LIST = 100000;
const char* const BENCH_FOLDER = "save-bench";

int savesMade = 0;

// A folder of its own, holding a save as the game leaves it, written without the store so that
// every sync traced belongs to a timed save.
void EnterBenchFolder() {
    static const std::filesystem::path folder = std::filesystem::current_path() / BENCH_FOLDER;
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    std::filesystem::remove("savegame.vlm.tmp");
    std::ofstream("savegame.vlm", std::ios::binary | std::ios::trunc) << "VLM_";
}

void TheUsualRecord() {
    player = PlayerState{};
    player.sawWarning = true;
    player.currentLocation = HOME;
}

void TheLongestList() {
    TheUsualRecord();
    player.inventory.clear();
    for (int32_t i = 0; i < LONGEST_LIST; ++i) player.inventory.push_back(i);
}

double Worst(const std::vector<double>& times) { return *std::max_element(times.begin(), times.end()); }

void BM_QuickSave(benchmark::State& state) {
    EnterBenchFolder();
    TheUsualRecord();
    for (auto _ : state) {
        player.debt -= 250;  // a payment since the last save, as after play
        player.cash += 250;
        SaveGame();
        ++savesMade;
    }
}

void BM_QuickLoad(benchmark::State& state) {
    EnterBenchFolder();
    TheUsualRecord();
    SaveGame();
    ++savesMade;
    for (auto _ : state) LoadGame();
}

void BM_SaveLongestList(benchmark::State& state) {
    EnterBenchFolder();
    TheLongestList();
    for (auto _ : state) {
        player.cash += 1;
        SaveGame();
        ++savesMade;
    }
}

void BM_LoadLongestList(benchmark::State& state) {
    EnterBenchFolder();
    TheLongestList();
    SaveGame();
    ++savesMade;
    for (auto _ : state) {
        LoadGame();
        if (player.inventory.size() != static_cast<size_t>(LONGEST_LIST))
            state.SkipWithError("the list was lost");
    }
}

}  // namespace

BENCHMARK(BM_QuickSave)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(QUICK_SAVES)
    ->ComputeStatistics("worst", Worst)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_QuickLoad)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SaveLongestList)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(LONG_LIST_RUNS)
    ->ComputeStatistics("worst", Worst)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_LoadLongestList)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(LONG_LIST_RUNS)
    ->ComputeStatistics("worst", Worst)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fprintf(stderr, "saves made: %d\n", savesMade);
    return 0;
}
