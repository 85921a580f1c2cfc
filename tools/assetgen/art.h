// The house style: palette, shared drawing helpers (buttons, panels, icons) and the content
// families the generator writes. Restyle here first: every family draws from these.
#pragma once

#include <string>

#include "tools/assetgen/output.h"
#include "tools/assetgen/raster.h"

namespace ag {

namespace pal {
inline const Color ink = hex(0x1B1B2F);
inline const Color white = hex(0xFFFFFF);
inline const Color cream = hex(0xFFF4D6);
inline const Color gold = hex(0xFFC93C);
inline const Color goldDark = hex(0xE0891B);
inline const Color red = hex(0xE63946);
inline const Color redDark = hex(0x9E1B2A);
inline const Color green = hex(0x4CC46A);
inline const Color greenDark = hex(0x23874A);
inline const Color blue = hex(0x3D8BFF);
inline const Color blueDark = hex(0x1F4FB0);
inline const Color panel = hex(0x243B6B);
inline const Color panelLight = hex(0x3D5FA3);
inline const Color panelDark = hex(0x15244A);
inline const Color metal = hex(0x5E6B78);
inline const Color metalLight = hex(0x9AA9B6);
inline const Color metalDark = hex(0x38414C);
inline const Color olive = hex(0x6B8E23);
inline const Color oliveDark = hex(0x445A16);
inline const Color skin = hex(0xFFD9B8);
inline const Color fire = hex(0xFF7A1A);
inline const Color fireCore = hex(0xFFE66B);
inline const Color grey = hex(0x8C8C9A);
inline const Color violet = hex(0x7B3FD1);
// Hero identity colours (outfit, hair), hero ids 1 to 5.
inline const Color heroOutfit[6] = {hex(0xFFFFFF), hex(0xFF5FA2), hex(0x27C3C9), hex(0x9D6BFF),
                                    hex(0xFF8A2B), hex(0x7BD84A)};
inline const Color heroHair[6] = {hex(0xFFFFFF), hex(0xFFD166), hex(0x2B2D42), hex(0xEDE9FF),
                                  hex(0xC1440E), hex(0x7A4B2A)};
}  // namespace pal

// Level-selection cards (ui.cpp) and the story pictures and title plates on them
// (backgrounds.cpp). The visible card is narrower than its texture: see ui.cpp.
inline constexpr int kStoryCardW = 228, kStoryCardH = 310, kStoryCardVisibleW = 196;
inline constexpr int kStoryPictureW = 172, kStoryPictureH = 136;
inline constexpr int kChallengeCardW = 250, kChallengeCardH = 230, kChallengeCardVisibleW = 214;

// ---- shared helpers ----
enum class Tone { Gold, Blue, Red, Green, Grey };
Color toneColor(Tone t);
Image button(int w, int h, const std::string& label, Tone tone, bool pressed, float textSize = 0);
Image roundButton(int d, Tone tone, bool pressed);  // for icon buttons; draw the icon on top
Image panelImage(int w, int h, Color body = pal::panel, float radius = 18);
void drawCoin(Image& img, Pt c, float r);
void drawDiamond(Image& img, Pt c, float r);
void drawHeart(Image& img, Pt c, float r, Color body = pal::red);
void drawStar(Image& img, Pt c, float r, bool filled);
void drawLock(Image& img, Pt c, float s);
void drawArrow(Image& img, Pt c, float s, Color body);  // pointing right
void drawCross(Image& img, Pt c, float s, Color body);
void drawShield(Image& img, Pt c, float s, Color body);
void drawBolt(Image& img, Pt c, float s, Color body);
TextStyle label(float size, Color fill = pal::white, float ink = 3);

// ---- content families ----
void genFonts(Out& out);
void genHud(Out& out);
void genUi(Out& out);
void genBackgrounds(Out& out);
void genMonsters(Out& out);
void genEffects(Out& out);
void genHeroes(Out& out);
void genBosses(Out& out);
// The web page's icons, icon-192.png and icon-512.png, into dir (outside the asset tree).
bool writeWebIcons(const std::string& dir);
void genSounds(Out& out);
bool genPreviews(const Out& out, const std::string& dir);

}  // namespace ag
