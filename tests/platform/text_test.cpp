// The built-in font and text measuring: what the hover labels and button captions are sized by.
#include <gtest/gtest.h>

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

TEST(FontTest, CharactersOutsidePrintableAsciiDrawAsQuestionMark) {
    const FontGlyph* question = &GetFontGlyph('?');
    for (int c : {0, 9, 31, 127, 128, 200, 255})
        EXPECT_EQ(&GetFontGlyph(static_cast<unsigned char>(c)), question) << c;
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
