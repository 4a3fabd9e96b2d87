// Fuzz target for the store and the save game: any file at all as savegame.vlm, then reads,
// a write and a load. Nothing may crash, hang or grow without bound, and a write that reports
// success leaves a store that a second identical write does not change. Keys read or written
// many at once give exactly what the same keys read or written one by one give.
//
// The store works on "savegame.vlm" in the current folder, so the target works in a folder of
// its own, made at start and removed at exit.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "store/save_game.h"
#include "store/store.h"

static std::string workFolder;

static const char* const KEYS[] = {"cash", "inv_1", "inv_10", "sawWarning", "k", ""};
static const std::string VALUES[] = {"50", "", std::string(253, 'v'), "\xFD\xFE\xFF", "-2147483648"};

static std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

static void RemoveWorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Memory-backed when there is one: every write syncs.
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "%s/indebt-fuzz-XXXXXX",
                  std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
    workFolder = pattern;
    std::atexit(RemoveWorkFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the key and the value written; the rest is the file.
    if (size < 1) return 0;
    const char* key = KEYS[data[0] % std::size(KEYS)];
    const std::string& value = VALUES[(data[0] / std::size(KEYS)) % std::size(VALUES)];
    const auto writeFile = [data, size] {
        std::ofstream out(STORE_FILE_NAME, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    };
    writeFile();

    // Every key read at once, then one by one.
    StorePairs many;
    for (const char* k : KEYS) many.emplace_back(k, "d");
    StoreGetMany(many);
    for (const auto& [k, v] : many)
        if (StoreGet(k, "d") != v) std::abort();

    // Keys written at once, then one by one from the same file: the same bytes.
    StorePairs writes;
    for (size_t i = 0; i < std::size(KEYS); ++i)
        writes.emplace_back(KEYS[(data[0] + i * 7) % std::size(KEYS)],
                            VALUES[(data[0] + i) % std::size(VALUES)]);
    writeFile();
    const bool atOnce = StoreSetMany(writes);
    const std::string writtenAtOnce = ReadAll(STORE_FILE_NAME);
    writeFile();
    bool oneByOne = true;
    for (const auto& [k, v] : writes) oneByOne = StoreSet(k, v) && oneByOne;
    if (atOnce && oneByOne && ReadAll(STORE_FILE_NAME) != writtenAtOnce) std::abort();
    writeFile();

    StoreGet(key, "d");
    StoreGet("inv_count", "0");
    LoadGame();

    if (StoreSet(key, value)) {
        const std::string once = ReadAll(STORE_FILE_NAME);
        if (once.compare(0, 4, STORE_MAGIC) != 0) std::abort();
        if (!StoreSet(key, value)) std::abort();
        if (ReadAll(STORE_FILE_NAME) != once) std::abort();
    }
    return 0;
}
