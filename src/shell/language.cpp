// The game's texts in the player's language: English as written, or the chosen catalogue's.
#include "language.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "shell/catalogue.h"

static const char* const ENGLISH_CODE = "en";
// Each catalogue names its own language as its translation of this.
static const char* const LANGUAGE_NAME = NC_("the name of the language the game is shown in", "English");

static const Catalogue* chosen = nullptr;  // nullptr: English
static std::unordered_map<std::string_view, const char*> lookup;

// A context-marked text shows only what follows its context.
static const char* WithoutContext(const char* english) {
    const char* mark = std::strchr(english, '\004');
    return mark ? mark + 1 : english;
}

const char* Tr(const char* english) {
    if (chosen != nullptr) {
        const auto found = lookup.find(english);
        if (found != lookup.end()) return found->second;
    }
    return WithoutContext(english);
}

std::string Tr(const std::string& english) { return Tr(english.c_str()); }

const char* LanguageCode() { return chosen ? chosen->code : ENGLISH_CODE; }

// "cs", "cs_CZ.UTF-8", "cs-CZ", "cs_CZ@euro" all name Czech: the part before any of _ - . @.
static std::string BareCode(const std::string& code) { return code.substr(0, code.find_first_of("_-.@")); }

void SetLanguage(const std::string& code) {
    const std::string bare = BareCode(code);
    chosen = nullptr;
    lookup.clear();
    for (int i = 0; i < CATALOGUE_COUNT; ++i) {
        if (bare != CATALOGUES[i].code) continue;
        chosen = &CATALOGUES[i];
        for (int entry = 0; entry < chosen->count; ++entry)
            lookup.emplace(chosen->entries[entry].english, chosen->entries[entry].translated);
    }
}

static bool GameHas(const std::string& bare) {
    if (bare == ENGLISH_CODE) return true;
    for (int i = 0; i < CATALOGUE_COUNT; ++i)
        if (bare == CATALOGUES[i].code) return true;
    return false;
}

void ChooseLanguage(const std::string& systemLanguages, const std::string& playerChoice) {
    if (!playerChoice.empty()) {
        SetLanguage(playerChoice);
        return;
    }
    size_t start = 0;
    while (start <= systemLanguages.size()) {
        const size_t end = std::min(systemLanguages.find(':', start), systemLanguages.size());
        const std::string code = systemLanguages.substr(start, end - start);
        if (GameHas(BareCode(code))) {
            SetLanguage(code);
            return;
        }
        start = end + 1;
    }
    SetLanguage(ENGLISH_CODE);
}

// English first, then the catalogues in the build's order, and round again.
const char* NextLanguageCode() {
    if (chosen == nullptr) return CATALOGUE_COUNT > 0 ? CATALOGUES[0].code : ENGLISH_CODE;
    const int next = static_cast<int>(chosen - CATALOGUES) + 1;
    return next < CATALOGUE_COUNT ? CATALOGUES[next].code : ENGLISH_CODE;
}

const char* LanguageName(const char* code) {
    for (int i = 0; i < CATALOGUE_COUNT; ++i) {
        if (std::strcmp(code, CATALOGUES[i].code) != 0) continue;
        for (int entry = 0; entry < CATALOGUES[i].count; ++entry)
            if (std::strcmp(CATALOGUES[i].entries[entry].english, LANGUAGE_NAME) == 0)
                return CATALOGUES[i].entries[entry].translated;
    }
    return WithoutContext(LANGUAGE_NAME);
}
