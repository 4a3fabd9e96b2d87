// Vellum, the game's own single-file key-value store. Keys and values are byte strings; every
// call opens the file, does its work and closes it again, and every write rewrites the file.
#pragma once

#include <string>

inline constexpr const char* STORE_FILE_NAME = "savegame.vlm";
inline constexpr const char* STORE_MAGIC = "VLM_";
inline constexpr unsigned char MARK_RECORD = 0xFF;
inline constexpr unsigned char MARK_VALUE = 0xFE;
inline constexpr unsigned char MARK_END = 0xFD;

bool StoreEnsureFile();
std::string StoreGet(std::string key, std::string defaultValue);
bool StoreSet(std::string key, std::string value);
