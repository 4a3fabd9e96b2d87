// The first-run question's Win32 code in the Windows build: the box it asks for, its texts in
// UTF-16, and what a box that cannot be shown gives.
#include "windows/message_box.h"

#include <string>

#include "shell/icon_resource.h"
#include "shell/warning.h"
#include "test_support.h"

using WindowsQuestionTest = GameTest;

// MB_YESNO | MB_USERICON | MB_TASKMODAL
static constexpr unsigned YES_NO_OWN_ICON_TASK_MODAL = 0x0004 | 0x0080 | 0x2000;

TEST_F(WindowsQuestionTest, TheBoxIsATaskModalYesNoWithBothTextsAndTheGamesIcon) {
    const int before = MessageBoxCalls();
    fake::SetMessageBoxAnswer(MESSAGE_BOX_YES);
    EXPECT_EQ(ShowContentWarning(), YES);
    EXPECT_EQ(MessageBoxCalls(), before + 1);
    EXPECT_EQ(LastMessageBoxType(), YES_NO_OWN_ICON_TASK_MODAL);
    EXPECT_EQ(fake::MessageBoxCaption(), WARNING_CAPTION);
    EXPECT_EQ(fake::MessageBoxText(), WARNING_TEXT);
    // The program's own icon resource, which this test program carries as the game does.
    EXPECT_EQ(LastMessageBoxIconResource(), GAME_ICON_RESOURCE);
    EXPECT_TRUE(LastMessageBoxNamedThisProgram());
    EXPECT_TRUE(LastMessageBoxIconLoads());
}

TEST_F(WindowsQuestionTest, Utf8BecomesUtf16WithItsTerminator) {
    const struct {
        const char* utf8;
        std::wstring wide;
    } cases[] = {
        {"Varovani / Warning", L"Varovani / Warning"},
        {"", L""},
        {"\xc5\xa1\xc4\x8d\xe2\x82\xac", L"\u0161\u010d\u20ac"},
        {"\xf0\x9f\x98\x80", L"\U0001F600"},  // two UTF-16 units
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::wstring wide;
        ASSERT_TRUE(Utf8ToWide(c.utf8, wide));
        EXPECT_EQ(wide.size(), c.wide.size() + 1);
        EXPECT_EQ(wide.back(), L'\0');
        EXPECT_EQ(std::wstring(wide.c_str()), c.wide);
    }
}

// MessageBoxIndirectW returns 0 when it cannot show the box at all.
TEST_F(WindowsQuestionTest, ABoxThatCannotBeShownIsAFailureNotAnAnswer) {
    fake::SetMessageBoxAnswer(MESSAGE_BOX_FAILED);
    EXPECT_EQ(ShowContentWarning(), FAILED);
}
