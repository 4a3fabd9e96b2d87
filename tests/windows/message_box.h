// The Windows build of the tests answers the system's MessageBoxW with the fake platform's
// message box, and keeps what the last call asked for.
#pragma once

unsigned LastMessageBoxType();  // the flags of the last MessageBoxW call
int MessageBoxCalls();          // since the program started
