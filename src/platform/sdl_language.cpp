// The languages the player's system is set to: the locale's variables on Linux, the user's
// interface language on Windows, the browser's list in a page.
#include <string>

#include "platform.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// clang-format off
EM_JS(void, PageLanguages, (char* buffer, int size), {
    var languages = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || ""];
    stringToUTF8(languages.join(':'), buffer, size);
});
// clang-format on

const char* SystemLanguages() {
    static char languages[256];
    PageLanguages(languages, sizeof languages);
    return languages;
}

#elif defined(_WIN32)
#include <windows.h>

// The language Windows shows its own menus and dialogs in, as "cs-CZ".
const char* SystemLanguages() {
    static char languages[LOCALE_NAME_MAX_LENGTH] = "";
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) == 0) return "";
    WideCharToMultiByte(CP_UTF8, 0, name, -1, languages, sizeof languages, nullptr, nullptr);
    return languages;
}

#else
#include <cstdlib>

static std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// As gettext reads them: LC_ALL, else LC_MESSAGES, else LANG names the locale; LANGUAGE, a list,
// goes before it unless the locale is the plain "C" one, which asks for untranslated texts.
const char* SystemLanguages() {
    static std::string languages;
    std::string locale = Variable("LC_ALL");
    if (locale.empty()) locale = Variable("LC_MESSAGES");
    if (locale.empty()) locale = Variable("LANG");
    const std::string list = Variable("LANGUAGE");
    const bool plain = locale == "C" || locale == "POSIX" || locale.starts_with("C.");
    languages = (list.empty() || plain) ? locale : list + ":" + locale;
    return languages.c_str();
}
#endif
