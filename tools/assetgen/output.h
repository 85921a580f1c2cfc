// Where generated content goes: files under the asset root, frame sheets packed into textures
// with their .plist, and the manifest (manifest.json) that lists every file and frame.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assetgen/encode.h"
#include "tools/assetgen/raster.h"

namespace ag {

struct Frame {
  std::string name;
  Image img;
};

// A plist dictionary written in order; values are already-formatted XML elements.
class PlistDict {
 public:
  PlistDict& real(const std::string& k, double v);
  PlistDict& integer(const std::string& k, long v);
  PlistDict& string(const std::string& k, const std::string& v);
  PlistDict& boolean(const std::string& k, bool v);
  PlistDict& dict(const std::string& k, const PlistDict& d);
  std::string xml(int indent) const;
  std::string document() const;  // full property list with this dictionary as root

 private:
  std::vector<std::pair<std::string, std::string>> items_;  // key, element (with %I indent marks)
  std::vector<std::pair<std::string, PlistDict>> dicts_;
  std::vector<std::pair<int, size_t>> order_;  // 0 item, 1 dict
};

class Out {
 public:
  explicit Out(std::string root, bool keepImages = false);

  void bytes(const std::string& rel, const Bytes& b);
  void text(const std::string& rel, const std::string& s);
  void png(const std::string& rel, const Image& img);
  void jpg(const std::string& rel, const Image& img, int quality = 88);
  // Packs the frames into "<stem>.png" and writes "<stem>.plist" (rel is the .plist path).
  void sheet(const std::string& plistRel, std::vector<Frame> frames);
  void atlas(const std::string& rel, const Image& img, int itemW, int itemH, char first,
             const std::string& chars);
  void armature(const std::string& stem, const std::string& name,
                const std::vector<std::string>& movements);

  // From now on only images with words are written (with the .plist of a sheet whose texture
  // was): the writer of a language folder.
  void keepWordsOnly() { wordsOnly_ = true; }

  // Writes manifest.json; returns false if any file could not be written.
  bool finish();

  const std::map<std::string, Image>& images() const { return images_; }
  const std::map<std::string, Image>& frameImages() const { return frameImages_; }
  bool ok() const { return ok_; }

 private:
  void record(const std::string& rel);
  bool isSheetOfWrittenTexture(const std::string& rel);

  std::string root_;
  bool keep_;
  bool wordsOnly_ = false;
  std::mutex filesMutex_;  // sounds are written from a thread of their own
  std::atomic<bool> ok_{true};
  std::map<std::string, Image> images_;
  std::map<std::string, Image> frameImages_;
  std::vector<std::string> files_;
  nlohmann::ordered_json sheets_ = nlohmann::ordered_json::object();
  nlohmann::ordered_json frames_ = nlohmann::ordered_json::object();
  nlohmann::ordered_json atlases_ = nlohmann::ordered_json::array();
  nlohmann::ordered_json armatures_ = nlohmann::ordered_json::object();
};

// Packing only (used by the writer and by tests): positions of rectangles in a texture.
struct PackRect {
  int w = 0, h = 0, x = 0, y = 0;
};
// Shelf packing with padding; returns the power-of-two texture size.
std::pair<int, int> pack(std::vector<PackRect>& rects, int padding = 2);

std::string fmt(const char* f, ...);

}  // namespace ag
