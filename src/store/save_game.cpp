// The save game: every persistent field of the player record under its own key in the store,
// as short ASCII text. Saved at exit, on F2 and on winning; loaded first thing at start-up
// and on F3. The game mode is never saved, so a load never changes the screen. A save writes
// the whole record at once and a load reads it at once, so both cost the same however long
// the lists are; one that fails leaves the file, or the record in memory, as it was. A load
// turns each value into its number as it reads it, so a file that announces long values costs
// no more memory than the record it gives. A save file that is there but could not be read
// before the game knew what it holds is never replaced until a load of it works: it may hold
// progress the game does not know.
#include "save_game.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// A location entry's three keys, in the order the save writes them: v, l, t.
static const char* const LOCATION_SUFFIXES[] = {KEY_LOCATION_V_SUFFIX, KEY_LOCATION_L_SUFFIX,
                                                KEY_LOCATION_T_SUFFIX};

static const char* const TEXT_TRUE = "1";
static const char* const TEXT_FALSE = "0";

// A damaged count must not make a load run for hours: a longer list than this reads as empty.
static const int32_t MAX_LIST_ENTRIES = 100000;
// Longer than any key a load looks for ("currentlocation", a location entry's key).
static const size_t LONGEST_KEY_BYTES = 16;

// ---------------------------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------------------------

static std::string FlagText(bool flag) { return flag ? TEXT_TRUE : TEXT_FALSE; }

// Only the text "1" is true: one byte, with no zero bytes after it.
static bool FlagFromValue(const StoreValue& value) { return value.bytes == TEXT_TRUE && value.zeros == 0; }

// Leading white space, an optional sign, then the digits up to the first other character.
// No digits at all, or a number outside 32 bits, reads as 0 like a missing key. Zero bytes a
// value is padded with end the digits, so the bytes the file holds decide the number.
static int32_t NumberFromText(std::string_view text) {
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

// The index in a list entry's key: the prefix, the index in plain decimal as the save writes
// it (no sign, no leading zeros), the suffix. -1 for every other key.
static int32_t ListIndexOf(std::string_view key, std::string_view prefix, std::string_view suffix) {
    if (key.size() <= prefix.size() + suffix.size() || !key.starts_with(prefix) || !key.ends_with(suffix))
        return -1;
    const std::string_view digits = key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
    if (digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return -1;
    int32_t index = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return -1;
        index = index * 10 + (c - '0');
    }
    return index;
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

static int32_t ListLength(int32_t count) { return count > 0 && count <= MAX_LIST_ENTRIES ? count : 0; }

// The whole record as the save writes it, key by key in the file's order.
static StorePairs RecordOf(const PlayerState& record) {
    StorePairs pairs;
    pairs.reserve(8 + record.inventory.size() + 3 * record.locations.size());
    pairs.emplace_back(KEY_SAW_WARNING, FlagText(record.sawWarning));
    pairs.emplace_back(KEY_HEALTH, std::to_string(record.health));
    pairs.emplace_back(KEY_DEBT, std::to_string(record.debt));
    pairs.emplace_back(KEY_CASH, std::to_string(record.cash));
    pairs.emplace_back(KEY_CURRENT_LOCATION, std::to_string(static_cast<int32_t>(record.currentLocation)));
    pairs.emplace_back(KEY_INVENTORY_COUNT, std::to_string(record.inventory.size()));
    for (size_t i = 0; i < record.inventory.size(); ++i)
        pairs.emplace_back(InventoryKey(i), std::to_string(record.inventory[i]));
    pairs.emplace_back(KEY_LOCATION_COUNT, std::to_string(record.locations.size()));
    for (size_t i = 0; i < record.locations.size(); ++i) {
        const LocationEntry& entry = record.locations[i];
        pairs.emplace_back(LocationKey(i, KEY_LOCATION_V_SUFFIX), FlagText(entry.v));
        pairs.emplace_back(LocationKey(i, KEY_LOCATION_L_SUFFIX), FlagText(entry.l));
        pairs.emplace_back(LocationKey(i, KEY_LOCATION_T_SUFFIX), std::to_string(entry.t));
    }
    pairs.emplace_back(KEY_FULLSCREEN, FlagText(record.fullscreen));
    return pairs;
}

bool UnsavedProgress() { return RecordOf(player) != RecordOf(keptRecord); }

bool SaveGame() {
    // A file that could not be read before the game knew what it holds stays as it is: this
    // save fails like any other.
    if (saveFileUnread) {
        NoteOutcome(false, saveTrouble);
        return false;
    }

    // The whole record in one rewrite of the file: a crash leaves the last save or this one.
    const bool saved = StoreSetMany(RecordOf(player));
    NoteOutcome(saved, saveTrouble);
    // One that works holds all progress so far: a close put off before leaves nothing behind
    // now, so the next close that fails is put off again.
    if (saved) {
        keptRecord = player;
        saveFileKnown = true;
        closePutOff = false;
    }
    return saved;
}

StorePairs SaveGameRecord() { return RecordOf(player); }

// A single field as read: its number and its flag, from the first record of its key.
struct FieldRead {
    const char* key;
    bool found;
    int32_t number;
    bool flag;
};

bool LoadGame() {
    // 1. The single fields, the lists' lengths among them, in one reading of the file. A key
    // missing reads as "0": the number 0, the flag false.
    FieldRead fields[] = {{KEY_SAW_WARNING, false, 0, false},
                          {KEY_HEALTH, false, 0, false},
                          {KEY_DEBT, false, 0, false},
                          {KEY_CASH, false, 0, false},
                          {KEY_CURRENT_LOCATION, false, 0, false},
                          {KEY_INVENTORY_COUNT, false, 0, false},
                          {KEY_LOCATION_COUNT, false, 0, false},
                          {KEY_FULLSCREEN, false, 0, false}};
    bool loaded = StoreReadEach(LONGEST_KEY_BYTES, [&fields](std::string_view key, const StoreValue& value) {
        for (FieldRead& field : fields) {
            if (key != field.key) continue;
            if (!field.found) field = {field.key, true, NumberFromText(value.bytes), FlagFromValue(value)};
            break;
        }
    });
    const auto [sawWarning, health, debt, cash, location, inventoryCountRead, locationCountRead, fullscreen] =
        fields;

    // 2. The lists' entries, three keys per location, in a second reading when there are any.
    // Only the first record of each entry's key counts.
    const int32_t inventoryCount = ListLength(inventoryCountRead.number);
    const int32_t locationCount = ListLength(locationCountRead.number);
    std::vector<int32_t> inventory(static_cast<size_t>(inventoryCount), 0);
    std::vector<LocationEntry> locations(static_cast<size_t>(locationCount));
    std::vector<bool> entryRead(static_cast<size_t>(inventoryCount) + 3 * static_cast<size_t>(locationCount));
    const auto readEntry = [&](std::string_view key, const StoreValue& value) {
        const int32_t item = ListIndexOf(key, KEY_INVENTORY_PREFIX, "");
        if (item >= 0 && item < inventoryCount && !entryRead[item]) {
            entryRead[item] = true;
            inventory[item] = NumberFromText(value.bytes);
        }
        for (size_t part = 0; part < 3; ++part) {
            const int32_t place = ListIndexOf(key, KEY_LOCATION_PREFIX, LOCATION_SUFFIXES[part]);
            if (place < 0 || place >= locationCount) continue;
            const size_t slot = static_cast<size_t>(inventoryCount) + 3 * static_cast<size_t>(place) + part;
            if (entryRead[slot]) continue;
            entryRead[slot] = true;
            LocationEntry& entry = locations[place];
            if (part == 0) entry.v = FlagFromValue(value);
            if (part == 1) entry.l = FlagFromValue(value);
            if (part == 2) entry.t = NumberFromText(value.bytes);
        }
    };
    if (loaded && !entryRead.empty()) loaded = StoreReadEach(LONGEST_KEY_BYTES, readEntry);

    // 3. A file that cannot be read changes nothing: the game plays on with what it has. When
    // the game does not know yet what that file holds, it saves nothing over it until a load of
    // it works; when the record came from the file or went into it, saves go on.
    NoteOutcome(loaded, loadTrouble);
    if (!loaded) {
        if (!saveFileKnown && StoreFileUnreadable()) saveFileUnread = true;
        return false;
    }
    saveFileUnread = false;
    saveFileKnown = true;

    // 4. The record as the file holds it. A first-run question answered in this run stays
    // answered, even where the file does not say so yet (a load before the first save).
    keptRecord.sawWarning = sawWarning.flag;
    keptRecord.health = health.number;
    keptRecord.debt = debt.number;
    keptRecord.cash = cash.number;
    keptRecord.currentLocation = static_cast<LocationId>(location.number);
    keptRecord.inventory = std::move(inventory);
    keptRecord.locations = std::move(locations);
    keptRecord.fullscreen = fullscreen.flag;
    const bool answered = player.sawWarning;
    const GameMode mode = player.gameMode;  // never saved, so a load keeps the screen
    player = keptRecord;
    player.sawWarning = keptRecord.sawWarning || answered;
    player.gameMode = mode;
    return true;
}
