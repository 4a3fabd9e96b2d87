// The SDL layer's choice of the game's two folders: the one the player's files go into (the
// save, its .bak, the sound settings, the screenshots; the working folder from then on) and the
// one the assets are read from.
//
// A game run from a folder of its own (build/game, an unpacked Windows zip) keeps everything
// beside the executable, as it always has: that is the case when the executable's folder holds
// assets/, may be written, and is not under /usr. Any other game is an installed one: it reads
// the assets beside the executable or else where Debian's layout for games puts them
// (/usr/games/indebt reads /usr/share/games/indebt/assets), and keeps the player's files in a
// per-user folder: on Windows SDL's %APPDATA%\indebt; elsewhere $XDG_DATA_HOME/indebt as the XDG
// Base Directory rules have it (an empty or relative XDG_DATA_HOME counts as unset, and
// then ~/.local/share/indebt). An installed game that cannot have that folder saves nothing at
// all: anywhere else, such as the folder it was started from, no later start would look.
#ifdef _WIN32
// Only the file calls: Windows' drawing and window headers would clash with the platform's
// Rectangle and DrawText.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#define NOGDI
#define NOUSER
#include <windows.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sdl_internal.h"

static const char* const PER_USER_FOLDER = "indebt";
// From the executable's folder to the package's data, as installed: bin and data both under
// one prefix (/usr/games and /usr/share/games/indebt).
static const char* const INSTALLED_DATA_FROM_EXECUTABLE = "../share/games/indebt/";
static const char* const INSTALLED_PREFIX = "/usr/";

static std::string assetRoot;  // put before relative asset names; empty: the working folder
bool sdlPlayerFolderMissing = false;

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

// The installed game's folder for the player's files, made when missing and entered. False,
// with the folder it wanted and why it cannot have it, when there is none.
#ifdef _WIN32
static bool EnterPlayerFolder(std::string& wanted, std::string& why) {
    const char* appData = SDL_getenv("APPDATA");
    wanted = std::string(appData != nullptr ? appData : "%APPDATA%") + "\\" + PER_USER_FOLDER;
    char* folder = SDL_GetPrefPath("", PER_USER_FOLDER);
    if (folder == nullptr) {
        why = SDL_GetError();
        return false;
    }
    wanted = folder;
    SDL_free(folder);
    if (EnterFolder(wanted)) return true;
    why = "it cannot be entered";
    return false;
}
#else
static bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// HOME, or where the system's user database puts this user's home when HOME is not set, as a
// login shell would; empty when neither names a folder.
static std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return home;
    const passwd* user = getpwuid(getuid());
    if (user != nullptr && IsAbsolute(user->pw_dir)) return user->pw_dir;
    return std::string();
}

// Makes each missing folder of path from the one after `from` on, readable by the player
// alone; false, with the reason, at the first that cannot be made.
static bool MakeFolders(const std::string& path, size_t from, std::string& why) {
    for (size_t end = path.find('/', from + 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            why = part + " cannot be made: " + std::strerror(errno);
            return false;
        }
        if (end == std::string::npos) return true;
    }
}

static bool EnterPlayerFolder(std::string& wanted, std::string& why) {
    // $XDG_DATA_HOME/indebt, made with any folder above it that is missing.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    size_t madeFrom = 0;
    if (IsAbsolute(dataHome)) {
        wanted = std::string(dataHome) + "/" + PER_USER_FOLDER;
    } else {
        // ~/.local/share/indebt, made below a home folder that must be there already.
        const std::string home = HomeFolder();
        if (home.empty()) {
            wanted = std::string("~/.local/share/") + PER_USER_FOLDER;
            why = "HOME is not set and the system names no home folder for this user";
            return false;
        }
        wanted = home + "/.local/share/" + PER_USER_FOLDER;
        madeFrom = home.size();
        if (!IsFolder(home)) {
            why = "the home folder " + home + " is not there";
            return false;
        }
    }
    if (!MakeFolders(wanted, madeFrom, why)) return false;
    if (EnterFolder(wanted)) return true;
    why = std::string("it cannot be entered: ") + std::strerror(errno);
    return false;
}
#endif

bool UseGameFolders() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        std::fprintf(stderr, "warning: cannot tell the program's folder (%s); using the working folder\n",
                     SDL_GetError());
        return true;
    }
    const std::string executableFolder = base;
    SDL_free(base);

    if (IsPortable(executableFolder)) {
        if (!EnterFolder(executableFolder))
            std::fprintf(stderr, "warning: cannot enter %s\n", executableFolder.c_str());
        return true;
    }

    assetRoot = IsFolder(executableFolder + "assets") ? executableFolder
                                                      : executableFolder + INSTALLED_DATA_FROM_EXECUTABLE;
    std::string wanted;
    std::string why;
    if (EnterPlayerFolder(wanted, why)) return true;
    std::fprintf(stderr,
                 "warning: no folder for saves and screenshots: %s wanted, but %s; nothing will be saved\n",
                 wanted.c_str(), why.c_str());
    sdlPlayerFolderMissing = true;
    return false;
}

std::string SdlAssetPath(const char* fileName) {
    if (assetRoot.empty() || fileName[0] == '/') return fileName;
    return assetRoot + fileName;
}

// ---------------------------------------------------------------------------------------------
// One game per folder
// ---------------------------------------------------------------------------------------------

// Two games on one folder would each write their own record over the other's at every close.
// So the running game holds an advisory lock on this file in the folder of the player's files
// (the working folder by now). The system lets go of it when the process ends, however it ends,
// so a game that was killed never keeps the next one out.
static const char* const FOLDER_LOCK_FILE = "indebt.lock";

#if defined(__EMSCRIPTEN__)
bool HoldPlayerFolder() { return true; }  // a page holds its saves with the browser's own lock
#elif defined(_WIN32)
bool HoldPlayerFolder() {
    // Kept open, and locked, until the process ends.
    const HANDLE file = CreateFileW(Wide(FOLDER_LOCK_FILE).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return true;
    OVERLAPPED whole{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) return true;
    const bool heldElsewhere = GetLastError() == ERROR_LOCK_VIOLATION;
    CloseHandle(file);
    return !heldElsewhere;
}
#else
bool HoldPlayerFolder() {
    // Kept open, and locked, until the process ends.
    const int fd = open(FOLDER_LOCK_FILE, O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    const bool heldElsewhere = errno == EWOULDBLOCK;
    close(fd);
    return !heldElsewhere;
}
#endif
