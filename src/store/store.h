// Vellum, the game's own single-file key-value store. Keys and values are byte strings; every
// call opens the file, does its work and closes it again, and every write rewrites the file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr const char* STORE_FILE_NAME = "savegame.vlm";  // the save game's file
inline constexpr const char* STORE_MAGIC = "VLM_";
inline constexpr unsigned char MARK_RECORD = 0xFF;
inline constexpr unsigned char MARK_VALUE = 0xFE;
inline constexpr unsigned char MARK_END = 0xFD;

// Keys with their values (or, asked for, their defaults), in order.
using StorePairs = std::vector<std::pair<std::string, std::string>>;

// True when there is no folder for the store's files (the player's own folder could not be
// made): every call then fails as with a file that is not there and cannot be made, and nothing
// is read or written in the working folder.
extern bool storeFolderMissing;

// Each call works on the file it is given, the save game's file unless told otherwise; a name
// without a folder is beside the save, in the working folder.
bool StoreEnsureFile(const char* fileName = STORE_FILE_NAME);
std::string StoreGet(std::string key, std::string defaultValue, const char* fileName = STORE_FILE_NAME);
bool StoreSet(std::string key, std::string value, const char* fileName = STORE_FILE_NAME);

// Every key's value as StoreGet gives it, from one reading of the file: each pair comes in
// holding its default. False when there is no store that can be read; the defaults then stay.
bool StoreGetMany(StorePairs& keysAndDefaults, const char* fileName = STORE_FILE_NAME);
// The keys set in order, exactly as that many StoreSet calls would leave the file, in one
// rewrite: all of them land or none does. False when nothing was written.
bool StoreSetMany(const StorePairs& keysAndValues, const char* fileName = STORE_FILE_NAME);

// A value as the file holds it, read without a copy: the bytes there, then `zeros` zero bytes
// that its length announces past the end of the file. Empty when it reads as the default.
struct StoreValue {
    std::string_view bytes;
    size_t zeros = 0;
};

// One reading of the file for callers that turn values into something smaller as they go:
// use(key, value) for every key of at most longestKey bytes that a StoreGet could find, in the
// file's order. A key may come more than once; its first coming is what StoreGet gives. The
// views last only for the call. False when there is no store that can be read.
bool StoreReadEach(size_t longestKey, const std::function<void(std::string_view, const StoreValue&)>& use);

// Whether anything stands at the file's name, readable or not (a link that points nowhere too).
bool StoreFileThere(const char* fileName);
// Whether the save file is there but cannot be read, so that what it holds is unknown.
bool StoreFileUnreadable();
