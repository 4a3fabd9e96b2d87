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
#include "store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>  // EOF
#include <cstring>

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

// The whole file, or false when it cannot be opened or read.
static bool ReadWholeFile(const char* path, std::string& content) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    content.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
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

// The rename is only durable once the folder itself is synced. Some file systems refuse to
// sync a folder; the file's own data is synced already, so that is not a failure.
static void SyncFolder() {
    const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Replaces the file at path by exactly these bytes, all or nothing: on any failure the old
// file is left as it was and the result is false.
static bool ReplaceFile(const std::string& path, const std::string& bytes) {
    const std::string temp = path + STORE_TEMP_SUFFIX;
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    SyncFolder();
    return true;
}

static void AppendLength(std::string& out, uint32_t length) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((length >> shift) & 0xFF));
}

static uint32_t ReadLength(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

static void AppendRecord(std::string& out, const std::string& key, const std::string& value) {
    out.push_back(static_cast<char>(MARK_RECORD));
    out += key;
    out.push_back(static_cast<char>(MARK_VALUE));
    AppendLength(out, static_cast<uint32_t>(value.size()));
    out += value;
}

// The bytes gathered since the last record mark, kept only as far as they could still equal
// the key: a long run of 7-bit bytes in a damaged file costs no memory.
struct KeyAccumulator {
    std::string bytes;
    bool tooLong = false;

    void Add(char c, size_t keySize) {
        if (bytes.size() < keySize)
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

// The store file read front to back through a buffer of its own: one opening and, for a file
// of a few hundred bytes, one read.
struct StoreReader {
    int fd = -1;
    unsigned char buffer[16384];
    size_t at = 0;
    size_t end = 0;

    ~StoreReader() { Close(); }
    void Close() {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    bool Fill() {
        if (fd < 0) return false;
        ssize_t n;
        do n = read(fd, buffer, sizeof buffer);
        while (n < 0 && errno == EINTR);
        at = 0;
        end = n > 0 ? static_cast<size_t>(n) : 0;
        if (end == 0) Close();
        return end > 0;
    }
    int Next() {
        if (at == end && !Fill()) return EOF;
        return buffer[at++];
    }
    // Up to n more bytes onto out; fewer at the end of the file.
    void Append(std::string& out, size_t n) {
        while (n > 0 && (at < end || Fill())) {
            const size_t take = std::min(n, end - at);
            out.append(reinterpret_cast<const char*>(buffer + at), take);
            at += take;
            n -= take;
        }
    }
    // False when there is no file or it does not begin with the magic.
    bool OpenPastMagic() {
        Close();
        at = end = 0;
        fd = open(STORE_FILE_NAME, O_RDONLY | O_CLOEXEC);
        std::string head;
        Append(head, MAGIC_SIZE);
        return head.size() == MAGIC_SIZE && head.compare(0, MAGIC_SIZE, STORE_MAGIC) == 0;
    }
};

// ---------------------------------------------------------------------------------------------
// The three operations
// ---------------------------------------------------------------------------------------------

bool StoreEnsureFile() {
    // 1. Open the file for reading.
    const int fd = open(STORE_FILE_NAME, O_RDONLY | O_CLOEXEC);
    const std::string magic(STORE_MAGIC, MAGIC_SIZE);

    // 3. No file: a new one holding only the magic. One that is there but cannot be read
    // cannot be kept either, so it is left alone.
    if (fd < 0) return errno == ENOENT && ReplaceFile(STORE_FILE_NAME, magic);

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
    if (!ReadWholeFile(STORE_FILE_NAME, old)) return false;
    if (!old.empty() && !ReplaceFile(std::string(STORE_FILE_NAME) + STORE_BACKUP_SUFFIX, old)) return false;
    return ReplaceFile(STORE_FILE_NAME, magic);
}

std::string StoreGet(std::string key, std::string defaultValue) {
    // 1.-3. Make sure the file is a store, open it just past the magic. A load reads many keys,
    // so the usual case, a store that is there, costs one opening.
    StoreReader file;
    if (!file.OpenPastMagic() && (!StoreEnsureFile() || !file.OpenPastMagic())) return defaultValue;

    // 4. Scan for the first 0xFE that ends the key. Length fields and values are not skipped:
    // their bytes pass through the same rules.
    KeyAccumulator accumulator;
    bool found = false;
    for (int c; !found && (c = file.Next()) != EOF;) {
        if (c < 0x80)
            accumulator.Add(static_cast<char>(c), key.size());
        else if (c == MARK_RECORD)
            accumulator.Clear();
        else if (c == MARK_VALUE && accumulator.Equals(key))
            found = true;
        else if (c == MARK_VALUE)
            accumulator.Clear();
        else if (c == MARK_END)
            break;
    }
    if (!found) return defaultValue;

    // 5. The length; missing bytes count as zero.
    unsigned char lengthBytes[LENGTH_SIZE] = {0, 0, 0, 0};
    for (unsigned char& byte : lengthBytes) {
        const int c = file.Next();
        if (c == EOF) break;
        byte = static_cast<unsigned char>(c);
    }
    const uint32_t length = ReadLength(lengthBytes);
    if (length == 0) return defaultValue;

    // 6. The value; bytes missing at the end of the file stay zero, up to a bound.
    std::string value;
    file.Append(value, length);
    if (value.size() < length && length > MAX_PADDED_VALUE_BYTES) return defaultValue;
    value.resize(length, '\0');
    return value;
}

bool StoreSet(std::string key, std::string value) {
    // 1.-3. Make sure the file is a store, read all of it. A value too long for the length
    // field could only be written wrongly, so it is not written at all.
    if (value.size() > UINT32_MAX) return false;
    if (!StoreEnsureFile()) return false;
    std::string content;
    if (!ReadWholeFile(STORE_FILE_NAME, content)) return false;
    const size_t size = content.size();
    const auto byteAt = [&content](size_t at) { return static_cast<unsigned char>(content[at]); };

    // 4. The output starts with the magic.
    std::string output(STORE_MAGIC, MAGIC_SIZE);
    output.reserve(size + key.size() + value.size() + 8);

    // 5. Copy record by record, replacing the first record of the key in place.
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
            const uint64_t oldLength = ReadLength(reinterpret_cast<const unsigned char*>(content.data() + i));
            i = static_cast<size_t>(std::min<uint64_t>(size, i + LENGTH_SIZE + oldLength));
            output.push_back(static_cast<char>(MARK_VALUE));
            AppendLength(output, static_cast<uint32_t>(value.size()));
            output += value;
            found = true;
            accumulator.Clear();
        } else if (b == MARK_VALUE) {
            // Another record: copied unchanged, or dropped from its 0xFE on when cut short.
            if (i + LENGTH_SIZE > size) break;
            const uint64_t length = ReadLength(reinterpret_cast<const unsigned char*>(content.data() + i));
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

    // 6. A new key goes at the end of the data: before an end mark, where readers still find it.
    if (!found) {
        std::string record;
        AppendRecord(record, key, value);
        output.insert(endMarkAt == std::string::npos ? output.size() : endMarkAt, record);
    }

    // 7.-8. All or nothing.
    return ReplaceFile(STORE_FILE_NAME, output);
}
