#pragma once
// PNG files decoded by stb_image (Debian's libstb-dev header, compiled here for PNG alone: the
// only copy of it in the program) with its
// buffers from SdlMemory's allocator: an image's inflated rows and its pixels are large blocks,
// and on huge pages they fault in several times faster than on 4 KiB pages.
#include <cstdint>

namespace eng {

// The size a PNG file in `data` declares, read from its header without decoding; false when
// stb_image declines the file.
bool pngSize(const uint8_t* data, int size, int* w, int* h);
// RGBA pixels of the PNG file in `data`, or null when stb_image declines it; `w` and `h` are
// set on success. Free with freePngPixels.
uint8_t* decodePngPixels(const uint8_t* data, int size, int* w, int* h);
void freePngPixels(uint8_t* pixels);

}  // namespace eng
