// Every kind of save, cut by a power loss at each of its steps: afterwards the file reads back as
// it was before the save or as the save left it, and a save that completed is never lost.
#include <functional>
#include <iostream>

#include <gtest/gtest.h>

#include "engine/platform/PowerLossFileOps.h"
#include "engine/platform/UserDefault.h"
#include "game/data/DataTestSupport.h"
#include "game/data/HeroConfigData.h"
#include "game/data/SettingData.h"

namespace {

// A new HeroConfigData has nothing in memory from the save under test, so the coins can only come
// from the folder or the defaults. Two cases also use this read as their save, because readData
// writes when it restores a backup or creates the first file.
int coinsOnDisk() {
    HeroConfigData d;
    d.readData();
    return d.coinTotal;
}

void saveCoins(int coins) {
    HeroConfigData d;
    d.coinTotal = coins;
    d.writeData();
}

void saveMusic(int on) {
    SettingData s;
    s.musicEnabled = on;
    s.writeData();
}

int musicOnDisk() {
    SettingData s;
    s.readData();
    return s.musicEnabled;
}

// The reset drops the values held in memory, so the number comes from the stored file. The
// fallback -1 matches neither expected value, so a vanished key counts as a loss.
int drawsOnDisk() {
    eng::UserDefault::instance().reset();
    return eng::UserDefault::instance().getIntegerForKey("draws", -1);
}

struct SaveCase {
    const char* name;
    std::function<void(const ScopedDataDir&)> setUp;  // the files before the save
    std::function<void()> save;
    std::function<int()> readBack;  // what a fresh start reads
    int before, after;
};

// Two saves leave the newer value in the file and the older in its backup. That is why a damaged
// file after saves of 100 and 200 has 100 as its value before, not 200. With no file at all the
// value before is the default 3000.
const SaveCase kCases[] = {
    {"a profile over a profile and its backup", [](const ScopedDataDir&) { saveCoins(100), saveCoins(200); },
     [] { saveCoins(300); }, coinsOnDisk, 200, 300},
    {"the first profile", [](const ScopedDataDir&) {}, [] { saveCoins(300); }, coinsOnDisk, 3000, 300},
    {"a profile over a damaged one",
     [](const ScopedDataDir& dir) { saveCoins(100), saveCoins(200), dir.write("HeroConfig.xml", "<personalInfo coin"); },
     [] { saveCoins(300); }, coinsOnDisk, 100, 300},
    {"a profile put back from its backup",
     [](const ScopedDataDir& dir) { saveCoins(100), saveCoins(200), dir.write("HeroConfig.xml", "<personalInfo coin"); },
     [] { coinsOnDisk(); }, coinsOnDisk, 100, 100},
    {"the defaults at the first start", [](const ScopedDataDir&) {}, [] { coinsOnDisk(); }, coinsOnDisk, 3000, 3000},
    {"the sound switches", [](const ScopedDataDir&) { saveMusic(1), saveMusic(1); }, [] { saveMusic(0); }, musicOnDisk, 1, 0},
    {"the stored settings",
     [](const ScopedDataDir&) {
         eng::UserDefault::instance().setIntegerForKey("draws", 1);
         // No flush follows, so each set has to reach the file by itself for 2 to be the value
         // before.
         eng::UserDefault::instance().setIntegerForKey("draws", 2);
     },
     [] { eng::UserDefault::instance().setIntegerForKey("draws", 3); }, drawsOnDisk, 2, 3},
};

}  // namespace

// The first run of a case, with -1, lets the save finish and counts its file steps. The case is
// then rebuilt in a new folder for each failing step from 0 up to and including that count.
TEST(SaveDurability, APowerLossAtAnyStepLeavesTheFileBeforeOrAfterTheSave) {
    int losses = 0, lost = 0;
    for (const SaveCase& c : kCases) {
        // The folder as the case starts, the save run on it with the steps counted.
        const auto run = [&c](int failFrom, bool& completed) {
            ScopedDataDir dir;
            // The settings object outlives the folder, so values from the previous run must go
            // before setUp writes its own.
            eng::UserDefault::instance().reset();
            c.setUp(dir);
            // Reset again so that the save starts from the files, as in a new process, and not
            // from what setUp left in memory.
            eng::UserDefault::instance().reset();
            int steps = 0;
            {
                // The injector lives only in this block: the read back below must work with
                // ordinary file operations.
                eng::testing::PowerLossFileOps ops(dir.path(), failFrom);
                c.save();
                completed = !ops.failed();
                steps = ops.steps();
                ops.powerLoss();
            }
            return std::make_pair(steps, c.readBack());
        };
        bool completed = false;
        const int steps = run(-1, completed).first;
        // With no steps counted, the loop below would exercise no interrupted save and still pass.
        ASSERT_GT(steps, 0) << c.name;
        for (int failFrom = 0; failFrom <= steps; ++failFrom) {
            const int got = run(failFrom, completed).second;
            ++losses;
            // In the first case an interrupted save may read back 200 or 300, but a completed one
            // must give 300.
            const bool ok = completed ? got == c.after : (got == c.before || got == c.after);
            if (!ok) ++lost;
            EXPECT_TRUE(ok) << c.name << ": power lost at step " << failFrom << " of " << steps << " read back " << got
                            << " (before " << c.before << ", after " << c.after << ")";
        }
    }
    eng::UserDefault::instance().reset();
    std::cout << "power-loss injector: " << losses << " simulated losses over " << std::size(kCases)
              << " kinds of save, " << lost << " lost\n";
}
