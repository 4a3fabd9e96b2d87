// Fuzz target for the store and the save game: any file at all as savegame.vlm, then reads,
// a write and a load. Nothing may crash, hang or grow without bound, and a write that reports
// success leaves a store that a second identical write does not change. Keys read or written
// many at once give exactly what the same keys read or written one by one give. A load gives
// the record that reading its keys one by one gives, and costs heap memory in proportion to the
// file and the record, whatever lengths the file announces.
//
// The store works on "savegame.vlm" in the current folder, so the target works in a folder of
// its own, made at start and removed at exit.
#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/game_state.h"
#include "store/save_game.h"
#include "store/store.h"

static std::string workFolder;

static const char* const KEYS[] = {"cash", "inv_1", "inv_10", "sawWarning", "k", ""};
static const std::string VALUES[] = {"50", "", std::string(253, 'v'), "\xFD\xFE\xFF", "-2147483648"};

static std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The heap a load uses: bytes live at its peak, above those live when it began, counted by the
// sanitizer's hooks while `counting` is set.
static bool counting = false;
static size_t liveBytes = 0;
static size_t peakBytes = 0;

static void OnMalloc(const volatile void*, size_t size) {
    if (!counting) return;
    liveBytes += size;
    if (liveBytes > peakBytes) peakBytes = liveBytes;
}

static void OnFree(const volatile void* pointer) {
    if (!counting || pointer == nullptr) return;
    const size_t size = __sanitizer_get_allocated_size(const_cast<const void*>(pointer));
    liveBytes = size > liveBytes ? 0 : liveBytes - size;
}

// What a load may cost: the file twice over (it is read whole), a few dozen bytes for each
// entry of the record it gives, and a little for everything else.
static size_t LoadBudget(size_t fileBytes) {
    const size_t entries = player.inventory.size() + player.locations.size();
    return 64 * 1024 + 4 * fileBytes + 48 * entries;
}

// The record as reading its keys one by one gives it, the slow way the store's first version
// loaded: only for short lists, as each value it reads is padded in full.
static const size_t MAX_ENTRIES_READ_ONE_BY_ONE = 16;

static int32_t NumberByHand(const std::string& text) {
    long long number = 0;
    if (std::sscanf(text.c_str(), "%lld", &number) != 1) return 0;
    return number < INT32_MIN || number > INT32_MAX ? 0 : static_cast<int32_t>(number);
}

static bool LoadedAsOneByOne() {
    const auto number = [](const std::string& key) { return NumberByHand(StoreGet(key, "0")); };
    const auto flag = [](const std::string& key) { return StoreGet(key, "0") == "1"; };
    if (player.sawWarning != flag("sawWarning") || player.health != number("health") ||
        player.debt != number("debt") || player.cash != number("cash") ||
        player.currentLocation != number("currentlocation") || player.fullscreen != flag("fullscreen"))
        return false;
    for (size_t i = 0; i < player.inventory.size(); ++i)
        if (player.inventory[i] != number("inv_" + std::to_string(i))) return false;
    for (size_t i = 0; i < player.locations.size(); ++i) {
        const std::string key = "loc_" + std::to_string(i);
        const LocationEntry& entry = player.locations[i];
        if (entry.v != flag(key + "_v") || entry.l != flag(key + "_l") || entry.t != number(key + "_t"))
            return false;
    }
    return true;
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
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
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

    // A load: within its memory budget, and the record its keys give one by one.
    writeFile();
    ResetGameState();
    liveBytes = peakBytes = 0;
    counting = true;
    const bool loaded = LoadGame();
    counting = false;
    if (peakBytes > LoadBudget(size - 1)) {
        std::fprintf(stderr, "a load of a %zu-byte file used %zu bytes of heap at its peak\n", size - 1,
                     peakBytes);
        std::abort();
    }
    if (loaded && player.inventory.size() + 3 * player.locations.size() <= MAX_ENTRIES_READ_ONE_BY_ONE &&
        !LoadedAsOneByOne())
        std::abort();

    if (StoreSet(key, value)) {
        const std::string once = ReadAll(STORE_FILE_NAME);
        if (once.compare(0, 4, STORE_MAGIC) != 0) std::abort();
        if (!StoreSet(key, value)) std::abort();
        if (ReadAll(STORE_FILE_NAME) != once) std::abort();
    }
    return 0;
}
