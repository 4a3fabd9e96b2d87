// The first-run question: is the player fine with a parody? A native Yes/No box shown before
// any window exists: on Windows the system's own message box, with the game's icon, elsewhere
// the platform layer's, with a warning icon. A machine that cannot show the box gets the
// question in the game's own window instead (warning_window.cpp).
#include "warning.h"

// windows.h and the platform layer name some things alike, so each platform takes only its own.
#ifdef _WIN32
#include <windows.h>

#include "shell/icon_resource.h"
#else
#include "platform/platform.h"
#endif

const char* const WARNING_CAPTION = "Varovani / Warning";
const char* const WARNING_TEXT =
    "cs\n"
    "tahle hra je minena jako parodie realneho zivota.\n"
    "pokud si myslis, ze se nastves kvuli tehle hre, tak to neni muj problem.\n"
    "\n"
    "en\n"
    "this game is meant as a parody of real life.\n"
    "if you think you'll get mad over this game, then that's not my problem.\n"
    "\n"
    "cs\n"
    "chces pokracovat?\n"
    "en\n"
    "do you want to continue?\n"
    "\n"
    "inspirovano serii QVR\n"
    "inspired by the QVR series";

// What the box returned, as the game's answer. A box that could not be shown is no answer at
// all: FAILED, never NO.
static const struct {
    int box;
    WarningAnswer answer;
} BOX_ANSWERS[] = {
#ifdef _WIN32
    {0, FAILED}, {IDOK, OK}, {IDCANCEL, CANCEL}, {IDYES, YES}, {IDNO, NO},
#else
    {MESSAGE_BOX_FAILED, FAILED}, {MESSAGE_BOX_OK, OK}, {MESSAGE_BOX_CANCEL, CANCEL},
    {MESSAGE_BOX_YES, YES},       {MESSAGE_BOX_NO, NO},
#endif
};

static WarningAnswer AnswerFromBox(int box) {
    for (const auto& entry : BOX_ANSWERS)
        if (entry.box == box) return entry.answer;
    return OTHER;
}

#ifdef _WIN32

bool Utf8ToWide(const char* text, std::wstring& wide) {
    // The units needed, the terminating NUL included.
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (n < 1) return false;
    // Then the conversion into a buffer of that size.
    wide.assign(static_cast<size_t>(n), L'\0');
    return MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), n) > 0;
}

WarningAnswer ShowContentWarning() {
    // Both texts in UTF-16, or no box at all.
    std::wstring question, caption;
    if (!Utf8ToWide(WARNING_TEXT, question)) return FAILED;
    if (!Utf8ToWide(WARNING_CAPTION, caption)) return FAILED;
    // Modal to the whole task: no game window exists yet to own it. The icon is the program's
    // own, the one the Explorer and the taskbar show for it.
    MSGBOXPARAMSW box{};
    box.cbSize = sizeof box;
    box.hInstance = GetModuleHandleW(nullptr);
    box.lpszText = question.c_str();
    box.lpszCaption = caption.c_str();
    box.dwStyle = MB_YESNO | MB_USERICON | MB_TASKMODAL;
    box.lpszIcon = MAKEINTRESOURCEW(GAME_ICON_RESOURCE);
    return AnswerFromBox(MessageBoxIndirectW(&box));
}

#else

WarningAnswer ShowContentWarning() {
    return AnswerFromBox(ShowYesNoWarningBox(WARNING_CAPTION, WARNING_TEXT));
}

#endif
