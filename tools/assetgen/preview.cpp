// Documentation previews: contact sheets of the generated frames and two composed screens.
#include <filesystem>
#include <fstream>

#include "tools/assetgen/art.h"

namespace ag {

// A change to one of these parameter lists must be repeated here, as a mismatch surfaces only at
// link time.
Image heroPose(int hero, const std::string& movement, float frame, float height);
Image bossPose(int id, const std::string& movement, float frame, float scale);
Image composedAircraft(int id);
Image levelLayerImage(int set, int layer);

namespace {

bool save(const std::string& dir, const std::string& name, const Image& img) {
  // This overload throws if the folder cannot be created, whereas a failed write is reported
  // through the return value.
  std::filesystem::create_directories(dir);
  Bytes b = encodePng(img, 9);
  std::ofstream f(std::filesystem::path(dir) / name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(f);
}

// Frames in a grid of cells, each scaled to fit and captioned.
Image contact(const std::vector<std::pair<std::string, Image>>& items, int cols, int cell) {
  // Rounds up so a part-filled last row still gets space: 45 items in 9 columns give (45 + 8) / 9
  // = 5 rows. Each row is 16 pixels taller than the cell to hold the caption.
  int rows = static_cast<int>((items.size() + cols - 1) / cols);
  Image img(cols * cell, rows * (cell + 16));
  img.clear(hex(0x2A2E42));
  for (size_t i = 0; i < items.size(); ++i) {
    int cx = static_cast<int>(i % cols) * cell, cy = static_cast<int>(i / cols) * (cell + 16);
    fill(img, rrect(cx + 2.0f, cy + 2.0f, cx + cell - 2.0f, cy + cell - 2.0f, 6), hex(0x3A3F58));
    const Image& f = items[i].second;
    // Leaves 5 pixels on each side and does not enlarge small frames. In a 120 cell, a 220x110
    // frame gets min(110/220, 110/110) = 0.5 and is drawn at 110x55.
    float s = std::min(1.0f, std::min((cell - 10.0f) / f.w(), (cell - 10.0f) / f.h()));
    drawScaled(img, f, {cx + cell / 2.0f, cy + cell / 2.0f}, s);
    TextStyle st = label(11, pal::white, 0);
    st.font = Font::Sans;
    std::string name = items[i].first;
    while (textWidth(name, st) > cell - 4 && name.size() > 4) name = name.substr(0, name.size() - 1);
    text(img, name, cx + cell / 2.0f, cy + cell + 11.0f, st, 0.5f);
  }
  return img;
}

std::vector<std::pair<std::string, Image>> pick(const Out& out, const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, Image>> v;
  // Sheet frames are looked up by frame name and whole pictures by relative path. A name found in
  // neither map is skipped, so the sheet has one cell fewer and no error is raised.
  for (const auto& n : names) {
    auto it = out.frameImages().find(n);
    if (it != out.frameImages().end()) v.push_back({n, it->second});
    auto jt = out.images().find(n);
    if (jt != out.images().end()) v.push_back({n, jt->second});
  }
  return v;
}

// Places a frame by its centre in scene points (y up).
void place(Image& scene, const Image& img, float x, float y, float scale = 1, float rot = 0) {
  // Turns y-up into the image's y-down, assuming a scene 480 pixels high: y 448 lands on row 32.
  // Positive rot turns clockwise on screen.
  drawScaled(scene, img, {x, 480 - y}, scale, rot);
}

}  // namespace

bool genPreviews(const Out& out, const std::string& dir) {
  // Both maps are filled only when Out was made with keepImages set; without it the lookups below
  // find nothing.
  const auto& F = out.frameImages();
  const auto& I = out.images();
  auto frame = [&](const std::string& n) -> const Image& {
    // Static because the lambda returns a reference, which must outlive the call. A missing frame
    // thus becomes a one-pixel blank image and the rest of the scene is still composed.
    static Image empty(1, 1);
    auto it = F.find(n);
    if (it != F.end()) return it->second;
    auto jt = I.find(n);
    return jt != I.end() ? jt->second : empty;
  };
  bool ok = true;

  // Heroes in their movements.
  {
    std::vector<std::pair<std::string, Image>> v;
    const char* moves[9] = {"paobu", "juqiang1", "juqiang2", "juqiang3", "shuaidao", "shangsheng", "fangun", "xiajiang", "chongci"};
    // Frame to show for each movement, matched to moves by index, so both arrays must be edited
    // together.
    const float at[9] = {9, 8, 8, 8, 48, 12, 9, 10, 4};
    for (int h = 1; h <= 5; ++h)
      for (int m = 0; m < 9; ++m) v.push_back({fmt("loli%d %s", h, moves[m]), heroPose(h, moves[m], at[m], 110)});
    // Nine columns match the nine movements, which puts one hero on each row. With &= the save
    // runs even if an earlier one failed, so a single bad file does not stop the others.
    ok &= save(dir, "heroes.png", contact(v, 9, 112));
  }
  // Enemies and bosses.
  {
    std::vector<std::pair<std::string, Image>> v;
    // The caption is given separately from the lookup name, so it can leave out the ".png" that
    // the frame key needs.
    for (int id : {0, 1, 2, 4, 7, 8, 12, 13, 14, 15, 16, 17, 24}) v.push_back({fmt("monster%d_0", id), frame(fmt("monster%d_0.png", id))});
    v.push_back({"monster3_0", frame("monster3_0.png")});
    v.push_back({"monster5_0..4", frame("monster5_4.png")});
    v.push_back({"monster6_0", frame("monster6_0.png")});
    // These two are assembled by composedAircraft() instead of being looked up as a single frame.
    v.push_back({"bomber (9)", composedAircraft(9)});
    v.push_back({"jet (10)", composedAircraft(10)});
    v.push_back({"monster11_0", frame("monster11_0.png")});
    for (const char* m : {"yidong", "gongji1", "gongji2"}) {
      // Both bosses are shown at the same frame and scale, so their sizes can be compared between
      // neighbouring cells.
      v.push_back({fmt("xieeyisheng %s", m), bossPose(20, m, 30, 0.667f)});
      v.push_back({fmt("xieeyujing %s", m), bossPose(21, m, 30, 0.667f)});
    }
    ok &= save(dir, "monsters.png", contact(v, 7, 140));
  }
  // Menu, HUD, store and overlay frames.
  {
    // These names are mostly sheet frames, with "fonts/num.png" as a path key, so pick() must
    // search both maps.
    ok &= save(dir, "ui-frames.png",
               contact(pick(out, {"Tulav.png", "story01.png", "challenge01.png", "endless01.png", "music01.png", "effect01.png", "nope.png",
                                  "close0.png", "c_0_2.png", "c_1_1.png", "c_2_0.png", "c_0_n.png", "k_0.png", "k_6.png", "k_3_n.png",
                                  "start0.png", "upgrade0.png", "buy0.png", "back0.png", "coin.png", "diamond.png", "star.png", "starBkg.png",
                                  "gameRetry0.png", "gameChoiceNml0.png", "p_continue0.png", "missionComplete.png", "missionFailed.png",
                                  "3.png", "itemBkg.png", "gameOverRevive.png", "topRight.png", "topMiddle.png", "progress2.png", "heart.png",
                                  "pause.png", "protectTouchNml.png", "sprint0.png", "speedUpTip.png", "item0_0.png", "item1_0.png",
                                  "item2_0.png", "item3_0.png", "item4_0.png", "ganTanHao01.png", "m1Dead1_1.png", "mDead9_3.png",
                                  "proEffect0.png", "heroItem1R0_0.png", "tips_3.png", "gamble0.png", "fonts/num.png"}),
                       8, 120));
  }
  // Full-screen pictures and backgrounds.
  ok &= save(dir, "screens.png",
             contact(pick(out, {"ui/bkgs/storeBkg.jpg", "ui/bkgs/gameOverBkg.jpg", "ui/bkgs/story01.jpg", "ui/levelselect/bkg2.jpg",
                                "bkg/mapBkg2.jpg", "bkg/mapBkg3.jpg", "ui/levelselect/levelSprite_0.jpg",
                                "ui/levelselect/levelSprite_5.jpg", "ui/levelselect/0.jpg", "ui/bkgs/addTipsBkg.png",
                                "ui/play.png", "ui/about.png"}),
                     4, 250));
  // A level scene: layers of set 0, the hero, enemies, coins and the HUD.
  {
    Image s(800, 480);
    // Two copies per layer, as the map lays them out, each layer scrolled by its own amount.
    const int scroll[3] = {120, 300, 500};
    // Rows of each layer's top edge: 0, 180 and 340. A layer 300 high starting at row 180 ends
    // exactly at the scene's bottom.
    const int top[3] = {0, 480 - 300, 480 - 140};
    for (int l = 0; l < 3; ++l) {
      Image layer = levelLayerImage(0, l);
      // The second copy starts where the first ends. For a layer 800 wide scrolled by 300, the
      // first covers columns -300 to 499 and the second carries on from 500. Layers are drawn back
      // to front, so the loop order matters.
      blit(s, layer, -scroll[l], top[l]);
      blit(s, layer, layer.w() - scroll[l], top[l]);
    }
    place(s, frame("heroSprites/heroShadle.png"), 233, 80, 0.6f);
    Image hero = heroPose(1, "paobu", 9, 112);
    // Positioned by its bottom edge instead of its centre, so the pose's image height does not
    // shift the feet. Row 480 - 80 is 400, and the last term truncates 20.06 to 20, so the image
    // ends at row 420.
    blit(s, hero, 233 - hero.w() / 2, 480 - 80 - hero.h() + static_cast<int>(60 * 112 / 335.0f));
    place(s, frame("monster2_0.png"), 640, 112);
    place(s, frame("monster6_0.png"), 520, 120, 1.5f);
    place(s, frame("monster0_0.png"), 420, 300);
    place(s, frame("monster1_0.png"), 560, 380, 1, -90);
    place(s, composedAircraft(10), 650, 260, 0.8f);
    // Five coins 36 apart, at x 300 to 444.
    for (int i = 0; i < 5; ++i) place(s, frame("item0_0.png"), 300.0f + i * 36, 200, 1.2f);
    place(s, frame("item2_0.png"), 760, 420);
    place(s, frame("topRight.png"), 725, 436);
    // Works out to (694, 448). It is derived from the position of topRight.png above, so the two
    // must be moved together.
    place(s, frame("item0_0.png"), 725 - 75 + 44, 436 - 32 + 44);
    place(s, frame("progress2.png"), 500, 448);
    // Comes to x 463, and the next piece to 641; both are measured from the bar's centre at 500
    // and drawn over it.
    place(s, frame("progressC.png"), 500 - 150 + 13 + 100, 448);
    place(s, frame("progressF.png"), 500 + 150 - 9, 448);
    for (int i = 0; i < 3; ++i) place(s, frame("heart.png"), 87.0f + i * 34, 448);
    place(s, frame("pause.png"), 37, 443);
    place(s, frame("protectTouchNml.png"), 38, 172);
    place(s, frame("ui/mainUi/jump1.png"), 63, 70);
    // Unlike place(), this polygon uses raw image coordinates with y down, so the streak rises
    // from lower left to upper right.
    fill(s, polygon({{330, 330}, {470, 250}, {474, 256}, {334, 336}}), withAlpha(hex(0xB5E61D), 0.9f));
    ok &= save(dir, "scene-level.png", s);
  }
  // The main menu as laid out by the game.
  {
    // Copies the stored picture, so drawing the menu does not alter the one kept in Out.
    Image s = frame("ui/bkgs/mainMenuBkg.jpg");
    place(s, frame("mebkg.png"), 66, 447, 1.5f);
    place(s, frame("music01.png"), 42, 447, 1.5f);
    place(s, frame("effect01.png"), 90, 447, 1.5f);
    place(s, frame("story01.png"), 400, 232);
    place(s, frame("challenge01.png"), 400, 152);
    place(s, frame("endless01.png"), 400, 72);
    const Image& gift = frame("ui/gamebleUi_1/gamebleUi/gamblResetNml.png");
    // Half its own width as the centre puts the left edge at x 0. The blink frame shares that
    // centre and has to be drawn after it to stay visible.
    place(s, gift, gift.w() / 2.0f, 48);
    place(s, frame("gambleBlink0.png"), gift.w() / 2.0f, 48);
    place(s, frame("firstGet0.png"), gift.w() / 2.0f + 20, 108);
    place(s, frame("ui/about0.png"), 42, 380);
    place(s, frame("ui/moregames0.png"), 50, 313);
    ok &= save(dir, "scene-menu.png", s);
  }
  return ok;
}

}  // namespace ag
