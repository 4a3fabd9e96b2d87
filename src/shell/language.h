// The game's texts in the player's language. Every text the player meets is written in English
// in the code: a constant is marked N_("...") where it is defined, so the catalogue's tools find
// it, and goes through Tr() where it is shown, pushed to the log or said. A word that means two
// things in English is marked NC_("what it names", "...") so each can be translated apart.
// The translations come from po/*.po, checked and compiled into the game by the build.
#pragma once

#include <string>

#define N_(text) text
#define NC_(context, text) context "\004" text

// The text in the chosen language; the English itself where the catalogue has no other.
const char* Tr(const char* english);
std::string Tr(const std::string& english);

const char* LanguageCode();  // "en" or "cs"
// Chooses the language by its code ("cs", "cs_CZ.UTF-8", "cs-CZ"...); any the game does not
// have is English.
void SetLanguage(const std::string& code);
// The language the player chose in the menu, or else the first of the system's list (as
// SystemLanguages gives it) that the game has, English among them; English when none is.
void ChooseLanguage(const std::string& systemLanguages, const std::string& playerChoice);
// The next language the game has, after the chosen one, for the menu's row.
const char* NextLanguageCode();
// A language's own name, as the menu shows it: "English", "čeština".
const char* LanguageName(const char* code);
