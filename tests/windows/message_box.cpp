// The Windows build of the tests: the system's MessageBoxIndirectW, which the first-run question
// calls directly, is answered by the fake platform's message box instead. Every start-up in the tests
// is then scripted as on other systems, and the real Win32 code of the question (its UTF-16
// texts, flags and answers) runs under test. windows.h and the platform layer name some things
// alike, so this file takes only windows.h.
#include "message_box.h"

#include <windows.h>

#include <string>

int ShowYesNoWarningBox(const char* caption, const char* text);  // the fake platform's

static UINT lastType = 0;
static HINSTANCE lastModule = nullptr;
static LPCWSTR lastIcon = nullptr;
static int calls = 0;

unsigned LastMessageBoxType() { return lastType; }
int MessageBoxCalls() { return calls; }
int LastMessageBoxIconResource() {
    return IS_INTRESOURCE(lastIcon) ? static_cast<int>(reinterpret_cast<ULONG_PTR>(lastIcon)) : -1;
}
bool LastMessageBoxIconLoads() { return LoadIconW(lastModule, lastIcon) != nullptr; }
bool LastMessageBoxNamedThisProgram() { return lastModule == GetModuleHandleW(nullptr); }

static std::string ToUtf8(LPCWSTR wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n < 1) return "";
    std::string text(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), n, nullptr, nullptr);
    text.resize(static_cast<size_t>(n - 1));
    return text;
}

// The fake's answers carry the numbers MessageBoxIndirectW returns (IDYES, IDNO, ..., 0 for
// failure).
static int WINAPI AnsweredByTheFake(const MSGBOXPARAMSW* box) {
    lastType = box->dwStyle;
    lastModule = box->hInstance;
    lastIcon = box->lpszIcon;
    ++calls;
    return ShowYesNoWarningBox(ToUtf8(box->lpszCaption).c_str(), ToUtf8(box->lpszText).c_str());
}

// What the program's call to MessageBoxIndirectW goes through: the linker takes this definition
// before the one in user32's import library.
extern "C" {
decltype(&MessageBoxIndirectW) __imp_MessageBoxIndirectW = AnsweredByTheFake;
}
