// The built-in font and text measuring: what the hover labels and button captions are sized by.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform_internal.h"

namespace {

int Width(char c) { return GetFontGlyph(static_cast<unsigned char>(c)).width; }

// Every printable character has a drawing of its own, no wider than 6 pixels, with no ink
// outside its width, and nothing in it but the space is blank.
TEST(FontTest, EveryPrintableGlyphIsDrawnWithinItsWidth) {
    for (int c = 32; c <= 126; ++c) {
        const FontGlyph& glyph = GetFontGlyph(static_cast<unsigned char>(c));
        SCOPED_TRACE(std::string(1, static_cast<char>(c)));
        EXPECT_GE(glyph.width, 1);
        EXPECT_LE(glyph.width, 6);
        int ink = 0;
        for (unsigned char row : glyph.rows) {
            EXPECT_EQ(row >> glyph.width, 0);
            ink += row != 0;
        }
        if (c == ' ') {
            EXPECT_EQ(ink, 0);
        } else {
            EXPECT_GT(ink, 0);
        }
    }
}

TEST(FontTest, CharactersOutsideTheFontDrawAsQuestionMark) {
    const FontGlyph* question = &GetFontGlyph('?');
    for (char32_t c : {0, 9, 31, 127, 128, 200, 255, 0xe4, 0x0141, 0x20ac, 0xfffd, 0x1f600})
        EXPECT_EQ(&GetFontGlyph(c), question) << static_cast<unsigned>(c);
    EXPECT_NE(&GetFontGlyph('A'), question);
}

// Capitals share one cap height and baseline, so mixed text sits on one line.
TEST(FontTest, CapitalsStandOnTheSameBaseline) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        const FontGlyph& glyph = GetFontGlyph(static_cast<unsigned char>(c));
        EXPECT_EQ(glyph.rows[0], 0) << c;
        EXPECT_NE(glyph.rows[1], 0) << c;
        EXPECT_NE(glyph.rows[7], 0) << c;
        EXPECT_EQ(glyph.rows[8] | glyph.rows[9], 0) << c;
    }
}

// The letters of Czech, each the plain letter with its accent: the capitals' accents in the row
// above them, the rest of the capital as the plain one; the lower case ones' in the two rows
// over a blank row, the letter itself from the row of its x-height down as the plain one.
TEST(FontTest, CzechLettersAreThePlainLetterWithItsAccentAbove) {
    const std::string lower = "áčďéěíňóřšťúůýž";
    const std::string plainLower = "acdeeinorstuuyz";
    const std::string upper = "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ";
    size_t at = 0;
    size_t upperAt = 0;
    for (const char plain : plainLower) {
        const char32_t small = NextTextChar(lower, at);
        const char32_t capital = NextTextChar(upper, upperAt);
        const char plainCapital = static_cast<char>(plain - 'a' + 'A');
        SCOPED_TRACE(std::string(1, plain));
        ASSERT_TRUE(HasFontGlyph(small));
        ASSERT_TRUE(HasFontGlyph(capital));

        const FontGlyph& capitalGlyph = GetFontGlyph(capital);
        const FontGlyph& plainCapitalGlyph = GetFontGlyph(static_cast<unsigned char>(plainCapital));
        EXPECT_EQ(capitalGlyph.width, plainCapitalGlyph.width);
        EXPECT_NE(capitalGlyph.rows[0], 0);
        EXPECT_EQ(capitalGlyph.rows[0] >> capitalGlyph.width, 0);
        for (int row = 1; row < FONT_BASE_SIZE; ++row)
            EXPECT_EQ(capitalGlyph.rows[row], plainCapitalGlyph.rows[row]);

        // ď and ť carry theirs beside their stem, which rises above the x-height.
        const FontGlyph& smallGlyph = GetFontGlyph(small);
        const FontGlyph& plainGlyph = GetFontGlyph(static_cast<unsigned char>(plain));
        EXPECT_LE(smallGlyph.width, 7);
        for (int row = 0; row < FONT_BASE_SIZE; ++row) EXPECT_EQ(smallGlyph.rows[row] >> smallGlyph.width, 0);
        for (int row = 3; row < FONT_BASE_SIZE; ++row) EXPECT_EQ(smallGlyph.rows[row], plainGlyph.rows[row]);
        if (plain == 'd' || plain == 't') {
            EXPECT_NE(smallGlyph.rows[1] & ~plainGlyph.rows[1], 0);
        } else {
            EXPECT_NE(smallGlyph.rows[0] | smallGlyph.rows[1], 0);
            EXPECT_EQ(smallGlyph.rows[2], 0);
        }
    }
    EXPECT_EQ(at, lower.size());
}

// The texts of the Czech catalogue that the game draws, or nothing where there is none yet. The
// page's own texts (those only of scripts/web) are drawn by the browser's fonts, not ours.
std::vector<std::string> CzechTranslations() {
    std::ifstream file(CZECH_CATALOGUE);
    std::vector<std::string> texts;
    std::string line;
    std::string msgid;
    std::string* reading = nullptr;
    std::string msgstr;
    bool drawnByTheGame = false;
    const auto finish = [&] {
        if (!msgid.empty() && !msgstr.empty() && drawnByTheGame) texts.push_back(msgstr);
        msgid.clear();
        msgstr.clear();
        reading = nullptr;
    };
    while (std::getline(file, line)) {
        const size_t quote = line.find('"');
        if (line.rfind("#:", 0) == 0) {
            // A new entry's places: it is the game's to draw if any lies outside the page.
            if (reading != nullptr || !msgid.empty()) {
                finish();
                drawnByTheGame = false;
            }
            std::istringstream places(line.substr(2));
            std::string place;
            while (places >> place)
                if (place.rfind("scripts/web/", 0) != 0) drawnByTheGame = true;
            continue;
        }
        if (line.rfind("msgid ", 0) == 0) {
            finish();
            reading = &msgid;
        } else if (line.rfind("msgstr", 0) == 0) {
            reading = &msgstr;
        } else if (line.rfind("msgctxt", 0) == 0 || line.rfind("msgid_plural", 0) == 0) {
            reading = nullptr;
        } else if (line.empty() || line[0] != '"') {
            continue;
        }
        if (reading == nullptr || quote == std::string::npos) continue;
        const size_t end = line.rfind('"');
        for (size_t i = quote + 1; i < end; ++i) {
            char c = line[i];
            if (c == '\\' && i + 1 < end) {
                c = line[++i];
                if (c == 'n') c = '\n';
                if (c == 't') c = '\t';
            }
            reading->push_back(c);
        }
    }
    finish();
    return texts;
}

// Every character the Czech catalogue uses, and every letter Czech has, is drawn by a glyph of
// its own, and a text of them measures by those glyphs: none falls back to '?'.
TEST(FontTest, EveryCharacterOfTheCzechTextsHasAGlyph) {
    std::vector<std::string> texts = CzechTranslations();
    if (texts.empty()) std::cout << "no catalogue at " << CZECH_CATALOGUE << ": Czech's own letters only\n";
    texts.push_back("áčďéěíňóřšťúůýž ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");
    std::string ascii;
    for (char c = 32; c < 127; ++c) ascii += c;
    texts.push_back(ascii);
    for (const std::string& text : texts) {
        float glyphWidths = 0.0f;
        int characters = 0;
        for (size_t at = 0; at < text.size();) {
            const size_t start = at;
            const char32_t c = NextTextChar(text, at);
            if (c == '\n') continue;
            EXPECT_TRUE(HasFontGlyph(c))
                << "no glyph for \"" << text.substr(start, at - start) << "\" (U+" << std::hex
                << static_cast<unsigned>(c) << std::dec << ") in \"" << text << '"';
            glyphWidths += static_cast<float>(GetFontGlyph(c).width);
            ++characters;
        }
        if (text.find('\n') == std::string::npos) {
            EXPECT_FLOAT_EQ(MeasureTextSpacing(text.c_str(), 10.0f, 1.0f), glyphWidths + characters - 1)
                << text;
        }
    }
}

// UTF-8 read character by character: ASCII byte by byte, a broken or overlong sequence one
// byte at a time as a character that is none.
TEST(FontTest, TextIsReadAsUtf8) {
    struct Case {
        const char* text;
        std::vector<unsigned> characters;
    };
    const Case cases[] = {
        {"Ab ~", {'A', 'b', ' ', '~'}},
        {"Dluh ř\n", {'D', 'l', 'u', 'h', ' ', U'ř', '\n'}},
        {"\xc5\x99\xc3\x81", {U'ř', U'Á'}},
        {"\xe2\x82\xac$", {0x20ac, '$'}},
        {"\xf0\x9f\x98\x80", {0x1f600}},
        {"\xc5", {NOT_A_CHARACTER}},
        {"\xc5"
         "A",
         {NOT_A_CHARACTER, 'A'}},
        {"\x99x", {NOT_A_CHARACTER, 'x'}},
        {"\xc0\xaf", {NOT_A_CHARACTER, NOT_A_CHARACTER}},
        {"\xff", {NOT_A_CHARACTER}},
    };
    for (const Case& test : cases) {
        const std::string_view text(test.text);
        std::vector<unsigned> read;
        for (size_t at = 0; at < text.size();) read.push_back(NextTextChar(text, at));
        EXPECT_EQ(read, test.characters) << test.text;
    }
    // A Czech letter measures as its glyph, one character between spacings.
    EXPECT_EQ(MeasureText("Ař", 20), 2 * (Width('A') + GetFontGlyph(U'ř').width) + 2);
}

struct MeasureCase {
    const char* text;
    int size;
    int expected;
};

// Width = sum of glyph widths * size / 10 + (characters - 1) * spacing, spacing = size / 10;
// the widest line counts; sizes below 10 are measured as 10.
TEST(MeasureTextTest, MatchesGlyphWidthsScaledPlusSpacing) {
    const int a = Width('A');
    const int m = Width('m');
    const int i = Width('i');
    const MeasureCase cases[] = {
        {"", 24, 0},
        {"A", 10, a},
        {"A", 20, 2 * a},
        {"Am", 20, 2 * (a + m) + 2},
        {"Ami", 24, static_cast<int>((a + m + i) * 2.4f + 2 * 2)},
        {"i\nAmm", 10, a + 2 * m + 2},
        {"Amm\ni", 10, a + 2 * m + 2},
        {"AAA\n", 10, 3 * a + 2},
        {"A", 5, a},
    };
    for (const MeasureCase& test : cases) {
        EXPECT_EQ(MeasureText(test.text, test.size), test.expected)
            << '"' << test.text << "\" at " << test.size;
    }
}

TEST(MeasureTextTest, SpaceAndUnknownCharactersHaveWidth) {
    EXPECT_EQ(MeasureText("A A", 10), 2 * Width('A') + Width(' ') + 2);
    EXPECT_EQ(MeasureText("\x01", 10), Width('?'));
}

}  // namespace
