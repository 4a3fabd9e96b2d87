// The SDL layer's choice of the game's two folders: the one the player's files go into (the
// save, its .bak, the screenshots; the working folder from then on) and the one the assets are
// read from.
//
// A game run from a folder of its own (build/game, an unpacked Windows zip) keeps everything
// beside the executable, as it always has: that is the case when the executable's folder holds
// assets/, may be written, and is not under /usr. Any other game is an installed one: it reads
// the assets beside the executable or else where Debian's layout for games puts them
// (/usr/games/indebt reads /usr/share/games/indebt/assets), and keeps the player's files in
// SDL's per-user folder, $XDG_DATA_HOME/indebt (~/.local/share/indebt) or %APPDATA%\indebt.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "sdl_internal.h"

static const char* const PER_USER_FOLDER = "indebt";
// From the executable's folder to the package's data, as installed: bin and data both under
// one prefix (/usr/games and /usr/share/games/indebt).
static const char* const INSTALLED_DATA_FROM_EXECUTABLE = "../share/games/indebt/";
static const char* const INSTALLED_PREFIX = "/usr/";

static std::string assetRoot;  // put before relative asset names; empty: the working folder

static bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether the player may write into the folder. On Windows the file's read-only flag that
// access() looks at says nothing of the folder's permissions, so a file is made there and
// removed again.
static bool IsWritable(const std::string& folder) {
#ifdef _WIN32
    const std::string probe = folder + "indebt-write-check.tmp";
    FILE* file = std::fopen(probe.c_str(), "wb");
    if (file == nullptr) return false;
    std::fclose(file);
    std::remove(probe.c_str());
    return true;
#else
    return access(folder.c_str(), W_OK) == 0;
#endif
}

static bool IsPortable(const std::string& executableFolder) {
    return IsFolder(executableFolder + "assets") && IsWritable(executableFolder) &&
           executableFolder.rfind(INSTALLED_PREFIX, 0) != 0;
}

void UseGameFolders() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        std::fprintf(stderr, "warning: cannot tell the program's folder (%s); using the working folder\n",
                     SDL_GetError());
        return;
    }
    const std::string executableFolder = base;
    SDL_free(base);

    if (IsPortable(executableFolder)) {
        if (chdir(executableFolder.c_str()) != 0)
            std::fprintf(stderr, "warning: cannot enter %s\n", executableFolder.c_str());
        return;
    }

    assetRoot = IsFolder(executableFolder + "assets") ? executableFolder
                                                       : executableFolder + INSTALLED_DATA_FROM_EXECUTABLE;
    // Made on the first start. Without it the saves fail and the game says so, as with any
    // folder it cannot write.
    char* player = SDL_GetPrefPath("", PER_USER_FOLDER);
    if (player == nullptr || chdir(player) != 0)
        std::fprintf(stderr, "warning: cannot make the folder for saves and screenshots: %s\n",
                     player == nullptr ? SDL_GetError() : player);
    SDL_free(player);
}

std::string SdlAssetPath(const char* fileName) {
    if (assetRoot.empty() || fileName[0] == '/') return fileName;
    return assetRoot + fileName;
}
