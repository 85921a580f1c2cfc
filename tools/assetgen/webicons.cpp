// The web page's home-screen icons: a blade's cut across a gold star on the game's night panel,
// drawn at each size (not scaled), with a margin so a launcher's round or squircle mask keeps
// the picture whole.
#include <cstdio>
#include <fstream>

#include "tools/assetgen/art.h"
#include "tools/assetgen/encode.h"

namespace ag {

namespace {

Image webIcon(int size) {
  const float s = float(size);
  Image img(size, size);
  img.clear(pal::panelDark);
  fill(img, rrect(0, 0, s, s, s * 0.18f), linear({0, 0}, pal::panelLight, {0, s}, pal::panelDark));
  const Pt c{s * 0.5f, s * 0.52f};
  fill(img, circle(c, s * 0.34f), radial(c, s * 0.34f, withAlpha(pal::gold, 0.35f), withAlpha(pal::gold, 0)));
  inked(img, star(c, s * 0.27f, s * 0.12f, 5), linear({0, c.y - s * 0.27f}, pal::fireCore, {0, c.y + s * 0.2f}, pal::goldDark),
        pal::ink, s * 0.022f);
  // The cut: a bright capsule from lower left to upper right.
  fill(img, capsule({s * 0.2f, s * 0.74f}, {s * 0.82f, s * 0.24f}, s * 0.045f), withAlpha(pal::white, 0.35f));
  fill(img, capsule({s * 0.22f, s * 0.72f}, {s * 0.8f, s * 0.26f}, s * 0.018f), pal::white);
  return img;
}

}  // namespace

bool writeWebIcons(const std::string& dir) {
  for (int size : {192, 512}) {
    const std::string path = dir + "/icon-" + std::to_string(size) + ".png";
    const Bytes png = encodePng(webIcon(size), 9);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (!f) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace ag
