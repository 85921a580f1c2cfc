// Checks the generated asset tree: every listed file exists in the format its extension says,
// every frame lies inside its texture, armatures, atlases, particles and the lottery layout are
// complete, the names the game asks for are present, and generation is deterministic.
#include <gtest/gtest.h>
#include <png.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/ScratchDir.h"
#include "game/menus/LevelCarousel.h"

namespace fs = std::filesystem;

namespace {

// Root of the tree under test: the one the build has already generated. Names in the manifest and
// in the name list are relative to it and use forward slashes, so `kRoot / rel` reaches any of
// them.
const fs::path kRoot = fs::path(KWAFE_BUILD_DIR) / "assets";
// Ends in a slash so that it works both as a prefix of relative names and as a path component.
const std::string kEnglishFolder = "english/";

// Reads in binary, so the bytes arrive unchanged on every platform, which the magic and byte
// comparisons below rely on. A file that cannot be opened gives an empty string, not an error, so
// callers that need the file check for that themselves.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Parsed once, on the first call, and shared by the tests for the rest of the process. With
// exceptions off, a missing or malformed file gives a discarded value, which is not an object; the
// first test asserts on that before it looks up any key.
const nlohmann::json& manifest() {
  static nlohmann::json j = [] {
    std::string s = slurp(kRoot / "manifest.json");
    return nlohmann::json::parse(s, nullptr, false);
  }();
  return j;
}

bool endsWith(const std::string& s, const std::string& e) {
  // The length test must come first: with a shorter `s` the subtraction of the unsigned sizes
  // would wrap round to a huge offset and compare would throw.
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// Pixel size; 0 x 0 stands for a file that could not be read.
struct Size {
  int w = 0, h = 0;
};
// Reads the size from the header without decoding the image. The 8-byte signature, the chunk
// length and the chunk type fill bytes 0 to 15, so the width sits at 16 and the height at 20, both
// big-endian: bytes 00 00 03 20 give 800. The signature is not checked here; that is the job of
// expectFormat.
Size pngSize(const fs::path& p) {
  std::string s = slurp(p);
  // 24 bytes are just enough for both fields; a missing file, read as an empty string, leaves here
  // as 0 x 0.
  if (s.size() < 24) return {};
  auto be = [&](size_t o) {
    return (static_cast<unsigned char>(s[o]) << 24) | (static_cast<unsigned char>(s[o + 1]) << 16) |
           (static_cast<unsigned char>(s[o + 2]) << 8) | static_cast<unsigned char>(s[o + 3]);
  };
  return {static_cast<int>(be(16)), static_cast<int>(be(20))};
}

// The first <dict> under <plist>, as key -> element.
std::map<std::string, TiXmlElement*> dictOf(TiXmlElement* dict) {
  // Works on any dict element, so callers use it again for nested dicts. A null dict gives an
  // empty map, which lets a failed lookup be passed straight in. The pointers belong to the parsed
  // document and are valid only while that TiXmlDocument lives.
  std::map<std::string, TiXmlElement*> m;
  for (TiXmlElement* e = dict ? dict->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
    if (std::string(e->Value()) != "key") continue;
    // In a property list the value is the element right after its key. A key with nothing after it
    // ends the walk and is not stored.
    TiXmlElement* v = e->NextSiblingElement();
    if (!v) break;
    m[e->GetText() ? e->GetText() : ""] = v;
    // Steps over the value, so the loop continues with the next key. When a key occurs twice, the
    // later value wins.
    e = v;
  }
  return m;
}

// Pulls the integers out of strings such as "{{2,4},{30,40}}", which gives 2, 4, 30, 40; braces
// and commas only separate. It is meant for whole numbers: "1.5" would come out as the two numbers
// 1 and 5.
std::vector<int> numbers(const std::string& s) {
  std::vector<int> v;
  std::regex re("-?[0-9]+");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) v.push_back(std::stoi(it->str()));
  return v;
}

// Null-tolerant on purpose: looking up an absent key with [] in a map from dictOf yields a null
// element, which turns into an empty string here and then fails the caller's comparison instead of
// crashing it.
std::string text(TiXmlElement* e) { return e && e->GetText() ? e->GetText() : ""; }

// Checks that the file exists and has the format its extension says (by magic and parse).
void expectFormat(const std::string& rel) {
  // An ASSERT in this helper returns from the helper only, so a caller's loop goes on to the next
  // name and one run reports every bad file.
  fs::path p = kRoot / rel;
  ASSERT_TRUE(fs::is_regular_file(p)) << "missing " << rel;
  std::string s = slurp(p);
  ASSERT_FALSE(s.empty()) << rel;
  // Viewed as unsigned because plain char may be signed, and then a byte such as 0xFF would
  // compare as -1.
  const auto* u = reinterpret_cast<const unsigned char*>(s.data());
  if (endsWith(rel, ".png")) {
    EXPECT_EQ(s.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << rel;
  } else if (endsWith(rel, ".jpg")) {
    EXPECT_TRUE(s.size() > 3 && u[0] == 0xFF && u[1] == 0xD8 && u[2] == 0xFF) << rel;
  } else if (endsWith(rel, ".mp3")) {
    // An MP3 either starts directly with a frame, whose sync is eleven set bits (0xFF, then the
    // top three bits of the next byte, so 0xFB passes), or with an ID3 tag in front of the audio.
    bool sync = s.size() > 2 && u[0] == 0xFF && (u[1] & 0xE0) == 0xE0;
    EXPECT_TRUE(sync || s.rfind("ID3", 0) == 0) << rel;
  } else if (endsWith(rel, ".ogg")) {
    EXPECT_EQ(s.substr(0, 4), "OggS") << rel;
  } else if (endsWith(rel, ".plist") || endsWith(rel, ".xml") || endsWith(rel, ".tmx")) {
    TiXmlDocument doc;
    doc.Parse(s.c_str());
    ASSERT_FALSE(doc.Error()) << rel << ": " << doc.ErrorDesc();
    if (endsWith(rel, ".plist")) {
      ASSERT_TRUE(doc.RootElement() && std::string(doc.RootElement()->Value()) == "plist") << rel;
      EXPECT_TRUE(doc.RootElement()->FirstChildElement("dict")) << rel;
    }
  } else if (endsWith(rel, ".json")) {
    // With exceptions off a syntax error comes back as a discarded value, so it is reported under
    // the file's name instead of ending the test.
    EXPECT_FALSE(nlohmann::json::parse(s, nullptr, false).is_discarded()) << rel;
  } else if (endsWith(rel, ".fnt")) {
    EXPECT_EQ(s.rfind("info ", 0), 0u) << rel;
    std::smatch m;
    // The page image is named relative to the font file, hence the lookup in the font's own
    // folder.
    ASSERT_TRUE(std::regex_search(s, m, std::regex("page id=0 file=\"([^\"]+)\""))) << rel;
    EXPECT_TRUE(fs::exists(p.parent_path() / m[1].str())) << rel << " page " << m[1];
    // Searches by character code: '+' is 43, so the text must hold "char id=43 ". The trailing
    // space keeps a longer code that begins with the same digits from matching.
    for (char c : std::string("+0123456789"))
      EXPECT_NE(s.find("char id=" + std::to_string(static_cast<int>(c)) + " "), std::string::npos) << rel << " lacks " << c;
  } else {
    // A new kind of asset fails here until a check for its format is added above.
    ADD_FAILURE() << "unexpected extension: " << rel;
  }
}

TEST(AssetTree, EveryListedFileHasTheFormatOfItsExtension) {
  ASSERT_TRUE(manifest().is_object()) << "manifest.json missing or not JSON";
  // A lower bound, so that an empty or cut-off list cannot pass simply because the loop has
  // nothing to visit.
  ASSERT_GT(manifest()["files"].size(), 100u);
  for (const std::string rel : manifest()["files"]) expectFormat(rel);
}

// For each sheet in the manifest, compares three accounts of the same frames: the property list,
// the texture's real size and the manifest's own lists.
TEST(AssetTree, FramesLieInsideTheirTexturesWithoutOverlap) {
  for (const auto& [plist, sheet] : manifest()["sheets"].items()) {
    TiXmlDocument doc;
    std::string s = slurp(kRoot / plist);
    doc.Parse(s.c_str());
    // These elements point into `doc`, which therefore has to stay in scope for the whole
    // iteration.
    auto top = dictOf(doc.RootElement() ? doc.RootElement()->FirstChildElement("dict") : nullptr);
    ASSERT_TRUE(top.count("frames") && top.count("metadata")) << plist;
    auto meta = dictOf(top["metadata"]);
    // The texture name is relative to the folder of the sheet, not to the asset root.
    fs::path tex = (kRoot / plist).parent_path() / text(meta["textureFileName"]);
    ASSERT_TRUE(fs::exists(tex)) << plist;
    Size sz = pngSize(tex);
    // The declared size must equal the real one: "{512,256}" becomes 512, 256 and is compared with
    // the PNG header.
    EXPECT_EQ(numbers(text(meta["size"])), (std::vector<int>{sz.w, sz.h})) << plist;
    auto frames = dictOf(top["frames"]);
    std::set<std::string> listed(sheet["frames"].begin(), sheet["frames"].end());
    std::set<std::string> inFile;
    std::vector<std::array<int, 4>> rects;
    for (auto& [name, fd] : frames) {
      inFile.insert(name);
      auto f = dictOf(fd);
      // Four numbers in the order x, y, width, height, measured from the top-left corner of the
      // texture.
      std::vector<int> r = numbers(text(f["frame"]));
      ASSERT_EQ(r.size(), 4u) << plist << " " << name;
      EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 && r[0] + r[2] <= sz.w && r[1] + r[3] <= sz.h)
          << plist << " " << name << " outside " << sz.w << "x" << sz.h;
      // Frames are stored untrimmed and unrotated as far as size goes: the source size has to
      // equal the packed width and height.
      EXPECT_EQ(numbers(text(f["sourceSize"])), (std::vector<int>{r[2], r[3]})) << name;
      // Each frame is tested against those before it, which covers every pair once. The
      // comparisons are strict, so frames may touch: one at x 0 with width 10 and one at x 10 do
      // not overlap, because 10 < 10 is false.
      for (auto& o : rects)
        EXPECT_FALSE(r[0] < o[0] + o[2] && o[0] < r[0] + r[2] && r[1] < o[1] + o[3] && o[1] < r[1] + r[3])
            << plist << ": " << name << " overlaps another frame";
      rects.push_back({r[0], r[1], r[2], r[3]});
    }
    // Set equality catches both directions: a frame the manifest lists but the sheet lacks, and
    // one the sheet holds but the manifest omits.
    EXPECT_EQ(inFile, listed) << plist;
    // The manifest's reverse index has to lead from each frame back to this sheet.
    for (const auto& n : listed) EXPECT_EQ(manifest()["frames"][n], plist) << n;
  }
}

// Names the game asks for, with the ranges it uses.
std::vector<std::string> requiredFrames() {
  // Single names come first, numbered families are built below. A name that occurs in both does no
  // harm, since the list is only used for presence checks.
  std::vector<std::string> v = {
      "Tulav.png", "mebkg.png", "nope.png", "close0.png", "close1.png", "back0.png", "back1.png", "star.png", "starBkg.png",
      "topRight.png", "topMiddle.png", "progress2.png", "progressF.png", "progress.png", "progressC.png", "heart.png",
      "pause.png", "protectTouchNml.png", "protectTouchSel.png", "sprintBkg.png", "sprint0.png", "sprint1.png",
      "pbarBkg.png", "pbar.png", "speedUpTip.png", "missionComplete.png", "missionFailed.png", "1.png", "2.png", "3.png",
      "itemBkg.png", "gameOverRevive.png", "gameOverReviveSel.png", "gameOverAgain.png", "gameOverAgainSel.png",
      "gameRetry0.png", "gameRetry1.png", "gameChoiceNml0.png", "gameChoiceNml1.png", "start0.png", "start1.png",
      "arrow0.png", "arrow1.png", "upgrade0.png", "upgrade1.png", "buy0.png", "buy1.png", "diamond.png", "coin.png",
      "ganTanHao01.png", "ganTanHao02.png", "monster17_0.png", "monster6_2.png", "monster10_0.png", "effect10_0_0.png",
      "effect10_1_0.png", "effect10_2_0.png", "mDead9_0.png", "gamble0.png", "gamble1.png", "gambleBlink0.png",
      "gambleBlink1.png", "firstGet0.png", "firstGet1.png"};
  // The stems already end in 0 and the loop appends 1 or 2, so "story0" gives story01.png and
  // story02.png.
  for (const char* s : {"story0", "challenge0", "endless0", "music0", "effect0"})
    for (int i = 1; i <= 2; ++i) v.push_back(s + std::to_string(i) + ".png");
  for (const char* s : {"p_continue", "p_restart", "p_level"})
    for (int i = 0; i <= 1; ++i) v.push_back(s + std::to_string(i) + ".png");
  for (int i = 0; i <= 4; ++i) v.push_back("item" + std::to_string(i) + "_0.png");
  // Four frames per index: for 0 they are c_0_n.png and c_0_0.png to c_0_2.png.
  for (int c = 0; c <= 4; ++c) {
    v.push_back("c_" + std::to_string(c) + "_n.png");
    for (int s = 0; s <= 2; ++s) v.push_back("c_" + std::to_string(c) + "_" + std::to_string(s) + ".png");
  }
  for (int k = 0; k <= 6; ++k) {
    v.push_back("k_" + std::to_string(k) + ".png");
    v.push_back("k_" + std::to_string(k) + "_n.png");
  }
  for (int i = 1; i <= 8; ++i) v.push_back("tips_" + std::to_string(i) + ".png");
  for (int m = 0; m <= 1; ++m)
    for (int l = 0; l <= 2; ++l) v.push_back("bkg" + std::to_string(m) + "_" + std::to_string(l) + ".png");
  for (int id : {0, 1, 2, 4, 7, 8, 12, 13, 14, 15, 16, 24}) v.push_back("monster" + std::to_string(id) + "_0.png");
  // Both ends are included: ("bombFire", 0, 3) adds the four names bombFire0.png to bombFire3.png.
  // When a sequence gains or loses a frame, its upper bound here must follow.
  auto range = [&](const std::string& pre, int a, int b) {
    for (int i = a; i <= b; ++i) v.push_back(pre + std::to_string(i) + ".png");
  };
  range("bombFire", 0, 3);
  range("effect1_", 0, 3);
  range("effect2_", 0, 3);
  range("monster3_", 0, 1);
  range("monster5_", 0, 4);
  range("monster6_", 0, 5);
  range("monster9_", 0, 4);
  range("monster10_", 0, 3);
  range("monster11_", 0, 1);
  range("effect9_0_", 0, 4);
  range("effect9_1_", 0, 5);
  range("effect9_2_0_", 0, 4);
  range("effect9_2_1_", 0, 4);
  range("effect9_3_", 0, 9);
  range("mDeffect9_0_", 0, 7);
  range("mDeffect9_1_", 0, 7);
  range("mDeffect9_2_", 0, 4);
  range("mDeffect9_3_", 0, 7);
  range("mDeffect9_4_", 0, 3);
  range("mDead10_0_", 0, 4);
  range("mDead10_1_", 0, 3);
  range("mDead9_", 0, 11);
  range("mDead6_1_", 0, 7);
  range("m1Dead1_", 0, 5);
  range("proEffect", 0, 3);
  range("heroItem1B0_", 0, 4);
  range("heroItem1G0_", 0, 4);
  range("heroItem1R0_", 0, 4);
  return v;
}

// Counterpart of requiredFrames for whole files, relative to the asset root. A texture and its
// property list are separate entries, since either could go missing alone.
std::vector<std::string> requiredFiles() {
  std::vector<std::string> v = {
      "ui/play.png", "ui/mainUi/maniUi.plist", "ui/mainUi/jump1.png", "ui/mainUi/jump2.png", "ui/mainUi/ganTanHao.png",
      "ui/mainUi/ganTanHao.plist", "ui/gameOverUI/overui.plist", "ui/store/shopUI1.plist", "ui/store/shopUI2.plist",
      "ui/item/itemsUi.plist", "ui/item/coinPartical.plist", "ui/streak1.png", "ui/about.png", "ui/about0.png",
      "ui/about1.png", "ui/moregames0.png", "ui/moregames1.png", "ui/bkgs/addTipsBkg.png", "ui/bkgs/dialogueBkg.png",
      "ui/bkgs/gameOverBkg.jpg", "ui/bkgs/mainMenuBkg.jpg", "ui/bkgs/p_bkg.png", "ui/bkgs/storeBkg.jpg",
      "ui/bkgs/story01.jpg", "ui/bkgs/tipsBkg.png", "ui/levelselect/achieved.png", "ui/levelselect/bkg1.png",
      "ui/levelselect/bkg12.png", "ui/levelselect/bkg2.jpg", "ui/levelselect/levelSprite.png",
      "ui/levelselect/levelSprite2.png", "ui/levelselect/levelSpriteSmall.png", "ui/levelselect/lockBig.png",
      "ui/levelselect/lockSmall.png", "ui/store/labelatlasimg.png", "ui/store/labelatlasimg_big.png",
      "ui/gamebleUi_1/gamebleUi_1.json", "ui/gamebleUi_1/GUI/labelatlasimg.png", "ui/gamebleUi_1/GUI/gambleAni.plist",
      "ui/gamebleUi_1/gamebleUi/firstGet.plist", "ui/gamebleUi_1/gamebleUi/gambleBlink.plist",
      "ui/gamebleUi_1/gamebleUi/freeGetDia.png", "ui/gamebleUi_1/gamebleUi/freeGetGolden.png",
      "ui/gamebleUi_1/gamebleUi/gamblResetNml.png", "ui/gamebleUi_1/gamebleUi/gamblResetSel.png",
      "ui/gamebleUi_1/gamebleUi/gambleEnd0.png", "ui/gamebleUi_1/gamebleUi/gambleEnd1.png", "fonts/num.png",
      "fonts/bitmapFontTest3.fnt", "heroSprites/defaultSprite.png", "heroSprites/heroShadle.png",
      "heroSprites/ridePlane.png", "heroSprites/proEffect.plist", "heroSprites/proEffect.png",
      "heroSprites/heroItem1B.plist", "heroSprites/heroItem1B.png", "monsters/lifeBkg.png", "tips/gameTips.plist",
      "tips/gameTips.png", "particles/fire.plist", "bkg/mapBkg2.jpg", "bkg/mapBkg3.jpg", "music/gambleEnd.ogg"};
  // Each of these is a sheet, so the image and the property list are both required.
  for (const char* s : {"monsterImages", "mDeadEffect1", "monster3", "monster5", "monster6", "monster9", "monster10",
                        "monster11", "mDeffect9", "mDead9Effect", "monster20", "monster21"}) {
    v.push_back(std::string("monsters/") + s + ".png");
    v.push_back(std::string("monsters/") + s + ".plist");
  }
  v.push_back("monsters/monster20.xml");
  v.push_back("monsters/monster21.xml");
  for (int m = 0; m <= 1; ++m) {
    v.push_back("bkg/mapBkg" + std::to_string(m) + ".png");
    v.push_back("bkg/mapBkg" + std::to_string(m) + ".plist");
  }
  // A hero set is complete only with its sheet, its armature, its shot effect and its sound, all
  // under the same number from 1 to 5.
  for (int h = 1; h <= 5; ++h) {
    for (const char* e : {".png", ".plist", ".xml"}) v.push_back("heroSprites/loli" + std::to_string(h) + e);
    v.push_back("heroSprites/shootEffect" + std::to_string(h) + ".png");
    v.push_back("music/shoot" + std::to_string(h) + ".mp3");
  }
  for (int i = 0; i <= 7; ++i) {
    v.push_back("ui/levelselect/" + std::to_string(i) + ".jpg");
    v.push_back("ui/levelselect/levelSprite_" + std::to_string(i) + ".jpg");
  }
  for (int i = 1; i <= 6; ++i) v.push_back("particles/particle" + std::to_string(i) + ".plist");
  for (const char* s : {"alert", "bkgMusic2", "coinGet", "collosion", "deadChinese", "deadLoli", "deadUSA", "getProp",
                        "jump", "menuLayer", "metalCut", "missileExplode", "sodierCut", "sodierDie", "sprint",
                        "tankExplode", "transition"})
    v.push_back(std::string("music/") + s + ".mp3");
  return v;
}

TEST(AssetTree, NamesTheGameAsksForArePresent) {
  // The file list is copied into a set once for the lookups; frames are looked up directly as keys
  // of the manifest's frame index.
  std::set<std::string> files(manifest()["files"].begin(), manifest()["files"].end());
  for (const auto& f : requiredFiles()) EXPECT_TRUE(files.count(f)) << "missing file " << f;
  for (const auto& f : requiredFrames()) EXPECT_TRUE(manifest()["frames"].contains(f)) << "missing frame " << f;
  // Frames that share a batch or a preload stage must share a sheet.
  EXPECT_EQ(manifest()["frames"]["item0_0.png"], "ui/item/itemsUi.plist");
  EXPECT_EQ(manifest()["frames"]["Tulav.png"], "ui/mainUi/maniUi.plist");
  EXPECT_EQ(manifest()["frames"]["monster0_0.png"], "monsters/monsterImages.plist");
}

// Walks each armature file in document order: bones first, collecting their names, then movements,
// whose bone entries are checked against those names.
TEST(AssetTree, ArmaturesHaveTheirBonesFramesAndMovements) {
  // Maps the file stem to the armature's name and the movements it must offer. Further movements
  // are allowed; missing ones are not.
  const std::map<std::string, std::pair<std::string, std::vector<std::string>>> want = {
      {"monsters/monster20", {"xieeyisheng", {"yidong", "gongji1", "gongji2"}}},
      {"monsters/monster21", {"xieeyujing", {"yidong", "gongji1", "gongji2"}}}};
  std::vector<std::string> heroMoves = {"paobu", "juqiang1", "juqiang2", "juqiang3", "shuaidao",
                                        "shangsheng", "fangun", "xiajiang", "chongci"};
  auto all = want;
  // The five heroes share one movement list, and each armature bears the last part of its file's
  // stem.
  for (int h = 1; h <= 5; ++h) all["heroSprites/loli" + std::to_string(h)] = {"loli" + std::to_string(h), heroMoves};
  for (const auto& [stem, expected] : all) {
    TiXmlDocument doc;
    std::string s = slurp(kRoot / (stem + ".xml"));
    doc.Parse(s.c_str());
    TiXmlElement* root = doc.RootElement();
    ASSERT_TRUE(root && std::string(root->Value()) == "skeleton") << stem;
    TiXmlElement* arm = root->FirstChildElement("armature");
    ASSERT_TRUE(arm) << stem;
    EXPECT_EQ(std::string(arm->Attribute("name")), expected.first) << stem;
    std::set<std::string> bones;
    for (TiXmlElement* b = arm->FirstChildElement("bone"); b; b = b->NextSiblingElement("bone")) {
      // An empty parent marks a root bone. Any other parent must already be in `bones`, so the
      // file's order alone guarantees that a reader meets each parent before its children.
      std::string parent = b->Attribute("parent");
      EXPECT_TRUE(parent.empty() || bones.count(parent)) << stem << ": parent listed after child " << b->Attribute("name");
      bones.insert(b->Attribute("name"));
      // Every image a bone can show has to come from the sheet with the same stem as the armature
      // file, not from another sheet that happens to hold the frame.
      for (TiXmlElement* d = b->FirstChildElement("display"); d; d = d->NextSiblingElement("display"))
        EXPECT_EQ(manifest()["frames"][d->Attribute("frame")], stem + ".plist") << stem << " " << d->Attribute("frame");
    }
    TiXmlElement* anim = root->FirstChildElement("animation");
    ASSERT_TRUE(anim) << stem;
    std::map<std::string, std::string> loops;
    for (TiXmlElement* m = anim->FirstChildElement("movement"); m; m = m->NextSiblingElement("movement")) {
      // Collected by name so that the required movements can be looked up once the walk is over.
      loops[m->Attribute("name")] = m->Attribute("loop");
      EXPECT_GT(std::atoi(m->Attribute("duration")), 0);
      for (TiXmlElement* b = m->FirstChildElement("bone"); b; b = b->NextSiblingElement("bone")) {
        EXPECT_TRUE(bones.count(b->Attribute("name"))) << stem << " animates unknown bone " << b->Attribute("name");
        // Starting at -1 allows the first keyframe to sit at 0. After that the starts must rise
        // strictly, so two keyframes on the same position fail, and none may lie beyond the
        // movement's duration.
        int last = -1;
        for (TiXmlElement* f = b->FirstChildElement("frame"); f; f = f->NextSiblingElement("frame")) {
          int start = std::atoi(f->Attribute("start"));
          EXPECT_GT(start, last) << stem << " keyframes out of order";
          EXPECT_LE(start, std::atoi(m->Attribute("duration")));
          last = start;
        }
      }
    }
    for (const auto& name : expected.second) EXPECT_TRUE(loops.count(name)) << stem << " lacks " << name;
  }
  // Movement events drive the game: these complete (no loop), the run loops.
  TiXmlDocument doc;
  std::string s = slurp(kRoot / "heroSprites/loli1.xml");
  doc.Parse(s.c_str());
  // Only the first hero's file is examined for loop flags; presence of the movements was checked
  // for all five above.
  for (TiXmlElement* m = doc.RootElement()->FirstChildElement("animation")->FirstChildElement("movement"); m;
       m = m->NextSiblingElement("movement")) {
    std::string n = m->Attribute("name");
    if (n == "paobu") {
      EXPECT_STREQ(m->Attribute("loop"), "1");
    }
    // rfind with position 0 tests for a prefix, so this covers juqiang1, juqiang2 and juqiang3
    // together.
    if (n == "fangun" || n.rfind("juqiang", 0) == 0) {
      EXPECT_STREQ(m->Attribute("loop"), "0") << n;
    }
  }
  for (const char* boss : {"monsters/monster20.xml", "monsters/monster21.xml"}) {
    // A plain text search is enough, because no movement in a boss file may loop at all: a single
    // loop flag of 1 anywhere fails.
    std::string b = slurp(kRoot / boss);
    EXPECT_EQ(b.find("loop=\"1\""), std::string::npos) << boss << ": the attack cycle needs completion events";
  }
}

TEST(AssetTree, AtlasesParticlesAndLotteryLayoutAreUsable) {
  // A strip of equal cells: the cell's width and height, and the character shown by the leftmost
  // cell. Later cells follow in character-code order.
  struct Want {
    const char* path;
    int w, h;
    char first;
  };
  for (Want a : {Want{"fonts/num.png", 32, 44, '+'}, Want{"ui/store/labelatlasimg.png", 18, 24, '0'},
                 Want{"ui/store/labelatlasimg_big.png", 24, 32, '0'}, Want{"ui/gamebleUi_1/GUI/labelatlasimg.png", 24, 32, '0'}}) {
    Size sz = pngSize(kRoot / a.path);
    EXPECT_EQ(sz.h, a.h) << a.path;
    int cells = sz.w / a.w;
    // A remainder would mean a partly cut cell at the right edge.
    EXPECT_EQ(sz.w % a.w, 0) << a.path;
    // Every digit must have a cell counted from the first character.
    EXPECT_GE(cells, '9' - a.first + 1) << a.path;
  }
  std::vector<std::string> particles = {"ui/item/coinPartical.plist", "particles/fire.plist"};
  for (int i = 1; i <= 6; ++i) particles.push_back("particles/particle" + std::to_string(i) + ".plist");
  for (const auto& p : particles) {
    TiXmlDocument doc;
    std::string s = slurp(kRoot / p);
    doc.Parse(s.c_str());
    auto d = dictOf(doc.RootElement() ? doc.RootElement()->FirstChildElement("dict") : nullptr);
    for (const char* k : {"maxParticles", "duration", "particleLifespan", "speed", "startParticleSize", "textureFileName"})
      EXPECT_TRUE(d.count(k)) << p << " lacks " << k;
    // An absent key reads as empty text, which atof turns into 0, so it fails here as well as in
    // the loop above.
    EXPECT_GT(std::atof(text(d["maxParticles"]).c_str()), 0) << p;
    EXPECT_TRUE(fs::exists((kRoot / p).parent_path() / text(d["textureFileName"]))) << p;
  }
  nlohmann::json ui = nlohmann::json::parse(slurp(kRoot / "ui/gamebleUi_1/gamebleUi_1.json"));
  std::map<std::string, nlohmann::json> widgets;
  // Flattens the widget tree into a map by name. It is a std::function because the lambda has to
  // call itself. Widgets without a name share the empty key, and of several with one name the last
  // visited stays.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& w) {
    widgets[w.value("name", "")] = w;
    for (const auto& c : w.value("children", nlohmann::json::array())) walk(c);
  };
  walk(ui["root"]);
  const std::map<std::string, std::string> kinds = {
      {"gambleRoot", "Layout"},    {"shutDown", "Button"},      {"gombleButton0", "Button"}, {"gambleButton1", "Button"},
      {"gambleButton2", "Button"}, {"gambleRest", "Button"},    {"gamble0", "ImageView"},    {"gamble1", "ImageView"},
      {"gamble2", "ImageView"},    {"labelAtlasG", "LabelAtlas"}, {"labelAtlasDia", "LabelAtlas"}};
  for (const auto& [name, type] : kinds) {
    ASSERT_TRUE(widgets.count(name)) << name;
    EXPECT_EQ(widgets[name]["type"], type) << name;
    float x = widgets[name]["x"], y = widgets[name]["y"];
    // Positions have to lie in the 800 x 480 area, edges included. Only the widget's position is
    // tested, not its extent.
    EXPECT_TRUE(x >= 0 && x <= 800 && y >= 0 && y <= 480) << name;
    // A widget carries only the image keys its type uses, so absent ones are skipped. Those
    // present must name frames of a sheet, not loose image files.
    for (const char* key : {"normal", "pressed", "disabled", "image"})
      if (widgets[name].contains(key)) {
        EXPECT_TRUE(manifest()["frames"].contains(widgets[name][key])) << name << " " << key;
      }
  }
  for (const std::string t : ui["textures"]) EXPECT_TRUE(fs::exists(kRoot / t)) << t;
}

TEST(AssetTree, GenerationIsDeterministic) {
  eng::ScratchDir scratch("kwafe-assetgen");
  const fs::path tmp = scratch / "tree";
  // Both paths are quoted because the command goes through the shell, where a space in a build
  // path would otherwise split it.
  std::string cmd = std::string("\"") + ASSETGEN_EXE + "\" --out \"" + tmp.string() + "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // The build's tree was written by the same generator in another run: every byte must agree.
  std::vector<std::string> files = manifest()["files"];
  // The manifest is compared too, so a change in the order of its entries between runs also counts
  // as a difference.
  files.push_back("manifest.json");
  // Read leniently: if this manifest is unreadable the comparison covers the default tree only,
  // and EnglishFolderMirrorsTheImagesWithWords reports the problem.
  const nlohmann::json en = nlohmann::json::parse(slurp(kRoot / kEnglishFolder / "manifest.json"), nullptr, false);
  if (en.is_object())
    for (const std::string rel : en["files"]) files.push_back(kEnglishFolder + rel);
  // A file present in just one of the trees reads as empty on the other side and so shows up as a
  // difference.
  for (const auto& rel : files) EXPECT_EQ(slurp(tmp / rel), slurp(kRoot / rel)) << rel << " differs between runs";
}

// Frame names of a frame sheet, read from the sheet itself; empty for other property lists.
std::vector<std::string> sheetFrames(const fs::path& plist) {
  // Names come back sorted, because dictOf collects them in an ordered map. Two sheets can
  // therefore be compared as vectors whatever the order in their files.
  TiXmlDocument doc;
  std::string s = slurp(plist);
  doc.Parse(s.c_str());
  auto top = dictOf(doc.RootElement() ? doc.RootElement()->FirstChildElement("dict") : nullptr);
  std::vector<std::string> names;
  // Particle files are property lists too but have no "frames" key; this is where they drop out.
  if (!top.count("frames")) return names;
  for (const auto& [name, v] : dictOf(top["frames"])) names.push_back(name);
  return names;
}

// Every frame in the tree -> the sheets that hold it, found by reading every .plist.
const std::map<std::string, std::vector<std::string>>& framesInTree() {
  // Built on the first call and kept, since it parses every property list in the tree. It works
  // from the files alone, independently of the manifest.
  static const std::map<std::string, std::vector<std::string>> all = [] {
    std::map<std::string, std::vector<std::string>> m;
    for (const auto& e : fs::recursive_directory_iterator(kRoot)) {
      if (!e.is_regular_file() || e.path().extension() != ".plist") continue;
      std::string rel = e.path().lexically_relative(kRoot).generic_string();
      // Without this skip a translated sheet would count as a second home for each of its frames,
      // and the uniqueness test below would fail.
      if (rel.rfind(kEnglishFolder, 0) == 0) continue;  // stands in for the default sheet of its name
      for (const auto& f : sheetFrames(e.path())) m[f].push_back(rel);
    }
    return m;
  }();
  return all;
}

// Gives the sheet's path relative to the root, or an empty string for an unknown frame. Taking the
// first entry is unambiguous only because FramesAreUniqueAndShareTheSheetsTheirUsersNeed requires
// exactly one sheet per frame.
std::string sheetOf(const std::string& frame) {
  auto it = framesInTree().find(frame);
  return it == framesInTree().end() || it->second.empty() ? "" : it->second.front();
}

// The English images stand in for the default tree's (Chinese) ones of the same name: each has one,
// of the same size, with the same frames when it is a sheet, and differs from it, so that no word
// was left out of the translation.
TEST(AssetTree, EnglishFolderMirrorsTheImagesWithWords) {
  const nlohmann::json en = nlohmann::json::parse(slurp(kRoot / kEnglishFolder / "manifest.json"), nullptr, false);
  // The lower bound keeps a nearly empty folder from passing for want of anything to compare.
  ASSERT_TRUE(en.is_object() && en["files"].size() > 20u);
  for (const std::string rel : en["files"]) {
    const fs::path mine = kRoot / kEnglishFolder / rel, theirs = kRoot / rel;
    ASSERT_TRUE(fs::exists(theirs)) << rel << " has no default";
    if (endsWith(rel, ".png")) {
      EXPECT_EQ(pngSize(mine).w, pngSize(theirs).w) << rel;
      EXPECT_EQ(pngSize(mine).h, pngSize(theirs).h) << rel;
    }
    // Sheets need only the same frame names; their positions may differ. For everything else the
    // bytes must differ, and EXPECT_TRUE with != keeps whole image files out of the failure
    // message.
    if (endsWith(rel, ".plist")) EXPECT_EQ(sheetFrames(mine), sheetFrames(theirs)) << rel;
    else EXPECT_TRUE(slurp(mine) != slurp(theirs)) << rel << " is the same in both languages";
  }
}

// The name list committed beside the generator, written down from what the game asks for and
// not from the generator's own manifest, so that a name dropped from both is still caught.
struct NameList {
  std::vector<std::string> files;
  // Each entry pairs a moment's name with the names listed under it, in the order of the file. The
  // two vectors run in parallel: entry i of both belongs to the same moment.
  std::vector<std::pair<std::string, std::vector<std::string>>> sheets, frames;  // by moment
};
NameList nameList() {
  NameList l;
  std::ifstream f(fs::path(KWAFE_SOURCE_DIR) / "tools/assetgen/asset_names.txt");
  // The list that receives the current section's lines. It points into a vector that grows with
  // each header, which may move its elements, so it is set anew right after every push_back. Lines
  // before the first header have no list and are dropped.
  std::vector<std::string>* cur = nullptr;
  for (std::string line; std::getline(f, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::smatch m;
    if (line == "[files]") {
      // A header such as "[sheets menu]" gives m[1] = "sheets" and m[2] = "menu".
      cur = &l.files;
    } else if (std::regex_match(line, m, std::regex(R"(\[(sheets|frames) (\w+)\])"))) {
      auto& v = m[1] == "sheets" ? l.sheets : l.frames;
      v.push_back({m[2], {}});
      cur = &v.back().second;
    } else if (cur) {
      cur->push_back(line);
    }
  }
  return l;
}

TEST(AssetNames, EveryNameOfTheListResolvesInItsFormat) {
  NameList l = nameList();
  ASSERT_GT(l.files.size(), 100u);
  // The loop below indexes both vectors with one counter, so the sizes must agree before it
  // starts.
  ASSERT_EQ(l.sheets.size(), l.frames.size());
  for (const auto& rel : l.files) expectFormat(rel);
  // A frame must be in a sheet loaded by the moment it is first used.
  std::set<std::string> loaded;
  for (size_t i = 0; i < l.sheets.size(); ++i) {
    ASSERT_EQ(l.sheets[i].first, l.frames[i].first);
    for (const auto& sheet : l.sheets[i].second) {
      expectFormat(sheet);
      EXPECT_FALSE(sheetFrames(kRoot / sheet).empty()) << sheet << " holds no frames";
      loaded.insert(sheet);
    }
    for (const auto& frame : l.frames[i].second) {
      // A frame found nowhere gives an empty string, which is never in `loaded`, so it fails the
      // same expectation with its own message.
      std::string in = sheetOf(frame);
      EXPECT_TRUE(loaded.count(in)) << frame << " (" << l.frames[i].first << ") is in "
                                    << (in.empty() ? "no sheet" : in + ", not loaded yet");
    }
  }
}

TEST(AssetNames, FramesAreUniqueAndShareTheSheetsTheirUsersNeed) {
  // The frame cache keeps one frame per name: a second sheet with the same name would replace it.
  for (const auto& [frame, sheets] : framesInTree())
    EXPECT_EQ(sheets.size(), 1u) << frame << " is in " << sheets.size() << " sheets";
  // The map loads only the sheet of its own background set; the item batch draws every item
  // from the texture of the coin.
  for (int m = 0; m <= 1; ++m)
    for (int i = 0; i <= 2; ++i)
      EXPECT_EQ(sheetOf("bkg" + std::to_string(m) + "_" + std::to_string(i) + ".png"), "bkg/mapBkg" + std::to_string(m) + ".plist");
  // Compares with the sheet of item 0 instead of a fixed path, so the items may move to another
  // sheet as long as they move together.
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(sheetOf("item" + std::to_string(i) + "_0.png"), sheetOf("item0_0.png")) << i;
}

TEST(AssetNames, NamesInTheGameCodeResolve) {
  // The writable-directory save files are not assets.
  const std::set<std::string> saveFiles = {"HeroConfig.xml", "setting.xml"};
  // Matches a whole quoted literal ending in an asset extension. Format strings such as "a%d.png"
  // do not match, as % is outside the character class. The raw string needs the delimiter `re`
  // because the pattern itself contains a parenthesis followed by a quote, which would end a plain
  // one.
  const std::regex literal(R"re("([A-Za-z0-9_./-]+\.(png|jpg|plist|mp3|ogg|json|fnt|xml|tmx))")re");
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(KWAFE_SOURCE_DIR) / "game")) {
    std::string file = e.path().filename().string();
    if (!e.is_regular_file() || e.path().extension() != ".cpp" || endsWith(file, "_test.cpp") ||
        endsWith(file, "_fuzz.cpp") || endsWith(file, "_bench.cpp"))
      continue;
    std::string src = slurp(e.path());
    for (auto it = std::sregex_iterator(src.begin(), src.end(), literal); it != std::sregex_iterator(); ++it) {
      std::string n = (*it)[1];
      // Names that begin with a dot, such as "../a.png", are left out.
      if (n[0] != '.' && !saveFiles.count(n)) names.insert(n);
    }
  }
  ASSERT_GT(names.size(), 20u);
  for (const auto& n : names) {
    // A name without a slash may be either a file at the root or a frame in some sheet. A name
    // with a slash can only be a file, so it goes through the format check, which also reports it
    // when missing.
    if (n.find('/') == std::string::npos && !fs::exists(kRoot / n)) {
      EXPECT_FALSE(sheetOf(n).empty()) << n << " is neither a file nor a frame of any sheet";
    } else {
      expectFormat(n);
    }
  }
}

// The alpha channel of a PNG, rows from the top; empty when it cannot be read.
struct AlphaMap {
  int w = 0, h = 0;
  std::vector<unsigned char> a;
  // Alpha runs from 0 to 255, and values up to 32 count as see-through, so faint glows and soft
  // edges do not count as drawn. There is no bounds check: x and y must lie inside w and h.
  bool solid(int x, int y) const { return a[static_cast<size_t>(y) * w + x] > 32; }
};
AlphaMap alphaOf(const fs::path& p) {
  png_image img{};
  // libpng's simplified reader needs the structure zeroed and the version set before the first
  // call.
  img.version = PNG_IMAGE_VERSION;
  AlphaMap m;
  if (!png_image_begin_read_from_file(&img, p.c_str())) return m;
  // Has to come after the begin call, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which derives the buffer size from it. Grey plus alpha takes two bytes per
  // pixel; an image without alpha comes out fully opaque.
  img.format = PNG_FORMAT_GA;
  std::vector<unsigned char> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return m;
  m.w = static_cast<int>(img.width);
  m.h = static_cast<int>(img.height);
  // Alpha is the second byte of each pair, hence the odd indexes.
  for (size_t i = 1; i < buf.size(); i += 2) m.a.push_back(buf[i]);
  return m;
}

TEST(AssetFit, LotteryEndMarksKeepClearOfThePrizeLabelsAndInsideTheirImages) {
  nlohmann::json ui = nlohmann::json::parse(slurp(kRoot / "ui/gamebleUi_1/gamebleUi_1.json"));
  std::map<std::string, nlohmann::json> widgets;
  // Takes the root's direct children only, which is where the three slots are expected.
  for (const auto& w : ui["root"]["children"]) widgets[w["name"]] = w;
  // The prize label sits 60 below the slot's position, anchored at its bottom: coins in 24 x 32
  // cells at 0.8, diamonds in 32 x 44 cells at 0.6.
  const float labelHeight[3] = {32 * 0.8f, 44 * 0.6f, 44 * 0.6f};
  for (int k = 0; k < 3; ++k) {
    std::string mark = k == 0 ? "gambleEnd0.png" : "gambleEnd1.png";
    AlphaMap m = alphaOf(kRoot / "ui/gamebleUi_1/gamebleUi" / mark);
    ASSERT_GT(m.w, 0) << mark;
    // Image rows count downwards, so the last solid row found is the lowest one.
    int lowest = -1;
    for (int y = 0; y < m.h; ++y)
      for (int x = 0; x < m.w; ++x)
        if (m.solid(x, y)) lowest = y;
    // A solid pixel in the outermost column suggests the drawing runs on past the image's edge.
    for (int y = 0; y < m.h; ++y)
      EXPECT_FALSE(m.solid(0, y) || m.solid(m.w - 1, y)) << mark << " is cut at its side, row " << y;
    const auto& slot = widgets["gamble" + std::to_string(k)];
    // Layout y grows upwards while image rows grow downwards, so the row is subtracted from the
    // top edge of a mark centred on the slot. Example: slot at 240, image 100 high, lowest row 79
    // gives 240 + 50 - 79 = 211. The coin label's top is 240 - 60 + 25.6 = 205.6, so this mark
    // passes.
    float markBottom = slot["y"].get<float>() + m.h / 2.0f - static_cast<float>(lowest);
    float labelTop = slot["y"].get<float>() - 60 + labelHeight[k];
    EXPECT_GE(markBottom, labelTop) << mark << " covers the prize label of kind " << k;
  }
}

// Width and height of a baseline or progressive JPEG, from its frame header; 0 x 0 if none.
Size jpegSize(const fs::path& p) {
  const std::string s = slurp(p);
  // Starts behind the two-byte start marker and hops from segment to segment. The bound keeps the
  // furthest read, the byte at i + 8, inside the data; a missing file never enters the loop.
  for (size_t i = 2; i + 9 < s.size();) {
    if (static_cast<unsigned char>(s[i]) != 0xFF) return {};
    const unsigned char m = static_cast<unsigned char>(s[i + 1]);
    // The stored length counts its own two bytes but not the two marker bytes, hence the step of 2
    // + len: a segment of length 16 at offset 2 is followed by the next one at 20.
    const size_t len = (static_cast<unsigned char>(s[i + 2]) << 8) | static_cast<unsigned char>(s[i + 3]);
    if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
      auto be16 = [&](size_t o) { return (static_cast<unsigned char>(s[o]) << 8) | static_cast<unsigned char>(s[o + 1]); };
      // In the frame header one precision byte follows the length, then the height at i + 5 and
      // the width at i + 7, so the order is swapped to fill Size.
      return {be16(i + 7), be16(i + 5)};
    }
    i += 2 + len;
  }
  return {};
}

// How far the opaque pixels of an image reach left or right of its centre.
float opaqueHalfWidth(const AlphaMap& m) {
  // Measures to pixel centres: in an image 100 wide the last column is at 99.5 - 50 = 49.5. It
  // stays 0 for an image with no solid pixel or one that could not be read.
  float h = 0;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (m.solid(x, y)) h = std::max(h, std::fabs(x + 0.5f - m.w / 2.0f));
  return h;
}

// Card i + 1 is drawn over card i, kStepFactor card widths to its right and scaled down by its
// distance from the centre line. The opaque half-widths of the centred card and of its scaled
// neighbour, with everything drawn on them, must add up to less than the spacing.
TEST(AssetFit, CarouselCardsLeaveTheCentredCardUncovered) {
  const fs::path dir = kRoot / "ui/levelselect";
  // All in the card's own points. With made-up values of 0.5 for the step and 0.001 for the scale
  // loss, a card 400 wide has a spacing of 200 and a neighbour scale of 0.8, so the half-width may
  // be at most 200 / 1.8, about 111. A change to either carousel constant or to the art can break
  // this.
  auto check = [](const char* what, int cardWidth, float half) {
    const float spacing = LevelCarousel::kStepFactor * cardWidth;
    const float neighbourScale = 1 - spacing * LevelCarousel::kScalePerPoint;
    EXPECT_LE(half * (1 + neighbourScale), spacing) << what << ": opaque half-width " << half;
  };
  // Story: the panel, its picture and title plate (JPEGs, opaque to their edges) and the lock,
  // all centred on the card.
  AlphaMap story = alphaOf(dir / "levelSprite2.png");
  ASSERT_GT(story.w, 0);
  float half = opaqueHalfWidth(story);
  for (int i = 0; i < 8; ++i) {
    for (const std::string& jpg : {"levelSprite_" + std::to_string(i) + ".jpg", std::to_string(i) + ".jpg"}) {
      Size s = jpegSize(dir / jpg);
      ASSERT_GT(s.w, 0) << jpg;
      // The widest layer decides, since all of them share the card's centre.
      half = std::max(half, s.w / 2.0f);
    }
  }
  half = std::max(half, opaqueHalfWidth(alphaOf(dir / "lockBig.png")));
  check("story card", story.w, half);
  // Challenge: the panel and its two columns of tiles, which sit half a tile either side of the
  // centre, each with the achieved mark in its top-right corner.
  AlphaMap challenge = alphaOf(dir / "levelSprite.png"), tile = alphaOf(dir / "levelSpriteSmall.png"),
           mark = alphaOf(dir / "achieved.png");
  // The product is 0 as soon as one of the three images could not be read.
  ASSERT_GT(challenge.w * tile.w * mark.w, 0);
  float markReach = 0;  // the mark's opaque right edge, from the tile's centre
  for (int y = 0; y < mark.h; ++y)
    for (int x = 0; x < mark.w; ++x)
      if (mark.solid(x, y)) markReach = std::max(markReach, tile.w / 2.0f - (mark.w - 1 - x));
  // A tile's centre is half a tile from the card's centre, so its reach adds to that: for a tile
  // 80 wide that is opaque to its edges, 40 + 39.5 = 79.5. The panel's own half-width counts if it
  // is larger.
  half = std::max(opaqueHalfWidth(challenge), tile.w / 2.0f + std::max(opaqueHalfWidth(tile), markReach));
  check("challenge card", challenge.w, half);
}

}  // namespace
