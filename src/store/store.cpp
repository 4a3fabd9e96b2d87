// Vellum.
#include "store.h"

bool StoreEnsureFile() { return true; }
std::string StoreGet(std::string, std::string defaultValue) { return defaultValue; }
bool StoreSet(std::string, std::string) { return false; }
