// The save game: every persistent field of the player record under its own key in the store,
// as short ASCII text. Saved at exit, on F2 and on winning; loaded first thing at start-up
// and on F3. The game mode is never saved, so a load never changes the screen. A save writes
// the whole record at once and a load reads it at once, so both cost the same however long
// the lists are; one that fails leaves the file, or the record in memory, as it was.
#include "save_game.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "shell/game_state.h"
#include "store.h"

static const char* const KEY_SAW_WARNING = "sawWarning";
static const char* const KEY_HEALTH = "health";
static const char* const KEY_DEBT = "debt";
static const char* const KEY_CASH = "cash";
static const char* const KEY_CURRENT_LOCATION = "currentlocation";
static const char* const KEY_INVENTORY_COUNT = "inv_count";
static const char* const KEY_INVENTORY_PREFIX = "inv_";
static const char* const KEY_LOCATION_COUNT = "loc_count";
static const char* const KEY_LOCATION_PREFIX = "loc_";
static const char* const KEY_LOCATION_V_SUFFIX = "_v";
static const char* const KEY_LOCATION_L_SUFFIX = "_l";
static const char* const KEY_LOCATION_T_SUFFIX = "_t";
static const char* const KEY_FULLSCREEN = "fullscreen";

static const char* const TEXT_DEFAULT = "0";
static const char* const TEXT_TRUE = "1";
static const char* const TEXT_FALSE = "0";

// A damaged count must not make a load run for hours: a longer list than this reads as empty.
static const int32_t MAX_LIST_ENTRIES = 100000;

// ---------------------------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------------------------

static std::string FlagText(bool flag) { return flag ? TEXT_TRUE : TEXT_FALSE; }

static bool FlagFromText(const std::string& text) { return text == TEXT_TRUE; }

// Leading white space, an optional sign, then the digits up to the first other character.
// No digits at all, or a number outside 32 bits, reads as 0 like a missing key.
static int32_t NumberFromText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t firstDigit = i;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > static_cast<int64_t>(INT32_MAX) + 1) return 0;
    }
    if (i == firstDigit) return 0;
    const int64_t number = negative ? -magnitude : magnitude;
    if (number > INT32_MAX || number < INT32_MIN) return 0;
    return static_cast<int32_t>(number);
}

static std::string InventoryKey(size_t index) { return KEY_INVENTORY_PREFIX + std::to_string(index); }

static std::string LocationKey(size_t index, const char* suffix) {
    return KEY_LOCATION_PREFIX + std::to_string(index) + suffix;
}

// ---------------------------------------------------------------------------------------------
// Save and load, the keys in the same order
// ---------------------------------------------------------------------------------------------

// A failure starts a run of failures that the shell says once; a success ends the run.
static void NoteOutcome(bool worked, SaveTrouble& trouble) {
    if (worked)
        trouble = TROUBLE_NONE;
    else if (trouble == TROUBLE_NONE)
        trouble = TROUBLE_UNSAID;
}

// The text of a key among the pairs read (every key asked for is there).
static const std::string& TextOf(const StorePairs& pairs, const char* key) {
    return std::find_if(pairs.begin(), pairs.end(), [key](const auto& pair) { return pair.first == key; })
        ->second;
}

static int32_t ListLength(const std::string& countText) {
    const int32_t count = NumberFromText(countText);
    return count > 0 && count <= MAX_LIST_ENTRIES ? count : 0;
}

bool SaveGame() {
    // The whole record in one rewrite of the file: a crash leaves the last save or this one.
    StorePairs record;
    record.reserve(8 + player.inventory.size() + 3 * player.locations.size());
    record.emplace_back(KEY_SAW_WARNING, FlagText(player.sawWarning));
    record.emplace_back(KEY_HEALTH, std::to_string(player.health));
    record.emplace_back(KEY_DEBT, std::to_string(player.debt));
    record.emplace_back(KEY_CASH, std::to_string(player.cash));
    record.emplace_back(KEY_CURRENT_LOCATION, std::to_string(static_cast<int32_t>(player.currentLocation)));
    record.emplace_back(KEY_INVENTORY_COUNT, std::to_string(player.inventory.size()));
    for (size_t i = 0; i < player.inventory.size(); ++i)
        record.emplace_back(InventoryKey(i), std::to_string(player.inventory[i]));
    record.emplace_back(KEY_LOCATION_COUNT, std::to_string(player.locations.size()));
    for (size_t i = 0; i < player.locations.size(); ++i) {
        const LocationEntry& entry = player.locations[i];
        record.emplace_back(LocationKey(i, KEY_LOCATION_V_SUFFIX), FlagText(entry.v));
        record.emplace_back(LocationKey(i, KEY_LOCATION_L_SUFFIX), FlagText(entry.l));
        record.emplace_back(LocationKey(i, KEY_LOCATION_T_SUFFIX), std::to_string(entry.t));
    }
    record.emplace_back(KEY_FULLSCREEN, FlagText(player.fullscreen));

    const bool saved = StoreSetMany(record);
    NoteOutcome(saved, saveTrouble);
    return saved;
}

bool LoadGame() {
    // 1. The single fields and the lists' lengths, in one reading of the file.
    StorePairs fields;
    for (const char* key : {KEY_SAW_WARNING, KEY_HEALTH, KEY_DEBT, KEY_CASH, KEY_CURRENT_LOCATION,
                            KEY_INVENTORY_COUNT, KEY_LOCATION_COUNT, KEY_FULLSCREEN})
        fields.emplace_back(key, TEXT_DEFAULT);
    bool loaded = StoreGetMany(fields);

    // 2. The lists' entries, three keys per location, in a second reading when there are any.
    const int32_t inventoryCount = ListLength(TextOf(fields, KEY_INVENTORY_COUNT));
    const int32_t locationCount = ListLength(TextOf(fields, KEY_LOCATION_COUNT));
    StorePairs entries;
    entries.reserve(static_cast<size_t>(inventoryCount) + 3 * static_cast<size_t>(locationCount));
    for (int32_t i = 0; i < inventoryCount; ++i) entries.emplace_back(InventoryKey(i), TEXT_DEFAULT);
    for (int32_t i = 0; i < locationCount; ++i)
        for (const char* suffix : {KEY_LOCATION_V_SUFFIX, KEY_LOCATION_L_SUFFIX, KEY_LOCATION_T_SUFFIX})
            entries.emplace_back(LocationKey(i, suffix), TEXT_DEFAULT);
    if (loaded && !entries.empty()) loaded = StoreGetMany(entries);

    // 3. A file that cannot be read changes nothing: the game plays on with what it has.
    NoteOutcome(loaded, loadTrouble);
    if (!loaded) return false;

    player.sawWarning = FlagFromText(TextOf(fields, KEY_SAW_WARNING));
    player.health = NumberFromText(TextOf(fields, KEY_HEALTH));
    player.debt = NumberFromText(TextOf(fields, KEY_DEBT));
    player.cash = NumberFromText(TextOf(fields, KEY_CASH));
    player.currentLocation = static_cast<LocationId>(NumberFromText(TextOf(fields, KEY_CURRENT_LOCATION)));
    player.inventory.clear();
    for (int32_t i = 0; i < inventoryCount; ++i)
        player.inventory.push_back(NumberFromText(entries[i].second));
    player.locations.clear();
    for (int32_t i = 0; i < locationCount; ++i) {
        const size_t first = static_cast<size_t>(inventoryCount) + 3 * static_cast<size_t>(i);
        player.locations.push_back({FlagFromText(entries[first].second),
                                    FlagFromText(entries[first + 1].second),
                                    NumberFromText(entries[first + 2].second)});
    }
    player.fullscreen = FlagFromText(TextOf(fields, KEY_FULLSCREEN));
    return true;
}
