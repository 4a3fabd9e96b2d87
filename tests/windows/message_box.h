// The Windows build of the tests answers the system's MessageBoxIndirectW with the fake
// platform's message box, and keeps what the last call asked for.
#pragma once

unsigned LastMessageBoxType();  // the flags of the last MessageBoxIndirectW call
int MessageBoxCalls();          // since the program started
// The last box's own icon, as the resource number it names; -1 when it named one by a string.
int LastMessageBoxIconResource();
// Whether that icon loads from the module the box named, this test program (which carries the
// game's resources as indebt.exe does).
bool LastMessageBoxIconLoads();
bool LastMessageBoxNamedThisProgram();
