// assetgen: writes the generated part of the asset tree.
//   assetgen --out DIR        art, sheets, armatures, particles, fonts, sounds and manifest.json
//   assetgen --preview DIR    contact sheets and composed scenes (PNG) for the docs
//   assetgen --web-icons DIR  the web page's home-screen icons
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "tools/assetgen/art.h"

namespace {
int usage() {
  std::fprintf(stderr, "usage: assetgen --out DIR | --preview DIR [--skip-sounds] | --web-icons DIR\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string outDir, previewDir;
  bool sounds = true;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) outDir = argv[++i];
    else if (a == "--preview" && i + 1 < argc) previewDir = argv[++i];
    else if (a == "--skip-sounds") sounds = false;
    else if (a == "--web-icons" && i + 1 < argc) return ag::writeWebIcons(argv[++i]) ? 0 : 1;
    else return usage();
  }
  if (outDir.empty() == previewDir.empty()) return usage();
  bool preview = !previewDir.empty();
  std::string root = preview ? (std::filesystem::temp_directory_path() / "kwafe-assetgen-preview").string()
                             : outDir;
  ag::Out out(root, preview);
  // Sounds share nothing with the art but the output tree: synthesise them alongside.
  std::thread soundThread;
  if (sounds && !preview) soundThread = std::thread([&out] { ag::genSounds(out); });
  ag::genFonts(out);
  ag::genHud(out);
  ag::genUi(out);
  ag::genBackgrounds(out);
  ag::genMonsters(out);
  ag::genEffects(out);
  ag::genHeroes(out);
  ag::genBosses(out);
  // The images with words again, in English, into the folder the game searches first when it
  // runs in English.
  bool englishOk = true;
  if (!preview) {
    ag::Out english(root + "/english");
    english.keepWordsOnly();
    ag::setArtLanguage(ag::Lang::English);
    ag::genHud(english);
    ag::genUi(english);
    ag::genBackgrounds(english);
    ag::setArtLanguage(ag::Lang::Chinese);
    englishOk = english.finish();
  }
  if (soundThread.joinable()) soundThread.join();
  if (!out.finish() || !englishOk) return 1;
  if (preview) {
    bool ok = ag::genPreviews(out, previewDir);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return ok ? 0 : 1;
  }
  return 0;
}
