// The game's texts in the player's language. Every text the player meets is written in English
// in the code: a constant is marked N_("...") where it is defined, so the catalogue's tools find
// it, and goes through Tr() where it is shown, pushed to the log or said.
#pragma once

#include <string>

#define N_(text) text

// The text in the chosen language; the English itself where the catalogue has no other.
const char* Tr(const char* english);
std::string Tr(const std::string& english);

const char* LanguageCode();  // "en" or "cs"
