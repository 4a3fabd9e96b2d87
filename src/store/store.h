// Vellum, the game's own single-file key-value store. Keys and values are byte strings; every
// call opens the file, does its work and closes it again, and every write rewrites the file.
#pragma once

#include <string>
#include <utility>
#include <vector>

inline constexpr const char* STORE_FILE_NAME = "savegame.vlm";  // the save game's file
inline constexpr const char* STORE_MAGIC = "VLM_";
inline constexpr unsigned char MARK_RECORD = 0xFF;
inline constexpr unsigned char MARK_VALUE = 0xFE;
inline constexpr unsigned char MARK_END = 0xFD;

// Keys with their values (or, asked for, their defaults), in order.
using StorePairs = std::vector<std::pair<std::string, std::string>>;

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
