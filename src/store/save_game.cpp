// The save game: every persistent field of the player record under its own key in the store,
// as short ASCII text. Saved at exit, on F2 and on winning; loaded first thing at start-up
// and on F3. The game mode is never saved, so a load never changes the screen.
#include "save_game.h"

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

static int32_t LoadNumber(const std::string& key) { return NumberFromText(StoreGet(key, TEXT_DEFAULT)); }

static bool LoadFlag(const std::string& key) { return FlagFromText(StoreGet(key, TEXT_DEFAULT)); }

static std::string InventoryKey(size_t index) { return KEY_INVENTORY_PREFIX + std::to_string(index); }

static std::string LocationKey(size_t index, const char* suffix) {
    return KEY_LOCATION_PREFIX + std::to_string(index) + suffix;
}

// ---------------------------------------------------------------------------------------------
// Save and load, key by key in the same order
// ---------------------------------------------------------------------------------------------

void SaveGame() {
    // Every key is written even when one fails: a failed write leaves that key as it was.
    StoreSet(KEY_SAW_WARNING, FlagText(player.sawWarning));
    StoreSet(KEY_HEALTH, std::to_string(player.health));
    StoreSet(KEY_DEBT, std::to_string(player.debt));
    StoreSet(KEY_CASH, std::to_string(player.cash));
    StoreSet(KEY_CURRENT_LOCATION, std::to_string(static_cast<int32_t>(player.currentLocation)));
    StoreSet(KEY_INVENTORY_COUNT, std::to_string(player.inventory.size()));
    for (size_t i = 0; i < player.inventory.size(); ++i)
        StoreSet(InventoryKey(i), std::to_string(player.inventory[i]));
    StoreSet(KEY_LOCATION_COUNT, std::to_string(player.locations.size()));
    for (size_t i = 0; i < player.locations.size(); ++i) {
        const LocationEntry& entry = player.locations[i];
        StoreSet(LocationKey(i, KEY_LOCATION_V_SUFFIX), FlagText(entry.v));
        StoreSet(LocationKey(i, KEY_LOCATION_L_SUFFIX), FlagText(entry.l));
        StoreSet(LocationKey(i, KEY_LOCATION_T_SUFFIX), std::to_string(entry.t));
    }
    StoreSet(KEY_FULLSCREEN, FlagText(player.fullscreen));
}

void LoadGame() {
    // 1. The scalar fields.
    player.sawWarning = LoadFlag(KEY_SAW_WARNING);
    player.health = LoadNumber(KEY_HEALTH);
    player.debt = LoadNumber(KEY_DEBT);
    player.cash = LoadNumber(KEY_CASH);
    player.currentLocation = static_cast<LocationId>(LoadNumber(KEY_CURRENT_LOCATION));

    // 2. The inventory.
    player.inventory.clear();
    const int32_t inventoryCount = LoadNumber(KEY_INVENTORY_COUNT);
    if (inventoryCount <= MAX_LIST_ENTRIES)
        for (int32_t i = 0; i < inventoryCount; ++i) player.inventory.push_back(LoadNumber(InventoryKey(i)));

    // 3. The locations, three keys per entry.
    player.locations.clear();
    const int32_t locationCount = LoadNumber(KEY_LOCATION_COUNT);
    if (locationCount <= MAX_LIST_ENTRIES)
        for (int32_t i = 0; i < locationCount; ++i) {
            LocationEntry entry;
            entry.v = LoadFlag(LocationKey(i, KEY_LOCATION_V_SUFFIX));
            entry.l = LoadFlag(LocationKey(i, KEY_LOCATION_L_SUFFIX));
            entry.t = LoadNumber(LocationKey(i, KEY_LOCATION_T_SUFFIX));
            player.locations.push_back(entry);
        }

    // 4. The fullscreen setting.
    player.fullscreen = LoadFlag(KEY_FULLSCREEN);
}
