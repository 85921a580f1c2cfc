// File encoders of the generator: PNG, JPEG, MP3 and Ogg Vorbis, all to memory and all
// deterministic (no time stamps, fixed Ogg stream serial).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/assetgen/raster.h"

namespace ag {

using Bytes = std::vector<uint8_t>;

Bytes encodePng(const Image& img, int level = 6);
// Opaque image to JPEG (alpha is composited over black).
Bytes encodeJpeg(const Image& img, int quality = 88);

// Interleaved float samples in [-1, 1].
struct Pcm {
  int rate = 44100;
  int channels = 1;
  std::vector<float> s;
  size_t frames() const { return channels ? s.size() / channels : 0; }
};
Bytes encodeMp3(const Pcm& pcm, int kbps = 128);
Bytes encodeOgg(const Pcm& pcm, float quality = 0.4f);

}  // namespace ag
