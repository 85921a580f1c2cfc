#pragma once
// PNG files decoded by stb_image (Debian's libstb-dev, compiled here for PNG alone) with its
// buffers from SdlMemory's allocator: an image's inflated rows and its pixels are large blocks,
// and on huge pages they fault in several times faster than on 4 KiB pages.
#include <cstdint>

namespace eng {

// RGBA pixels of the PNG file in `data`, or null when stb_image declines it; `w` and `h` are
// set on success. Free with freePngPixels.
uint8_t* decodePngPixels(const uint8_t* data, int size, int* w, int* h);
void freePngPixels(uint8_t* pixels);

}  // namespace eng
