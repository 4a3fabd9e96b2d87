// A save killed at any moment: a child process writes keys in rounds and is killed with
// SIGKILL at random moments, many times over. After every kill the file must be a whole store
// holding, for every key, either the value of the round before or that of the current one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include "store/store.h"
#include "test_support.h"

namespace {

const int KEY_COUNT = 8;
const int KILLS = 300;
const int MAX_DELAY_MICROSECONDS = 30000;
const unsigned CHILD_LIFETIME_SECONDS = 60;  // a child whose parent died does not linger

const char* const KEY_NAMES[KEY_COUNT] = {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7"};
std::string KeyName(int i) { return KEY_NAMES[i]; }

// The value of key i in round t; its length changes from round to round, so records move.
std::string RoundValue(int t, int i) { return std::to_string(t) + ":" + std::string((t * 7 + i) % 40, 'x'); }

// The round a value belongs to, or -1 when it is no value the child ever wrote.
int RoundOf(const std::string& value, int i) {
    const size_t colon = value.find(':');
    if (colon == std::string::npos || colon == 0) return -1;
    for (size_t k = 0; k < colon; ++k)
        if (value[k] < '0' || value[k] > '9') return -1;
    const int t = std::stoi(value.substr(0, colon));
    return value == RoundValue(t, i) ? t : -1;
}

// Writes round after round, going on from where the file stands.
[[noreturn]] void WriteRoundsForever(int firstRound, int firstKey) {
    alarm(CHILD_LIFETIME_SECONDS);
    for (int t = firstRound;; ++t, firstKey = 0)
        for (int i = firstKey; i < KEY_COUNT; ++i) StoreSet(KeyName(i), RoundValue(t, i));
}

// The records of a file written only by the store, strictly: magic, then whole records back to
// back, nothing else. False when the file is anything but that.
bool ParseStrictly(const std::string& data, std::vector<std::pair<std::string, std::string>>& records) {
    if (data.compare(0, 4, "VLM_") != 0) return false;
    size_t i = 4;
    while (i < data.size()) {
        if (static_cast<unsigned char>(data[i]) != 0xFF) return false;
        const size_t mark = data.find('\xFE', i + 1);
        if (mark == std::string::npos || mark + 5 > data.size()) return false;
        uint32_t n = 0;
        for (int b = 3; b >= 0; --b) n = n << 8 | static_cast<unsigned char>(data[mark + 1 + b]);
        if (mark + 5 + n > data.size()) return false;
        records.emplace_back(data.substr(i + 1, mark - i - 1), data.substr(mark + 5, n));
        i = mark + 5 + n;
    }
    return true;
}

}  // namespace

using StoreCrashTest = GameTest;

TEST_F(StoreCrashTest, ASaveKilledAtAnyMomentLeavesEachKeyOldOrNew) {
    std::random_device seeder;
    const unsigned seed = seeder();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, MAX_DELAY_MICROSECONDS);

    int round = 1;
    int nextKey = 0;
    int lastNewest = 0;
    int killedMidRound = 0;
    int killedMidRewrite = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteRoundsForever(round, nextKey);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself";
        if (FileExists("savegame.vlm.tmp")) ++killedMidRewrite;

        // A whole store, keys in the order of their first write.
        std::vector<std::pair<std::string, std::string>> records;
        const std::string data = ReadFile("savegame.vlm");
        if (data.empty()) continue;  // killed before the very first file existed
        ASSERT_TRUE(ParseStrictly(data, records)) << "after kill " << kill << " the file is no store";
        ASSERT_LE(records.size(), static_cast<size_t>(KEY_COUNT));
        if (records.empty()) continue;  // killed after the empty store was made

        // Each key holds the value of round T or T-1 (a key not yet written counts as round 0),
        // the keys of round T first: either the old or the new value of every key.
        std::vector<int> rounds(KEY_COUNT, 0);
        for (size_t i = 0; i < records.size(); ++i) {
            ASSERT_EQ(records[i].first, KeyName(static_cast<int>(i)));
            rounds[i] = RoundOf(records[i].second, static_cast<int>(i));
            ASSERT_GE(rounds[i], 1) << "key " << records[i].first << " holds \"" << records[i].second << "\"";
        }
        const int newest = rounds[0];
        ASSERT_GE(newest, lastNewest) << "a kill took a key back by a round";
        lastNewest = newest;
        int newKeys = 0;
        while (newKeys < KEY_COUNT && rounds[newKeys] == newest) ++newKeys;
        for (int i = newKeys; i < KEY_COUNT; ++i)
            ASSERT_EQ(rounds[i], newest - 1) << "after kill " << kill << ", key " << i;
        if (newKeys < KEY_COUNT) ++killedMidRound;
        round = newKeys < KEY_COUNT ? newest : newest + 1;
        nextKey = newKeys % KEY_COUNT;
    }

    std::cout << "[ figures  ] " << KILLS << " kills, " << killedMidRound << " in the middle of a save, "
              << killedMidRewrite << " in the middle of a file rewrite; " << round - 1 << " rounds written\n";
    RecordProperty("kills", KILLS);
    RecordProperty("killedMidRewrite", killedMidRewrite);
    EXPECT_GT(killedMidRound, 0) << "no kill landed between two keys: the test proved nothing";
}
