// The program entry: answer --version or --help, choose the game's folders, start up, run
// frames until the window is closed or "Quit" is chosen, shut down. A declined first-run
// question, or a machine with no screen for the window, ends the program with -1; an option
// it does not know, with 2; a start while another game holds the same folder, with 0.
#include <cstdio>
#include <cstring>

#include "game.h"
#include "language.h"
#include "platform/platform.h"
#include "store/store.h"

static const char* const HELP_TEXT =
    "Usage: indebt [--help | --version]\n"
    "In Debt, a point-and-click parody game: pay off the debt your wife sent you out to pay.\n"
    "\n"
    "  Left mouse button  click people, doors, the map and buttons; play the mini-games\n"
    "  Arrows, Tab        move the pointer, jump to the next thing to click (Shift+Tab: back)\n"
    "  Return             click, once the first-run question is answered\n"
    "  Space              continue after the opening phone call\n"
    "  Esc                the game's menu and back: sound, fullscreen, save, load, controls, quit\n"
    "  F2 / F3            quick save / quick load\n"
    "  M, - and +         sound off and on, volume down and up\n"
    "  V                  speech off and on (speech-dispatcher says the screen, the pointer, the log)\n"
    "  F11                fullscreen and back\n"
    "  F12                screenshot\n"
    "  A gamepad works too: stick and D-pad move, A clicks, shoulders jump, Start continues,\n"
    "  B opens and closes the menu.\n"
    "\n"
    "Installed, the save and screenshots go to $XDG_DATA_HOME/indebt (~/.local/share/indebt);\n"
    "run from its own folder, beside the program.\n";

static constexpr int EXIT_USAGE = 2;

static const char* const ALREADY_RUNNING_TEXT = N_("In Debt is already running.");

int main(int argc, char** argv) {
    if (argc > 1) {
        if (std::strcmp(argv[1], "--version") == 0) {
            std::printf("In Debt %s\n", INDEBT_VERSION);
            return 0;
        }
        if (std::strcmp(argv[1], "--help") == 0) {
            std::fputs(HELP_TEXT, stdout);
            return 0;
        }
        std::fprintf(stderr, "indebt: unknown option %s (try indebt --help)\n", argv[1]);
        return EXIT_USAGE;
    }
    // Without a folder for the player's files every save fails and says so.
    storeFolderMissing = !UseGameFolders();
    // One game per folder of saves: a second start says so, and ends having written nothing.
    // It is said in the system's language: the player's own choice is the other game's to read.
    if (!storeFolderMissing && !HoldPlayerFolder()) {
        ChooseLanguage(SystemLanguages(), "");
        ShowMessage(Tr(ALREADY_RUNNING_TEXT));
        return 0;
    }
    if (!StartUp()) return -1;
    while (GameShouldRun()) RunFrame();
    ShutDown();
    return 0;
}
