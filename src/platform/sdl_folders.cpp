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
#ifdef _WIN32
// Only the file calls: Windows' drawing and window headers would clash with the platform's
// Rectangle and DrawText.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#define NOGDI
#define NOUSER
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <string>

#include "sdl_internal.h"

static const char* const PER_USER_FOLDER = "indebt";
// From the executable's folder to the package's data, as installed: bin and data both under
// one prefix (/usr/games and /usr/share/games/indebt).
static const char* const INSTALLED_DATA_FROM_EXECUTABLE = "../share/games/indebt/";
static const char* const INSTALLED_PREFIX = "/usr/";

static std::string assetRoot;  // put before relative asset names; empty: the working folder

#ifdef _WIN32
// Windows' own calls take UTF-16, where SDL's paths are UTF-8.
static std::wstring Wide(const std::string& path) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1) MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), length);
    return wide;
}

static bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The read-only flag says nothing of a folder's permissions on Windows, so a file is made there
// and removed again.
static bool IsWritable(const std::string& folder) {
    const std::wstring probe = Wide(folder + "indebt-write-check.tmp");
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

static bool EnterFolder(const std::string& path) { return SetCurrentDirectoryW(Wide(path).c_str()) != 0; }
#else
static bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

static bool IsWritable(const std::string& folder) { return access(folder.c_str(), W_OK) == 0; }

static bool EnterFolder(const std::string& path) { return chdir(path.c_str()) == 0; }
#endif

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
        if (!EnterFolder(executableFolder))
            std::fprintf(stderr, "warning: cannot enter %s\n", executableFolder.c_str());
        return;
    }

    assetRoot = IsFolder(executableFolder + "assets") ? executableFolder
                                                      : executableFolder + INSTALLED_DATA_FROM_EXECUTABLE;
    // Made on the first start. Without it the saves fail and the game says so, as with any
    // folder it cannot write.
    char* player = SDL_GetPrefPath("", PER_USER_FOLDER);
    if (player == nullptr || !EnterFolder(player))
        std::fprintf(stderr, "warning: cannot make the folder for saves and screenshots: %s\n",
                     player == nullptr ? SDL_GetError() : player);
    SDL_free(player);
}

std::string SdlAssetPath(const char* fileName) {
    if (assetRoot.empty() || fileName[0] == '/') return fileName;
    return assetRoot + fileName;
}
