// The first-run question, in Czech and English, asked before the game window opens.
#pragma once

#include <cstdint>
#include <string>

enum WarningAnswer : int32_t {
    OK = 0,
    CANCEL = 1,
    YES = 2,
    NO = 3,
    OTHER = 5,
    FAILED = 6,
};

extern const char* const WARNING_CAPTION;
extern const char* const WARNING_TEXT;  // 15 lines joined by line feeds

// Blocks until the player answers. Anything but YES means the game must not start.
WarningAnswer ShowContentWarning();

#ifdef _WIN32
// UTF-8 to the UTF-16 that the Windows message box takes; false when the text does not convert.
bool Utf8ToWide(const char* text, std::wstring& wide);
#endif
