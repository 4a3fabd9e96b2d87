// A save killed at any moment: a child process saves in rounds and is killed with SIGKILL,
// many times over. Key by key, every key must hold the value of the round before or that of the
// current one; record by record, the file must hold one whole saved record, never a mix of two.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include "shell/game_state.h"
#include "store/save_game.h"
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

// ---------------------------------------------------------------------------------------------
// Whole records
// ---------------------------------------------------------------------------------------------

// How a child saving records is killed: after a random time, right after the n-th rename of its
// file, or right after the n-th system call it makes (any step of a save: the temporary file
// opened, written, synced, closed, renamed, the folder synced).
enum KillMoment { AFTER_RANDOM_TIME, AFTER_RENAME, AFTER_SYSTEM_CALL };

const struct {
    KillMoment moment;
    const char* name;
    int kills;
    int mostSteps;  // the largest n: renames or system calls
} KILL_PLANS[] = {
    {AFTER_RANDOM_TIME, "after a random time", 120, 0},
    {AFTER_RENAME, "right after a rename", 60, 3},
    {AFTER_SYSTEM_CALL, "right after a system call", 60, 40},
};

// The record saved in round t: every field follows from t, so a record mixed from two saves
// never looks like one. Each round is a payment (debt and cash change together), and the lists'
// lengths change, so records are added, replaced and move in the file.
PlayerState RecordOfRound(int t) {
    PlayerState record;
    record.sawWarning = true;
    record.health = t;
    record.debt = 100000 - 250 * (t % 400);
    record.cash = 250 * ((t + 1) % 400);
    record.currentLocation = (t % 2) ? HOME : CASINO;
    for (int i = 0; i < t % 4; ++i) record.inventory.push_back(t * 10 + i);
    for (int i = 0; i < t % 3; ++i) record.locations.push_back({t % 2 == 0, i % 2 == 0, t + i});
    record.fullscreen = t % 5 == 0;
    return record;
}

[[noreturn]] void SaveRoundsForever(int firstRound) {
    alarm(CHILD_LIFETIME_SECONDS);
    for (int t = firstRound;; ++t) {
        player = RecordOfRound(t);
        SaveGame();
    }
}

bool IsRename(uint64_t call) {
    return
#ifdef SYS_rename
        call == SYS_rename ||
#endif
        call == SYS_renameat || call == SYS_renameat2;
}

// Runs the traced child system call by system call until it has made `steps` renames (or system
// calls), then kills it there. False when it could not be traced.
bool KillAfter(pid_t child, KillMoment moment, int steps) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return false;
    if (ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0)
        return false;
    uint64_t call = 0;
    int signal = 0;
    for (int done = 0; done < steps;) {
        if (ptrace(PTRACE_SYSCALL, child, nullptr, signal) != 0) return false;
        if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return false;
        signal = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);  // a signal of its own: delivered as usual
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0) return false;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) call = info.entry.nr;
        if (info.op == PTRACE_SYSCALL_INFO_EXIT && (moment == AFTER_SYSTEM_CALL || IsRename(call))) ++done;
    }
    return kill(child, SIGKILL) == 0;
}

}  // namespace

using StoreCrashTest = GameTest;

TEST_F(StoreCrashTest, ASaveKilledAtAnyMomentLeavesTheWholeOldRecordOrTheWholeNewOne) {
    std::random_device seeder;
    const unsigned seed = seeder();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);

    player = RecordOfRound(0);
    ASSERT_TRUE(SaveGame());
    int lastRound = 0;
    int kills = 0;
    int killedMidRewrite = 0;
    for (const auto& plan : KILL_PLANS) {
        SCOPED_TRACE(plan.name);
        for (int k = 0; k < plan.kills; ++k) {
            const int firstRound = lastRound + 1;
            const int steps =
                plan.mostSteps > 0 ? std::uniform_int_distribution<int>(1, plan.mostSteps)(random) : 0;
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (plan.moment != AFTER_RANDOM_TIME) {
                    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
                    raise(SIGSTOP);
                }
                SaveRoundsForever(firstRound);
            }
            if (plan.moment == AFTER_RANDOM_TIME) {
                std::this_thread::sleep_for(std::chrono::microseconds(
                    std::uniform_int_distribution<int>(0, MAX_DELAY_MICROSECONDS)(random)));
                ASSERT_EQ(::kill(child, SIGKILL), 0);
            } else {
                ASSERT_TRUE(KillAfter(child, plan.moment, steps)) << "the child could not be traced";
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself";
            ++kills;
            if (FileExists("savegame.vlm.tmp")) ++killedMidRewrite;

            // A whole store, and in it one whole record of a round no older than the last seen.
            std::vector<std::pair<std::string, std::string>> records;
            ASSERT_TRUE(ParseStrictly(ReadFile("savegame.vlm"), records))
                << "after kill " << k << " no store";
            ASSERT_TRUE(LoadGame());
            const int round = player.health;
            ASSERT_GE(round, lastRound) << "a kill took the save back";
            if (plan.moment == AFTER_RENAME) {
                ASSERT_EQ(round, firstRound + steps - 1) << "a renamed save is missing";
            }
            const PlayerState expected = RecordOfRound(round);
            ASSERT_EQ(player.debt, expected.debt) << "after kill " << k << ", round " << round;
            ASSERT_EQ(player.cash, expected.cash) << "after kill " << k << ", round " << round;
            ASSERT_EQ(player.sawWarning, expected.sawWarning);
            ASSERT_EQ(player.currentLocation, expected.currentLocation);
            ASSERT_EQ(player.inventory, expected.inventory);
            ASSERT_EQ(player.locations.size(), expected.locations.size());
            for (size_t i = 0; i < expected.locations.size(); ++i) {
                ASSERT_EQ(player.locations[i].v, expected.locations[i].v);
                ASSERT_EQ(player.locations[i].l, expected.locations[i].l);
                ASSERT_EQ(player.locations[i].t, expected.locations[i].t);
            }
            ASSERT_EQ(player.fullscreen, expected.fullscreen);
            lastRound = round;
        }
    }

    std::cout << "[ figures  ] " << kills << " kills of whole-record saves:";
    for (const auto& plan : KILL_PLANS) std::cout << " " << plan.kills << " " << plan.name << ";";
    std::cout << " " << killedMidRewrite << " in the middle of a file rewrite; " << lastRound
              << " rounds saved\n";
    RecordProperty("recordKills", kills);
    EXPECT_GT(killedMidRewrite, 0) << "no kill landed inside a save: the test proved nothing";
}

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
