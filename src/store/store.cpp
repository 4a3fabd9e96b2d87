// Vellum, the game's own single-file key-value store.
//
// The file is the magic "VLM_" followed by records: 0xFF, the key, 0xFE, the value's length
// (4 bytes, little-endian) and the value. Nothing is kept in memory between calls.
//
// A save must survive a crash, a kill or a full disk at any moment, so the file is never
// emptied and written in place: every rewrite goes to a temporary file beside it, which is
// synced and then renamed over the old one. Either the old file or the new one is there,
// never half of one. A file that is not a store is kept as "savegame.vlm.bak" before it is
// replaced by an empty store, so a player can still get it back by hand.
//
// A whole record is written in one rewrite (StoreSetMany): its keys land together or not at
// all, and a save costs one sync of the file and one of the folder however many keys it has.
#include "store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

// ---------------------------------------------------------------------------------------------
// The file calls that differ between systems
// ---------------------------------------------------------------------------------------------

#ifdef _WIN32
// Windows: files are opened in binary mode, a rename does not replace a file (so the temporary
// file is moved over the old one, written through), and folders cannot be synced.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

static const int OPEN_FLAGS = O_BINARY | O_NOINHERIT;
static const int NEW_FILE_MODE = _S_IREAD | _S_IWRITE;
// Windows has no FIFOs to wait on, and its links need an administrator to make.
static const int OPEN_TO_READ_FLAGS = O_RDONLY | OPEN_FLAGS;
// Without links there is nothing to follow; the read-only flag is all the mode a file has, and
// a read-only file is never replaced, so a new file keeps the mode it was made with.
static const int NO_FOLLOW_FLAG = 0;
static bool KeepMode(int, int) { return true; }
static bool IsLink(const char*) { return false; }
static std::string ThroughLinks(const std::string& path) { return path; }

static bool SyncFile(int fd) { return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != 0; }

static std::wstring WidePath(const std::string& path) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), size);
    wide.pop_back();  // the terminator counted in size
    return wide;
}

static bool MoveOver(const std::string& from, const std::string& to) {
    return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

static void SyncFolder(const std::string&) {}
#else
#include <unistd.h>

static const int OPEN_FLAGS = O_CLOEXEC;
static const int NEW_FILE_MODE = 0666;
// Opening a FIFO to read it would wait for a writer for ever; without waiting it opens at once,
// and is then found to be no regular file. For a regular file the flag changes nothing.
static const int OPEN_TO_READ_FLAGS = O_RDONLY | O_NONBLOCK | OPEN_FLAGS;

static bool IsLink(const char* path) {
    struct stat status {};
    return lstat(path, &status) == 0 && S_ISLNK(status.st_mode);
}

// A save kept elsewhere through a symbolic link (a synced folder, say) is written where the link
// points, so the link stays and the file it names gets the new bytes. Empty when the link
// points nowhere that can be resolved.
static std::string ThroughLinks(const std::string& path) {
    if (!IsLink(path.c_str())) return path;
    char* target = realpath(path.c_str(), nullptr);
    if (target == nullptr) return std::string();
    std::string resolved = target;
    free(target);
    return resolved;
}

static bool SyncFile(int fd) { return fsync(fd) == 0; }

static const int NO_FOLLOW_FLAG = O_NOFOLLOW;

static bool KeepMode(int fd, int mode) { return fchmod(fd, static_cast<mode_t>(mode)) == 0; }

static bool MoveOver(const std::string& from, const std::string& to) {
    return rename(from.c_str(), to.c_str()) == 0;
}

// The rename is only durable once the folder holding the file is synced. Some file systems
// refuse to sync a folder; the file's own data is synced already, so that is not a failure.
static void SyncFolder(const std::string& file) {
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}
#endif

static const char* const STORE_TEMP_SUFFIX = ".tmp";
static const char* const STORE_BACKUP_SUFFIX = ".bak";
static const size_t MAGIC_SIZE = 4;
static const size_t LENGTH_SIZE = 4;

// A damaged length field may announce up to 4 GiB past the end of the file. Up to this much
// is honoured with zero bytes; a longer value that the file does not hold reads as missing.
static const uint32_t MAX_PADDED_VALUE_BYTES = 1u << 20;

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

// The file opened for reading, or -1. Only a regular file can be a store: a folder, a FIFO or
// a device in its place is there but cannot be read, and so is a link that points nowhere.
// missing tells whether nothing at all is there.
static int OpenToRead(const char* path, bool& missing) {
    missing = false;
    const int fd = open(path, OPEN_TO_READ_FLAGS);
    if (fd < 0) {
        missing = errno == ENOENT && !IsLink(path);
        return -1;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

// The whole file, or false when it cannot be opened or read. Read straight into the string,
// sized from the file's length, so a large file is copied only once.
static bool ReadWholeFile(const char* path, std::string& content) {
    bool missing = false;
    const int fd = OpenToRead(path, missing);
    if (fd < 0) return false;
    struct stat status {};
    const bool sized = fstat(fd, &status) == 0 && status.st_size > 0;
    content.assign(sized ? static_cast<size_t>(status.st_size) + 1 : 4096, '\0');
    size_t used = 0;
    for (;;) {
        if (used == content.size()) content.resize(2 * content.size());
        const ssize_t n = read(fd, content.data() + used, content.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    close(fd);
    content.resize(used);
    return true;
}

static bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The mode a new file takes in place of the one at path, so a save the player made private
// stays private. False when that file is read-only to its owner: the player protected it, and
// it is never replaced. A file not there yet leaves mode at the usual mode for new files.
static bool ModeToKeep(const std::string& path, int& mode) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return true;
    mode = static_cast<int>(status.st_mode & 07777);
    return (status.st_mode & S_IWUSR) != 0;
}

// Opens the temporary file beside a file to be replaced, always as a new file of the game's
// own: a stale one left by a crash is removed first, and whatever stands there then (a link
// planted there, a FIFO, a folder) is neither followed, opened nor written through.
static int OpenNewTemp(const std::string& temp) {
    unlink(temp.c_str());
    return open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | NO_FOLLOW_FLAG | OPEN_FLAGS, NEW_FILE_MODE);
}

// Replaces the file at path (or, through a link, the file it points to) by exactly these bytes,
// all or nothing: on any failure the old file is left as it was and the result is false. The
// new file keeps the old one's mode.
static bool ReplaceFile(const std::string& name, const std::string& bytes) {
    const std::string path = ThroughLinks(name);
    if (path.empty()) return false;
    int mode = -1;
    if (!ModeToKeep(path, mode)) return false;
    const std::string temp = path + STORE_TEMP_SUFFIX;
    const int fd = OpenNewTemp(temp);
    if (fd < 0) return false;
    bool ok = (mode < 0 || KeepMode(fd, mode)) && WriteAll(fd, bytes) && SyncFile(fd);
    ok = (close(fd) == 0) && ok;
    if (ok) ok = MoveOver(temp, path);
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    SyncFolder(path);
    return true;
}

static bool HasMagic(const std::string& content) {
    return content.size() >= MAGIC_SIZE && content.compare(0, MAGIC_SIZE, STORE_MAGIC) == 0;
}

// The whole store file, made into a store first when it is none. False when there is no store
// that can be read.
static bool ReadStore(std::string& content, const char* fileName) {
    if (storeFolderMissing) return false;
    if (ReadWholeFile(fileName, content) && HasMagic(content)) return true;
    return StoreEnsureFile(fileName) && ReadWholeFile(fileName, content) && HasMagic(content);
}

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

static void AppendLength(std::string& out, uint32_t length) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((length >> shift) & 0xFF));
}

static uint32_t ReadLength(const std::string& content, size_t at) {
    const auto byte = [&content, at](size_t k) {
        return static_cast<uint32_t>(static_cast<unsigned char>(content[at + k]));
    };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

static void AppendValue(std::string& out, const std::string& value) {
    out.push_back(static_cast<char>(MARK_VALUE));
    AppendLength(out, static_cast<uint32_t>(value.size()));
    out += value;
}

// The bytes gathered since the last record mark, kept only as far as they could still equal
// a key of at most `longest` bytes: a long run of 7-bit bytes in a damaged file costs no memory.
struct KeyAccumulator {
    std::string bytes;
    bool tooLong = false;

    void Add(char c, size_t longest) {
        if (bytes.size() < longest)
            bytes.push_back(c);
        else
            tooLong = true;
    }
    void Clear() {
        bytes.clear();
        tooLong = false;
    }
    bool Equals(const std::string& key) const { return !tooLong && bytes == key; }
};

// ---------------------------------------------------------------------------------------------
// Reading: where each key's value stands
// ---------------------------------------------------------------------------------------------

// The value that follows a key's value mark, as the file holds it: its length (missing bytes
// count as zero), then its bytes, those missing at the end of the file zero, up to a bound.
// Empty when it reads as the default. Nothing is copied, so a file that announces many long
// values costs no more than the file itself.
static StoreValue ValueViewAt(const std::string& content, size_t at) {
    std::string lengthBytes(LENGTH_SIZE, '\0');
    for (size_t k = 0; k < LENGTH_SIZE && at + k < content.size(); ++k) lengthBytes[k] = content[at + k];
    const uint32_t length = ReadLength(lengthBytes, 0);
    if (length == 0) return {};
    const size_t from = std::min(content.size(), at + LENGTH_SIZE);
    const std::string_view bytes = std::string_view(content).substr(from, length);
    if (bytes.size() < length && length > MAX_PADDED_VALUE_BYTES) return {};
    return {bytes, length - bytes.size()};
}

// The same value as a string of its own, or the default when it reads as one.
static std::string ValueAt(const std::string& content, size_t at, const std::string& defaultValue) {
    const StoreValue view = ValueViewAt(content, at);
    if (view.bytes.empty() && view.zeros == 0) return defaultValue;
    std::string value(view.bytes);
    value.resize(view.bytes.size() + view.zeros, '\0');
    return value;
}

// Reads the file as a reader looking for one key would, for every key of up to `longest` bytes
// at once: byte by byte from past the magic, length fields and values not skipped, a key found
// at the first 0xFE that ends it, every search ended by 0xFD. Calls use(key, where its value
// begins) at each key found, in the file's order.
template <typename Use>
static void ScanKeys(const std::string& content, size_t longest, Use use) {
    KeyAccumulator accumulator;
    for (size_t i = MAGIC_SIZE; i < content.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(content[i]);
        if (c < 0x80) {
            accumulator.Add(static_cast<char>(c), longest);
        } else if (c == MARK_RECORD) {
            accumulator.Clear();
        } else if (c == MARK_VALUE) {
            if (!accumulator.tooLong) use(std::string_view(accumulator.bytes), i + 1);
            accumulator.Clear();
        } else if (c == MARK_END) {
            break;
        }
        // 0x80 to 0xFC belong to no key and are skipped.
    }
}

// Gives, for each pair, where its key's value begins (npos when the key is not there): the
// first place the scan finds it.
static std::vector<size_t> FindValues(const std::string& content, const StorePairs& pairs) {
    std::unordered_map<std::string_view, size_t> slotOfKey;  // one slot per key, however often asked
    slotOfKey.reserve(pairs.size());
    std::vector<size_t> slotOfPair(pairs.size());
    size_t longest = 0;
    for (size_t p = 0; p < pairs.size(); ++p) {
        slotOfPair[p] = slotOfKey.emplace(pairs[p].first, slotOfKey.size()).first->second;
        longest = std::max(longest, pairs[p].first.size());
    }
    std::vector<size_t> foundAt(slotOfKey.size(), std::string::npos);

    ScanKeys(content, longest, [&](std::string_view key, size_t valueAt) {
        const auto slot = slotOfKey.find(key);
        if (slot != slotOfKey.end() && foundAt[slot->second] == std::string::npos)
            foundAt[slot->second] = valueAt;
    });

    for (size_t& slot : slotOfPair) slot = foundAt[slot];
    return slotOfPair;
}

// ---------------------------------------------------------------------------------------------
// Writing: one key into any file, then more keys into the clean image that gives
// ---------------------------------------------------------------------------------------------

// The file as a StoreSet of this key leaves it: records copied one by one, the first record of
// the key replaced in place or a new one added at the end, stray bytes dropped, a record cut
// short at the end dropped from its value mark on, nothing kept after an end mark.
static std::string WithKeySet(const std::string& content, const std::string& key, const std::string& value) {
    const size_t size = content.size();
    const auto byteAt = [&content](size_t at) { return static_cast<unsigned char>(content[at]); };

    // The output starts with the magic.
    std::string output(STORE_MAGIC, MAGIC_SIZE);
    output.reserve(size + key.size() + value.size() + 8);

    // Copy record by record, replacing the first record of the key in place.
    KeyAccumulator accumulator;
    bool found = false;
    size_t endMarkAt = std::string::npos;  // where the copied end mark stands in the output
    size_t i = MAGIC_SIZE;
    while (i < size) {
        const unsigned char b = byteAt(i++);
        if (b < 0x80) {
            accumulator.Add(static_cast<char>(b), key.size());
            output.push_back(static_cast<char>(b));
        } else if (b == MARK_RECORD) {
            accumulator.Clear();
            output.push_back(static_cast<char>(b));
        } else if (b == MARK_VALUE && !found && accumulator.Equals(key)) {
            // The key's record cut short in its length: it is dropped from its 0xFE on.
            if (i + LENGTH_SIZE > size) break;
            const uint64_t oldLength = ReadLength(content, i);
            i = static_cast<size_t>(std::min<uint64_t>(size, i + LENGTH_SIZE + oldLength));
            AppendValue(output, value);
            found = true;
            accumulator.Clear();
        } else if (b == MARK_VALUE) {
            // Another record: copied unchanged, or dropped from its 0xFE on when cut short.
            if (i + LENGTH_SIZE > size) break;
            const uint64_t length = ReadLength(content, i);
            if (i + LENGTH_SIZE + length > size) break;
            output.push_back(static_cast<char>(MARK_VALUE));
            output.append(content, i, LENGTH_SIZE + length);
            i += LENGTH_SIZE + length;
            accumulator.Clear();
        } else if (b == MARK_END) {
            endMarkAt = output.size();
            output.push_back(static_cast<char>(b));
            break;
        }
        // 0x80 to 0xFC outside a value belong to no key and are dropped.
    }

    // A new key goes at the end of the data: before an end mark, where readers still find it.
    if (!found) {
        std::string record(1, static_cast<char>(MARK_RECORD));
        record += key;
        AppendValue(record, value);
        output.insert(endMarkAt == std::string::npos ? output.size() : endMarkAt, record);
    }
    return output;
}

// One record of a clean image: the bytes before its value mark (its 0xFF and key, after any
// 7-bit bytes left over from a record cut short) and its value.
struct ImageRecord {
    std::string head;
    std::string value;
};

// The key a reader sees at a record's value mark: the 7-bit bytes after the head's last 0xFF.
static std::string_view KeyOf(const std::string& head) {
    const size_t mark = head.rfind(static_cast<char>(MARK_RECORD));
    return std::string_view(head).substr(mark == std::string::npos ? 0 : mark + 1);
}

// Sets the keys of pairs[1..] into an image that WithKeySet made. Such an image holds only whole
// records, 7-bit bytes and 0xFF outside values, and at most an end mark as its last byte, so
// a set never changes where the records stand or which key each one has: the keys are looked up
// once, and the result is byte for byte what as many WithKeySet passes would give.
static std::string WithMoreKeysSet(const std::string& image, const StorePairs& pairs) {
    std::vector<ImageRecord> records;
    size_t i = MAGIC_SIZE;
    size_t from = MAGIC_SIZE;
    while (i < image.size() && static_cast<unsigned char>(image[i]) != MARK_END) {
        if (static_cast<unsigned char>(image[i]) != MARK_VALUE) {
            ++i;
            continue;
        }
        const size_t length = ReadLength(image, i + 1);
        records.push_back({image.substr(from, i - from), image.substr(i + 1 + LENGTH_SIZE, length)});
        i += 1 + LENGTH_SIZE + length;
        from = i;
    }
    const std::string leftOver = image.substr(from, i - from);  // key bytes of a record cut short
    const bool endMark = i < image.size();

    // The first record of each key is the one a set replaces. The keys are looked up in the
    // records' own heads, so the records must not move from here on.
    const size_t oldRecords = records.size();
    records.reserve(oldRecords + pairs.size());
    std::unordered_map<std::string_view, size_t> recordOfKey;
    recordOfKey.reserve(oldRecords + pairs.size());
    for (size_t r = 0; r < oldRecords; ++r) recordOfKey.emplace(KeyOf(records[r].head), r);
    for (size_t p = 1; p < pairs.size(); ++p) {
        const auto& [key, value] = pairs[p];
        const auto found = recordOfKey.find(key);
        if (found != recordOfKey.end()) {
            records[found->second].value = value;
        } else {
            recordOfKey.emplace(key, records.size());
            records.push_back({std::string(1, static_cast<char>(MARK_RECORD)) + key, value});
        }
    }

    std::string output(STORE_MAGIC, MAGIC_SIZE);
    output.reserve(image.size() + 64);
    for (size_t r = 0; r < records.size(); ++r) {
        if (r == oldRecords) output += leftOver;
        output += records[r].head;
        AppendValue(output, records[r].value);
    }
    if (records.size() == oldRecords) output += leftOver;
    if (endMark) output.push_back(static_cast<char>(MARK_END));
    return output;
}

// ---------------------------------------------------------------------------------------------
// The operations
// ---------------------------------------------------------------------------------------------

bool storeFolderMissing = false;

bool StoreEnsureFile(const char* fileName) {
    if (storeFolderMissing) return false;

    // 1. Open the file for reading.
    bool missing = false;
    const int fd = OpenToRead(fileName, missing);
    const std::string magic(STORE_MAGIC, MAGIC_SIZE);

    // 3. No file: a new one holding only the magic. One that is there but cannot be read
    // cannot be kept either, so it is left alone.
    if (fd < 0) return missing && ReplaceFile(fileName, magic);

    // 2. Compare the first 4 bytes (missing ones count as zero) with the magic.
    char head[MAGIC_SIZE] = {0, 0, 0, 0};
    size_t got = 0;
    while (got < MAGIC_SIZE) {
        const ssize_t n = read(fd, head + got, MAGIC_SIZE - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (std::memcmp(head, STORE_MAGIC, MAGIC_SIZE) == 0) return true;

    // Not a store: keep what it held beside it before it becomes an empty store. If the copy
    // cannot be made, the file stays untouched and nothing reads or writes it as a store.
    std::string old;
    if (!ReadWholeFile(fileName, old)) return false;
    if (!old.empty() && !ReplaceFile(std::string(fileName) + STORE_BACKUP_SUFFIX, old)) return false;
    return ReplaceFile(fileName, magic);
}

bool StoreGetMany(StorePairs& keysAndDefaults, const char* fileName) {
    std::string content;
    if (!ReadStore(content, fileName)) return false;
    const std::vector<size_t> valueAt = FindValues(content, keysAndDefaults);
    for (size_t p = 0; p < keysAndDefaults.size(); ++p) {
        std::string& value = keysAndDefaults[p].second;
        if (valueAt[p] != std::string::npos) value = ValueAt(content, valueAt[p], value);
    }
    return true;
}

bool StoreReadEach(size_t longestKey, const std::function<void(std::string_view, const StoreValue&)>& use) {
    std::string content;
    if (!ReadStore(content, STORE_FILE_NAME)) return false;
    ScanKeys(content, longestKey,
             [&](std::string_view key, size_t valueAt) { use(key, ValueViewAt(content, valueAt)); });
    return true;
}

bool StoreFileThere(const char* fileName) {
    if (storeFolderMissing) return false;
    bool missing = false;
    const int fd = OpenToRead(fileName, missing);
    if (fd >= 0) close(fd);
    return !missing;
}

bool StoreFileUnreadable() {
    if (storeFolderMissing) return false;
    bool missing = false;
    const int fd = OpenToRead(STORE_FILE_NAME, missing);
    if (fd < 0) return !missing;
    close(fd);
    std::string content;
    return !ReadWholeFile(STORE_FILE_NAME, content);
}

std::string StoreGet(std::string key, std::string defaultValue, const char* fileName) {
    StorePairs pair{{std::move(key), std::move(defaultValue)}};
    StoreGetMany(pair, fileName);
    return std::move(pair[0].second);
}

bool StoreSetMany(const StorePairs& keysAndValues, const char* fileName) {
    // A value too long for the length field could only be written wrongly, so none is written.
    if (keysAndValues.empty()) return true;
    for (const auto& [key, value] : keysAndValues)
        if (value.size() > UINT32_MAX) return false;
    std::string content;
    if (!ReadStore(content, fileName)) return false;

    // The first key cleans the file up as a single set would; the rest go into the clean image.
    const auto& [firstKey, firstValue] = keysAndValues.front();
    std::string output = WithKeySet(content, firstKey, firstValue);
    if (keysAndValues.size() > 1) output = WithMoreKeysSet(output, keysAndValues);

    // All or nothing.
    return ReplaceFile(fileName, output);
}

bool StoreSet(std::string key, std::string value, const char* fileName) {
    return StoreSetMany({{std::move(key), std::move(value)}}, fileName);
}
