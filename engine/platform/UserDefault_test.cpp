/*
 * Tests the settings store through its file: values are set through the store and read back from
 * disk as JSON, or a file is planted and then read through the store. The store is one object
 * shared by all these tests, so the fixture resets the engine around each test and points the
 * store at a folder of its own. Calling reset() within a test acts like a restart, since the next
 * access reads the file again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/ScratchDir.h"
#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace fs = std::filesystem;

namespace {

class PlatformUserDefault : public ::testing::Test {
protected:
    void SetUp() override {
        eng::resetEngineState();
        // A folder that does not exist yet, inside this test's own scratch folder.
        dir_ = scratch_ / "data";
        use(dir_);
    }
    void TearDown() override {
        eng::resetEngineState();
        fs::remove_all(dir_);
    }
    static void use(const fs::path& dir) {
        eng::FileUtils::instance().setWritablePath(dir.string());
        // The store still holds the values of the folder used before; without the reset it would
        // not look into the new one.
        eng::UserDefault::instance().reset();
    }
    fs::path file() const { return dir_ / eng::UserDefault::kFileName; }
    void put(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
    // The file's values; its checksum entry is checked to be there and left out.
    nlohmann::json onDisk() const {
        std::ifstream in(file());
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        EXPECT_TRUE(j.contains("checksum") && j["checksum"].is_string()) << j.dump();
        j.erase("checksum");
        return j;
    }

    eng::ScratchDir scratch_{"kwafe-ud"};
    fs::path dir_;
};

TEST_F(PlatformUserDefault, ValuesSurviveAReloadAndEverySetIsSaved) {
    auto& ud = eng::UserDefault::instance();
    EXPECT_FALSE(ud.getBoolForKey("music"));
    EXPECT_TRUE(ud.getBoolForKey("music", true));
    EXPECT_EQ(ud.getIntegerForKey("coins", 7), 7);
    EXPECT_FALSE(fs::exists(file()));

    ud.setBoolForKey("music", true);
    EXPECT_EQ(onDisk(), (nlohmann::json{{"music", true}}));
    // This is the smallest int; it is written as a subtraction because the literal 2147483648 does
    // not fit an int.
    ud.setIntegerForKey("coins", -2147483647 - 1);
    ud.setIntegerForKey("lottery", 3);
    ud.setIntegerForKey("lottery", 4);
    EXPECT_EQ(onDisk(), (nlohmann::json{{"music", true}, {"coins", -2147483647 - 1}, {"lottery", 4}}));

    ud.reset();
    EXPECT_TRUE(ud.getBoolForKey("music"));
    EXPECT_EQ(ud.getIntegerForKey("coins"), -2147483647 - 1);
    EXPECT_EQ(ud.getIntegerForKey("lottery"), 4);
    // A key of the other kind reads as the default.
    EXPECT_EQ(ud.getIntegerForKey("music", 9), 9);
    EXPECT_TRUE(ud.getBoolForKey("lottery", true));
    EXPECT_EQ(eng::logErrorCount(), 0);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Four saves have run, and neither a temporary nor a .tmp.bak link may be left.
    EXPECT_EQ(names, (std::vector<std::string>{"UserDefault.json", "UserDefault.json.bak"}));
}

TEST_F(PlatformUserDefault, SetKeepsTheKeysAlreadyInTheFile) {
    put(R"({"a": true, "b": 12})");
    // This is the first access, so the set has to load a and b before it saves.
    eng::UserDefault::instance().setIntegerForKey("c", 1);
    EXPECT_EQ(onDisk(), (nlohmann::json{{"a", true}, {"b", 12}, {"c", 1}}));
}

TEST_F(PlatformUserDefault, ValuesOfOtherTypesAreSkipped) {
    // big and small lie one step outside the int range, and huge fits only an unsigned 64-bit
    // number. n sits exactly on the upper limit and is kept.
    put(R"({"ok": false, "n": 2147483647, "neg": -5, "s": "x", "f": 1.5, "big": 2147483648,
            "small": -2147483649, "huge": 18446744073709551615, "arr": [1], "obj": {"a": 1},
            "nul": null})");
    const auto& values = eng::UserDefault::instance().values();
    const std::map<std::string, eng::UserDefault::Value> expected = {
        {"ok", false}, {"n", 2147483647}, {"neg", -5}};
    EXPECT_EQ(values, expected);
    // One error each for s, f, big, small, huge, arr, obj and nul.
    EXPECT_EQ(eng::logErrorCount(), 8);
}

TEST_F(PlatformUserDefault, AFlagStoredAsTheNumberZeroOrOneReadsAsABool) {
    put(R"({"one": 1, "zero": 0, "seven": 7, "yes": true})");
    auto& ud = eng::UserDefault::instance();
    EXPECT_TRUE(ud.getBoolForKey("one", false));
    EXPECT_FALSE(ud.getBoolForKey("zero", true));
    // The same key is read with both defaults, which shows that the stored 7 has no say in the
    // result.
    EXPECT_TRUE(ud.getBoolForKey("seven", true));
    EXPECT_FALSE(ud.getBoolForKey("seven", false));
    EXPECT_TRUE(ud.getBoolForKey("yes", false));
}

TEST_F(PlatformUserDefault, BadFilesAreTreatedAsEmpty) {
    // Some of these are valid JSON but not an object, such as null, 42 and the 200000 nested
    // arrays. The text with the zero byte needs its length of 11 spelled out, or the string would
    // end at that byte. The last one is over 2 MiB, above the store's limit of 1 MiB.
    const std::vector<std::string> files = {
        "", "{", "[1, 2]", "null", "42", "{\"a\": tru}", "\xff\xfe{}",
        std::string("{\"a\":\0true}", 11),
        std::string(200000, '[') + std::string(200000, ']'),
        "{\"a\": \"" + std::string(2 << 20, 'x') + "\"}",
    };
    for (const auto& text : files) {
        put(text);
        eng::UserDefault::instance().reset();
        eng::resetLogErrorCount();
        EXPECT_TRUE(eng::UserDefault::instance().values().empty()) << text.substr(0, 20);
        EXPECT_GE(eng::logErrorCount(), 1) << text.substr(0, 20);
        EXPECT_TRUE(eng::UserDefault::instance().getBoolForKey("a", true));
    }
    // The next save replaces the bad file with a good one.
    eng::UserDefault::instance().setBoolForKey("a", false);
    EXPECT_EQ(onDisk(), (nlohmann::json{{"a", false}}));
}

// A write killed before its rename leaves its temporary; the next start removes it. A damaged
// file (here a changed counter under its checksum) is kept aside and the backup read.
TEST_F(PlatformUserDefault, TemporariesAreSweptAndADamagedFileFallsBackToItsBackup) {
    auto& ud = eng::UserDefault::instance();
    // The second save turns the file holding 5 into the backup.
    ud.setIntegerForKey("draws", 5);
    ud.setIntegerForKey("draws", 6);
    std::ifstream in(file());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t at = text.find("\"draws\": 6");
    ASSERT_NE(at, std::string::npos);
    // Nine characters, the quoted key with its colon and space, come before the digit, so this
    // changes 6 to 9. The result is still valid JSON with an int, and only the checksum shows the
    // damage.
    text[at + 9] = '9';
    put(text);
    for (const char* name : {"UserDefault.json.tmp.Ab12Cd", "UserDefault.json.tmp.Zz99Yy"})
        std::ofstream(dir_ / name) << "{\"draws\": ";
    ud.reset();
    EXPECT_EQ(ud.getIntegerForKey("draws"), 5);
    EXPECT_TRUE(fs::exists(dir_ / "UserDefault.json.bad"));
    EXPECT_FALSE(fs::exists(dir_ / "UserDefault.json.tmp.Ab12Cd"));
    EXPECT_FALSE(fs::exists(dir_ / "UserDefault.json.tmp.Zz99Yy"));
}

TEST_F(PlatformUserDefault, ResetFollowsTheWritableDirectory) {
    auto& ud = eng::UserDefault::instance();
    ud.setIntegerForKey("k", 1);
    use(dir_ / "other");
    EXPECT_EQ(ud.getIntegerForKey("k", -1), -1);
    ud.setIntegerForKey("k", 2);
    use(dir_);
    EXPECT_EQ(ud.getIntegerForKey("k"), 1);
}

TEST_F(PlatformUserDefault, AFailedSaveKeepsTheValueInMemory) {
    auto& ud = eng::UserDefault::instance();
    ud.setIntegerForKey("k", 1);
    fs::remove_all(dir_);
    ud.setIntegerForKey("k", 2);
    EXPECT_GE(eng::logErrorCount(), 1);
    // The setter changes the map before it saves, and the store stays loaded, so the new value is
    // still there.
    EXPECT_EQ(ud.getIntegerForKey("k"), 2);
}

}  // namespace
