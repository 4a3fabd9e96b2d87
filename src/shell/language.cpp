// The game's texts in the player's language: for now the English they are written in.
#include "language.h"

const char* Tr(const char* english) { return english; }

std::string Tr(const std::string& english) { return english; }

const char* LanguageCode() { return "en"; }
