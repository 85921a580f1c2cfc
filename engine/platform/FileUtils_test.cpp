/*
 * Checks name resolution, capped reads, the writable directory and atomic writes against real
 * files in a scratch directory. Results are compared together with the number of logged errors, so
 * a failure that goes unreported, or a success that logs, is caught as well. Write failures are
 * provoked for real: a missing directory, a directory as the target, a file size limit and a
 * read-only directory. The directory's entries are then examined for leftover temporaries.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/StateReset.h"
#include "engine/base/ScratchDir.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace {

class PlatformFileUtils : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratch_.path();
        eng::resetEngineState();
    }
    void TearDown() override { eng::resetEngineState(); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void put(const std::string& name, const std::string& data) const {
        std::ofstream(path(name), std::ios::binary) << data;
    }
    // Reads through the standard library, not FileUtils, so that writes are checked independently
    // of the engine's own reading code. A missing file gives "".
    static std::string slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Sorted because directory_iterator promises no order.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    eng::ScratchDir scratch_{"kwafe-fu"};
    fs::path dir_;
};

TEST_F(PlatformFileUtils, ResolvesNamesAgainstTheRootAndRefusesClimbingOut) {
    auto& fu = eng::FileUtils::instance();
    fu.setAssetRoot("root");
    EXPECT_EQ(fu.getAssetRoot(), "root/");
    struct Case {
        const char* name;
        const char* expected;
    };
    // Accepted names keep their dots, since they are judged and not rewritten. In "a//..//../x"
    // the empty parts count for nothing, so the depth goes 1, 0, -1 and the name is refused.
    const Case cases[] = {
        {"a/b.png", "root/a/b.png"},
        {"/abs/x.xml", "/abs/x.xml"},
        {"a/../b", "root/a/../b"},
        {"./a/./b", "root/./a/./b"},
        {"..", ""},
        {"../x", ""},
        {"a/../../x", ""},
        {"./../x", ""},
        {"a//..//../x", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        eng::resetLogErrorCount();
        EXPECT_EQ(fu.fullPathForFilename(c.name), c.expected) << c.name;
        // An empty expected path also stands for exactly one logged error, which is why the count
        // is reset for each case.
        EXPECT_EQ(eng::logErrorCount(), *c.expected ? 0 : 1) << c.name;
    }
}

// A name the language folder holds resolves there; any other, a directory of that name, a name
// that climbs out, and a folder that would climb out itself fall back to the root's rules.
TEST_F(PlatformFileUtils, LanguageFolderIsSearchedFirst) {
    auto& fu = eng::FileUtils::instance();
    fu.setAssetRoot(dir_.string());
    const std::string root = fu.getAssetRoot();
    // A directory with a file's name: it must not be taken as the localized version of ui/dir.png.
    fs::create_directories(dir_ / "english/ui/dir.png");
    put("english/ui/words.png", "en");
    put("ui/words.png", "zh");
    put("ui/plain.png", "zh");
    fu.setLanguageFolder("english");
    EXPECT_EQ(fu.getLanguageFolder(), "english/");
    EXPECT_EQ(fu.fullPathForFilename("ui/words.png"), root + "english/ui/words.png");
    EXPECT_EQ(fu.getFileData("ui/words.png").value_or(""), "en");
    EXPECT_EQ(fu.fullPathForFilename("ui/plain.png"), root + "ui/plain.png");
    // No such file exists under the root either; resolving still gives the root path, as existence
    // is not checked there.
    EXPECT_EQ(fu.fullPathForFilename("ui/dir.png"), root + "ui/dir.png");
    EXPECT_EQ(fu.fullPathForFilename("../english/ui/words.png"), "");
    EXPECT_EQ(eng::logErrorCount(), 1);
    for (const char* bad : {"../elsewhere", "/abs"}) {
        // "english/" is still set when the first bad folder arrives, so the empty result shows
        // that a refusal clears the old value. Each refusal adds one error to the one above,
        // making 3.
        fu.setLanguageFolder(bad);
        EXPECT_EQ(fu.getLanguageFolder(), "") << bad;
    }
    EXPECT_EQ(eng::logErrorCount(), 3);
    fu.setLanguageFolder("");
    EXPECT_EQ(fu.fullPathForFilename("ui/words.png"), root + "ui/words.png");
}

TEST_F(PlatformFileUtils, FileExistsOnlyForRegularFiles) {
    auto& fu = eng::FileUtils::instance();
    fu.setAssetRoot(dir_.string());
    put("f.txt", "x");
    fs::create_directories(dir_ / "sub");
    EXPECT_TRUE(fu.isFileExist("f.txt"));
    EXPECT_TRUE(fu.isFileExist(path("f.txt")));
    EXPECT_FALSE(fu.isFileExist("sub"));
    EXPECT_FALSE(fu.isFileExist("missing.txt"));
    EXPECT_FALSE(fu.isFileExist(""));
    EXPECT_FALSE(fu.isFileExist("../f.txt"));
}

TEST_F(PlatformFileUtils, ReadsWholeFilesWithinTheCap) {
    auto& fu = eng::FileUtils::instance();
    fu.setAssetRoot(dir_.string());
    // The explicit length keeps the bytes after the first NUL, which would otherwise end the
    // string. 13 covers the twelve characters written and the literal's closing NUL.
    const std::string data("a\0b\xff\n0123456", 13);
    put("data.bin", data);
    put("empty", "");
    fs::create_directories(dir_ / "sub");

    EXPECT_EQ(fu.getFileData("data.bin"), data);
    // A cap equal to the size is accepted; the loop below shows that one byte less, 12 for 13
    // bytes, is refused.
    EXPECT_EQ(fu.getFileData("data.bin", data.size()), data);
    EXPECT_EQ(fu.getFileData("empty"), std::string());
    EXPECT_EQ(eng::logErrorCount(), 0);

    for (const auto& [name, cap] : std::vector<std::pair<std::string, size_t>>{
             {"data.bin", data.size() - 1}, {"missing", 100}, {"sub", 100}, {"../x", 100}}) {
        eng::resetLogErrorCount();
        EXPECT_FALSE(fu.getFileData(name, cap)) << name;
        EXPECT_GE(eng::logErrorCount(), 1) << name;
    }
}

TEST_F(PlatformFileUtils, FileStartsAreReadQuietlyAndNeverPastTheEnd) {
    auto& fu = eng::FileUtils::instance();
    put("data.bin", "0123456789");
    put("empty", "");
    fs::create_directories(dir_ / "sub");
    const std::string d = dir_.string() + "/";
    EXPECT_EQ(fu.fileStartAtPath(d + "data.bin", 4), "0123");
    EXPECT_EQ(fu.fileStartAtPath(d + "data.bin", 100), "0123456789");
    // Unlike getFileData, an absent file or a directory yields "" with no error logged, as the
    // count below confirms.
    for (const std::string name : {"empty", "missing", "sub"}) EXPECT_EQ(fu.fileStartAtPath(d + name, 4), "") << name;
    EXPECT_EQ(eng::logErrorCount(), 0);
}

TEST_F(PlatformFileUtils, WritablePathIsCreatedAbsoluteWithTrailingSlash) {
    auto& fu = eng::FileUtils::instance();
    // The reset has already made this absolute, so setting it again later must give back the very
    // same string.
    const std::string saved = fu.getWritablePath();
    fu.setWritablePath(path("a/b/c"));
    EXPECT_TRUE(fs::is_directory(dir_ / "a/b/c"));
    EXPECT_EQ(fu.getWritablePath(), path("a/b/c") + "/");
    fu.setWritablePath(saved);
    EXPECT_EQ(fu.getWritablePath(), saved);
    EXPECT_EQ(fu.getWritablePath().front(), '/');
}

TEST_F(PlatformFileUtils, AtomicWriteRoundTripKeepsModeAndLeavesNoTemporary) {
    const std::string target = path("save.json");
    ASSERT_TRUE(eng::writeFileAtomically(target, "first"));
    EXPECT_EQ(slurp(target), "first");
    ::chmod(target.c_str(), 0640);
    const std::string big(1 << 20, 'z');
    // At 1 MiB this replaces a five-byte file, so the old content and the new cannot be confused.
    ASSERT_TRUE(eng::writeFileAtomically(target, big));
    EXPECT_EQ(slurp(target), big);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // 0640 differs from both the 0600 of mkstemp and the 0644 given to new files, so it can only
    // come from the replaced file.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Empty data is a valid write: writeAll has nothing to do, and the rename still replaces the
    // old content.
    ASSERT_TRUE(eng::writeFileAtomically(target, ""));
    EXPECT_EQ(slurp(target), "");
    EXPECT_EQ(entries(), std::vector<std::string>{"save.json"});
    EXPECT_EQ(eng::logErrorCount(), 0);
}

TEST_F(PlatformFileUtils, AtomicWriteFailuresAreLoggedAndTouchNothing) {
    // The directory does not exist: nothing may be created.
    EXPECT_FALSE(eng::writeFileAtomically(path("nodir/save.json"), "x"));
    // The parent directory is not created on the way; making the temporary is the step that fails.
    EXPECT_FALSE(fs::exists(dir_ / "nodir"));
    // The target is a directory: the rename fails after the data was written.
    fs::create_directories(dir_ / "target");
    put("target/keep", "k");
    // The temporary sits beside "target" by the time the rename fails, so the listing below proves
    // that it was removed.
    EXPECT_FALSE(eng::writeFileAtomically(path("target"), "x"));
    EXPECT_EQ(slurp(path("target/keep")), "k");
    EXPECT_FALSE(eng::writeFileAtomically("", "x"));
    // One error for each of the three failed writes, the empty path included.
    EXPECT_EQ(eng::logErrorCount(), 3);
    EXPECT_EQ(entries(), std::vector<std::string>{"target"});
}

TEST_F(PlatformFileUtils, OldFileSurvivesAWriteThatRunsOutOfSpace) {
    // A file size limit makes write() fail part-way, like a full disk, even for root.
    const std::string target = path("save.json");
    ASSERT_TRUE(eng::writeFileAtomically(target, "old content"));
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With it ignored,
    // write returns an error instead.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 100000 bytes exceed the 4096 allowed, so the failure comes after part of the data has gone
    // into the temporary.
    const bool ok = eng::writeFileAtomically(target, std::string(100000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler apply to the whole process, so both are put back before any check
    // can fail and print.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(slurp(target), "old content");
    EXPECT_EQ(entries(), std::vector<std::string>{"save.json"});
    EXPECT_EQ(eng::logErrorCount(), 1);
}

TEST_F(PlatformFileUtils, AtomicWriteIntoReadOnlyDirectoryFails) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
    const std::string target = path("ro/save.json");
    fs::create_directories(dir_ / "ro");
    ASSERT_TRUE(eng::writeFileAtomically(target, "old"));
    // Without write permission on the directory no temporary can be created there, although
    // save.json itself could still be written.
    fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(eng::writeFileAtomically(target, "new"));
    // Restored before the checks, so that the directory's contents can be deleted afterwards.
    fs::permissions(dir_ / "ro", fs::perms::owner_all);
    EXPECT_EQ(slurp(target), "old");
    // The one entry is save.json; a second would be a leftover temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "ro"), fs::directory_iterator()), 1);
}

}  // namespace
