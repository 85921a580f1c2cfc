/*
 * Writes generated images, sheets and data under one root directory and lists them in a manifest.
 * text(), png(), jpg() and the calls built on them go through bytes(), which makes the folder,
 * writes the file and records its path. sheet() packs frames into one texture and adds a .plist
 * saying where each lies. Write failures and duplicate frames don't stop a run: they clear ok_,
 * which finish() returns after writing manifest.json, so finish() has to come last. In words-only
 * mode, images without words are skipped.
 */
#include "tools/assetgen/output.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>

namespace ag {

namespace fs = std::filesystem;

std::string fmt(const char* f, ...) {
  // Longer results are cut to 1023 characters plus the terminator.
  char buf[1024];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

namespace {
std::string num(double v) {
  // Short, locale-free, stable formatting.
  char buf[64];
  if (v == static_cast<long>(v)) {
    std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(v));
  } else {
    // Four decimals, then trailing zeros go: 0.5 prints as 0.5000 and ends as 0.5. A value like
    // 2.00001 prints as 2.0000, so its bare dot has to go too.
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  return buf;
}
std::string escape(const std::string& s) {
  std::string o;
  // One pass over the input, so the & of an entity just added is not escaped again.
  for (char c : s) {
    if (c == '&') o += "&amp;";
    else if (c == '<') o += "&lt;";
    else if (c == '>') o += "&gt;";
    else if (c == '"') o += "&quot;";
    else o += c;
  }
  return o;
}
}  // namespace

PlistDict& PlistDict::real(const std::string& k, double v) {
  // Each order_ entry is a kind (0 for items_, 1 for dicts_) and an index, taken before the push.
  // It lets xml() mix both lists in the order of insertion. A repeated key is not detected and
  // would be written twice.
  order_.push_back({0, items_.size()});
  items_.push_back({k, "<real>" + num(v) + "</real>"});
  return *this;
}
PlistDict& PlistDict::integer(const std::string& k, long v) {
  order_.push_back({0, items_.size()});
  items_.push_back({k, "<integer>" + std::to_string(v) + "</integer>"});
  return *this;
}
PlistDict& PlistDict::string(const std::string& k, const std::string& v) {
  order_.push_back({0, items_.size()});
  items_.push_back({k, "<string>" + escape(v) + "</string>"});
  return *this;
}
PlistDict& PlistDict::boolean(const std::string& k, bool v) {
  order_.push_back({0, items_.size()});
  items_.push_back({k, v ? "<true/>" : "<false/>"});
  return *this;
}
PlistDict& PlistDict::dict(const std::string& k, const PlistDict& d) {
  order_.push_back({1, dicts_.size()});
  // Holds the contents as they are now, so d must be filled first. sheet() relies on this, as its
  // per-frame dictionary dies with each pass.
  dicts_.push_back({k, d});
  return *this;
}
std::string PlistDict::xml(int indent) const {
  std::string pad(static_cast<size_t>(indent), '\t');
  std::string o = pad + "<dict>\n";
  for (auto [kind, i] : order_) {
    if (kind == 0) {
      o += pad + "\t<key>" + escape(items_[i].first) + "</key>\n";
      // Values were rendered and escaped when added; only the key is escaped here.
      o += pad + "\t" + items_[i].second + "\n";
    } else {
      o += pad + "\t<key>" + escape(dicts_[i].first) + "</key>\n";
      o += dicts_[i].second.xml(indent + 1);
    }
  }
  o += pad + "</dict>\n";
  return o;
}
std::string PlistDict::document() const {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n" +
         xml(0) + "</plist>\n";
}

Out::Out(std::string root, bool keep) : root_(std::move(root)), keep_(keep) {}

void Out::record(const std::string& rel) {
  // main() runs the sound generator on a second thread with the same Out, so both may add paths at
  // once.
  std::lock_guard<std::mutex> lock(filesMutex_);
  files_.push_back(rel);
}

void Out::bytes(const std::string& rel, const Bytes& b) {
  fs::path p = fs::path(root_) / rel;
  std::error_code ec;
  // The error code is ignored: if the folder is missing, the stream check below catches it.
  fs::create_directories(p.parent_path(), ec);
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  if (!f) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", p.string().c_str());
    ok_ = false;
  }
  // Recorded even after a failed write, so the manifest alone does not prove that a file exists.
  record(rel);
}

void Out::text(const std::string& rel, const std::string& s) {
  if (wordsOnly_ && !isSheetOfWrittenTexture(rel)) return;
  bytes(rel, Bytes(s.begin(), s.end()));
}

bool Out::isSheetOfWrittenTexture(const std::string& rel) {
  const std::string ext = ".plist";
  // The length test comes first so that the subtraction can't wrap. For a/b.plist the search is
  // for a/b.png.
  if (rel.size() <= ext.size() || rel.compare(rel.size() - ext.size(), ext.size(), ext) != 0) return false;
  const std::string tex = rel.substr(0, rel.size() - ext.size()) + ".png";
  // Takes the lock itself, so it must not be called while filesMutex_ is held.
  std::lock_guard<std::mutex> lock(filesMutex_);
  return std::find(files_.begin(), files_.end(), tex) != files_.end();
}

void Out::png(const std::string& rel, const Image& img) {
  if (wordsOnly_ && !img.hasWords()) return;
  bytes(rel, encodePng(img));
  // Kept under its path for the previews, which main() builds after finish().
  if (keep_) images_[rel] = img;
}

void Out::jpg(const std::string& rel, const Image& img, int q) {
  if (wordsOnly_ && !img.hasWords()) return;
  bytes(rel, encodeJpeg(img, q));
  if (keep_) images_[rel] = img;
}

// Shelf packing: rows filled left to right, tallest first, tried at each power-of-two width. With
// pad 2, rects of 20x30 and 10x10 need two rows at width 32, 46 points high, so 32x64; width 64
// gives 64x64 and loses. Positions go back into rects in the caller's order.
std::pair<int, int> pack(std::vector<PackRect>& rects, int pad) {
  std::vector<size_t> idx(rects.size());
  std::iota(idx.begin(), idx.end(), 0);
  // Stable, so equal sizes keep their input order and the same frames give the same layout.
  std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
    if (rects[a].h != rects[b].h) return rects[a].h > rects[b].h;
    return rects[a].w > rects[b].w;
  });
  long area = 0;
  int maxw = 0;
  for (auto& r : rects) {
    area += static_cast<long>(r.w + pad) * (r.h + pad);
    maxw = std::max(maxw, r.w + pad * 2);
  }
  std::pair<int, int> best{0, 0};
  long bestArea = -1;
  for (int W = 32; W <= 4096; W *= 2) {
    // Guarantees that each rect fits on a row of its own. If one is too wide even for 4096, the
    // result is {0, 0} and rects stay unplaced.
    if (W < maxw) continue;
    int x = pad, y = pad, shelf = 0;
    std::vector<PackRect> trial = rects;
    for (size_t i : idx) {
      if (x + trial[i].w + pad > W) {
        x = pad;
        y += shelf + pad;
        shelf = 0;
      }
      trial[i].x = x;
      trial[i].y = y;
      x += trial[i].w + pad;
      shelf = std::max(shelf, trial[i].h);
    }
    int H = 32;
    while (H < y + shelf + pad) H *= 2;
    long a = static_cast<long>(W) * H;
    // Prefer squarer textures on ties.
    if (bestArea < 0 || a < bestArea || (a == bestArea && std::abs(W - H) < std::abs(best.first - best.second))) {
      bestArea = a;
      best = {W, H};
      for (size_t i = 0; i < rects.size(); ++i) {
        rects[i].x = trial[i].x;
        rects[i].y = trial[i].y;
      }
    }
    // Much wider textures would mostly add empty space, so the search ends once a square of this
    // width exceeds eight times the padded area.
    if (static_cast<long>(W) * W > area * 8 && bestArea > 0) break;
  }
  return best;
}

void Out::sheet(const std::string& plistRel, std::vector<Frame> frames) {
  // Cuts the six characters of ".plist" without checking them, so the path has to end that way.
  std::string stem = plistRel.substr(0, plistRel.size() - 6);
  std::string texRel = stem + ".png";
  std::string texName = fs::path(texRel).filename().string();
  std::set<std::string> seen;
  std::vector<PackRect> rects;
  for (auto& f : frames) {
    // Catches repeats within this call and names from earlier sheets. The later frame still goes
    // in and takes over the name in frames_.
    if (!seen.insert(f.name).second || frames_.contains(f.name)) {
      std::fprintf(stderr, "assetgen: frame %s is defined twice\n", f.name.c_str());
      ok_ = false;
    }
    rects.push_back({f.img.w(), f.img.h(), 0, 0});
  }
  auto [W, H] = pack(rects);
  Image tex(W, H);
  PlistDict framesDict;
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  for (size_t i = 0; i < frames.size(); ++i) {
    blit(tex, frames[i].img, rects[i].x, rects[i].y);
    PlistDict fd;
    fd.string("frame", fmt("{{%d,%d},{%d,%d}}", rects[i].x, rects[i].y, rects[i].w, rects[i].h));
    // Frames are neither trimmed nor rotated, so the offset is zero and the source size equals the
    // packed size.
    fd.string("offset", "{0,0}");
    fd.boolean("rotated", false);
    fd.string("sourceColorRect", fmt("{{0,0},{%d,%d}}", rects[i].w, rects[i].h));
    fd.string("sourceSize", fmt("{%d,%d}", rects[i].w, rects[i].h));
    framesDict.dict(frames[i].name, fd);
    frames_[frames[i].name] = plistRel;
    names.push_back(frames[i].name);
    if (keep_) frameImages_[frames[i].name] = frames[i].img;
  }
  PlistDict meta;
  meta.integer("format", 2);
  meta.string("realTextureFileName", texName);
  meta.string("size", fmt("{%d,%d}", W, H));
  meta.string("textureFileName", texName);
  PlistDict root;
  root.dict("frames", framesDict);
  root.dict("metadata", meta);
  // The texture must come before the .plist: in words-only mode text() writes the .plist only if
  // this image has been recorded.
  png(texRel, tex);
  text(plistRel, root.document());
  sheets_[plistRel] = {{"texture", texRel}, {"size", {W, H}}, {"frames", names}};
}

void Out::atlas(const std::string& rel, const Image& img, int itemW, int itemH, char first,
                const std::string& chars) {
  png(rel, img);
  atlases_.push_back({{"path", rel},
                      {"itemWidth", itemW},
                      {"itemHeight", itemH},
                      {"startChar", std::string(1, first)},
                      {"chars", chars}});
}

void Out::armature(const std::string& stem, const std::string& name,
                   const std::vector<std::string>& movements) {
  // Writes no file, only a manifest entry; a second call with the same stem replaces the first.
  armatures_[stem] = {{"armature", name}, {"movements", movements}};
}

bool Out::finish() {
  // Held to the end, so nothing below may call record() or text(), which would lock again. The
  // manifest is therefore not in its own list.
  std::lock_guard<std::mutex> lock(filesMutex_);
  std::vector<std::string> files = files_;
  // Two threads can add paths in varying order; sorting keeps the manifest the same from run to
  // run.
  std::sort(files.begin(), files.end());
  nlohmann::ordered_json j;
  j["version"] = 1;
  j["files"] = files;
  // A language folder holds only the images with words (and their sheets' .plist files); the
  // frames, sheets, atlases and armatures are the default tree's.
  if (!wordsOnly_) {
    j["sheets"] = sheets_;
    j["frames"] = frames_;
    j["atlases"] = atlases_;
    j["armatures"] = armatures_;
  }
  std::string s = j.dump(1) + "\n";
  fs::path p = fs::path(root_) / "manifest.json";
  // The root folder is not created here, so it has to exist already, normally from an earlier
  // write; otherwise this returns false.
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << s;
  return ok_ && static_cast<bool>(f);
}

}  // namespace ag
