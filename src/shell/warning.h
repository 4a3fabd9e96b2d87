// The first-run question, in Czech and English: asked in the system's box before the game
// window opens, or, where no box can be shown, in the game's window before its first frame.
#pragma once

#include <cstdint>
#include <string>

enum WarningAnswer : int32_t {
    OK = 0,
    CANCEL = 1,
    YES = 2,
    NO = 3,
    OTHER = 5,
    FAILED = 6,  // no box could be shown: the question is still to be asked
    ASKING = 7,  // the question shows in the game's window and has no answer yet
};

extern const char* const WARNING_CAPTION;
extern const char* const WARNING_TEXT;  // 15 lines joined by line feeds

// Blocks until the player answers in the system's box; FAILED when no box can be shown.
WarningAnswer ShowContentWarning();

// One frame of the question in the open game window: ASKING until the player answers. YES for
// the "Yes" button, or Return unless "No" is lit; NO for the "No" button, Return while it is
// lit, Esc or the window's close button.
WarningAnswer UpdateDrawWarningWindow();
// Before the question's first frame in the game's window: "Yes" lit from the start, since
// Return answers it.
void LightYes();

#ifdef _WIN32
// UTF-8 to the UTF-16 that the Windows message box takes; false when the text does not convert.
bool Utf8ToWide(const char* text, std::wstring& wide);
#endif
