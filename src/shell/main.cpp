// The program entry: start up, run frames until the window is closed or "Quit" is chosen,
// shut down. A declined first-run question, or a machine with no screen for the window, ends
// the program with -1.
#include "game.h"

int main(int, char**) {
    if (!StartUp()) return -1;
    while (GameShouldRun()) RunFrame();
    ShutDown();
    return 0;
}
