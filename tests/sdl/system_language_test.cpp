// The languages the SDL layer reads from a Linux system's locale variables, as gettext reads
// them: LC_ALL over LC_MESSAGES over LANG, with the LANGUAGE list before them unless the locale
// is the plain C one; and the language the game then shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "shell/language.h"

namespace {

const char* const VARIABLES[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

struct Case {
    const char* language;  // each variable's value, nullptr for unset
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* read;    // what SystemLanguages gives
    const char* chosen;  // the game's language from it
};

const Case CASES[] = {
    {nullptr, nullptr, nullptr, "cs_CZ.UTF-8", "cs_CZ.UTF-8", "cs"},
    {nullptr, nullptr, "cs_CZ.UTF-8", "en_US.UTF-8", "cs_CZ.UTF-8", "cs"},
    {nullptr, "en_US.UTF-8", "cs_CZ.UTF-8", "cs_CZ.UTF-8", "en_US.UTF-8", "en"},
    {nullptr, "cs_CZ.UTF-8", nullptr, "en_US.UTF-8", "cs_CZ.UTF-8", "cs"},
    {"cs:en", nullptr, nullptr, "en_US.UTF-8", "cs:en:en_US.UTF-8", "cs"},
    {"de:cs", nullptr, nullptr, "de_DE.UTF-8", "de:cs:de_DE.UTF-8", "cs"},
    {"en_GB", nullptr, nullptr, "cs_CZ.UTF-8", "en_GB:cs_CZ.UTF-8", "en"},
    {"cs", "C", nullptr, nullptr, "C", "en"},
    {"cs", nullptr, nullptr, "C.UTF-8", "C.UTF-8", "en"},
    {nullptr, nullptr, nullptr, "sk_SK.UTF-8", "sk_SK.UTF-8", "en"},
    {nullptr, nullptr, nullptr, nullptr, "", "en"},
};

void Put(const char* name, const char* value) {
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

}  // namespace

TEST(SystemLanguageTest, TheLocaleVariablesNameTheLanguageAsGettextReadsThem) {
    for (const Case& c : CASES) {
        const char* values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 4; ++i) Put(VARIABLES[i], values[i]);
        SCOPED_TRACE(std::string("LANGUAGE=") + (c.language ? c.language : "") + " LC_ALL=" +
                     (c.lcAll ? c.lcAll : "") + " LC_MESSAGES=" + (c.lcMessages ? c.lcMessages : "") +
                     " LANG=" + (c.lang ? c.lang : ""));
        EXPECT_STREQ(SystemLanguages(), c.read);
        ChooseLanguage(SystemLanguages(), "");
        EXPECT_STREQ(LanguageCode(), c.chosen);
    }
    SetLanguage("en");
}
