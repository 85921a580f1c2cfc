/*
 * Checks the checksum functions on text alone, then writing and loading on real files in a scratch
 * folder. The first test flips every bit of a sealed text in turn. The fixture's put() and get()
 * plant and read files directly, so a test can set up a damaged file or a leftover temporary that
 * the save code then has to deal with.
 */
#include "engine/platform/SaveFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// The url value holds a near copy of the marker, with an escaped quote where the real one has a
// plain quote. One flipped bit turns its ampersand (0x26) into a quote (0x22) and makes it a
// match, but the search from the end still finds the real checksum.
const std::string kXml = std::string("<?xml version=\"1.0\" ?>\n<r diamondTotal=\"38\" url=\"a checksum=&quot;1\" checksum=\"") +
                         std::string(eng::kChecksumBlank) + "\" />\n";
const std::string kJson = std::string("{\n  \"checksum\": \"") + std::string(eng::kChecksumBlank) + "\",\n  \"draws\": 38\n}\n";

TEST(SaveChecksum, EveryOneBitFlipIsCaughtOrLeavesTheContentAlone) {
    EXPECT_EQ(eng::crc32("123456789"), 0xCBF43926u);  // the standard check value
    for (const auto& [plain, at] : {std::pair{kXml, eng::kXmlChecksumAt}, std::pair{kJson, eng::kJsonChecksumAt}}) {
        const std::string sealed = eng::sealChecksum(plain, at);
        ASSERT_NE(sealed, plain);
        ASSERT_EQ(eng::checksumState(sealed, at), eng::ChecksumState::Good);
        const size_t marker = sealed.rfind(at);
        for (size_t i = 0; i < sealed.size(); ++i) {
            for (int bit = 0; bit < 8; ++bit) {
                std::string t = sealed;
                t[i] = char(t[i] ^ (1 << bit));
                const eng::ChecksumState s = eng::checksumState(t, at);
                // Only a flip in the marker's own name can hide it: the values are then as written.
                const bool inMarker = i >= marker && i < marker + at.size();
                EXPECT_TRUE(s == eng::ChecksumState::Bad || (s == eng::ChecksumState::Absent && inMarker))
                    << "byte " << i << " bit " << bit;
            }
        }
    }
    EXPECT_EQ(eng::checksumState("<r a=\"1\" />", eng::kXmlChecksumAt), eng::ChecksumState::Absent);
    // Only six characters follow the marker here, so the length check rejects the text before the
    // digits are looked at.
    EXPECT_EQ(eng::checksumState("<r checksum=\"zz\" />", eng::kXmlChecksumAt), eng::ChecksumState::Bad);
    eng::resetLogErrorCount();
    EXPECT_EQ(eng::sealChecksum("<r />", eng::kXmlChecksumAt), "<r />");
    EXPECT_EQ(eng::logErrorCount(), 1);
}

class SaveFileBackup : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (dir_.path() / name).string(); }
    void put(const std::string& name, const std::string& text) const { std::ofstream(path(name), std::ios::binary) << text; }
    std::string get(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The body stays at the front, so an offset into it, such as index 4, is the same in the
    // sealed text.
    static std::string sealed(const std::string& body) {
        return eng::sealChecksum(body + " checksum=\"" + std::string(eng::kChecksumBlank) + "\"", eng::kXmlChecksumAt);
    }
    // A text parses when it starts as a document of this kind does.
    eng::SaveFormat format_{"Test", eng::kXmlChecksumAt, [](std::string_view t) { return t.rfind("<r", 0) == 0; }};
    eng::ScratchDir dir_{"kwafe-save"};
};

// The file being replaced becomes the backup only when it reads back; a damaged one leaves the
// backup as it is, so a second damage still finds good values.
TEST_F(SaveFileBackup, OnlyAFileThatReadsBackBecomesTheBackup) {
    const std::string old = sealed("<r v=1"), backup = sealed("<r v=0");
    std::string flipped = old;
    // Index 4 is the equals sign, so "v=1" becomes "v21". The text still starts as format_ wants
    // and would parse; only the checksum gives it away.
    flipped[4] = '2';
    const struct { const char* what; std::string main; std::string expectedBak; } cases[] = {
        {"a good file", old, old},
        {"a file that fails its checksum", flipped, backup},
        {"a file that does not parse", "garbage", backup},
        {"an old file without a checksum", "<r v=7", "<r v=7"},
    };
    for (const auto& c : cases) {
        // Both files are written anew for each case, because the save before has changed them.
        put("s.xml", c.main);
        put("s.xml.bak", backup);
        ASSERT_TRUE(eng::writeSaveFile(path("s.xml"), sealed("<r v=2"), format_)) << c.what;
        EXPECT_EQ(get("s.xml.bak"), c.expectedBak) << c.what;
        EXPECT_EQ(get("s.xml"), sealed("<r v=2")) << c.what;
    }
    // The two entries are the file and its backup: no temporary and no link name may stay behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
}

TEST_F(SaveFileBackup, AFileThatFailsItsChecksumIsKeptAsideAndTheBackupRead) {
    std::string damaged = sealed("<r v=5");
    damaged[4] = '(';
    put("s.xml", damaged);
    put("s.xml.bak", sealed("<r v=4"));
    put("s.xml.tmp.AbCdEf", "half");
    std::string got;
    eng::resetLogErrorCount();
    // This accept takes any text, so the checksum alone must turn the damaged file away.
    EXPECT_EQ(eng::loadSaveFile(path("s.xml"), format_, [&](std::string_view t) { got = t; return true; }),
              eng::SaveLoad::FromBackup);
    EXPECT_EQ(got, sealed("<r v=4"));
    EXPECT_EQ(get("s.xml.bad"), damaged);
    EXPECT_EQ(get("s.xml"), sealed("<r v=4"));
    EXPECT_FALSE(fs::exists(path("s.xml.tmp.AbCdEf")));
    // The checksum mismatch, the move aside and the restore each log an error.
    EXPECT_GE(eng::logErrorCount(), 2);
}

}  // namespace
