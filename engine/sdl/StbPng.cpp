/*
 * Compiles stb_image's PNG decoder as functions private to this translation unit, its heap blocks
 * routed to sdl_memory by the macros below, and exposes it through thin wrappers.
 */
#include "engine/sdl/StbPng.h"

#include "engine/sdl/SdlMemory.h"

// These must be defined before the include that brings in the implementation, and stb_image
// accepts them only as a set.
#define STBI_MALLOC(size) eng::sdl_memory::allocate(size)
#define STBI_REALLOC(block, size) eng::sdl_memory::reallocate(block, size)
#define STBI_FREE(block) eng::sdl_memory::release(block)
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace eng {

bool pngSize(const uint8_t* data, int size, int* w, int* h) {
    int channels = 0;
    return stbi_info_from_memory(data, size, w, h, &channels) != 0;
}

uint8_t* decodePngPixels(const uint8_t* data, int size, int* w, int* h) {
    // Receives the channel count the file itself declares; the 4 in the call makes the output four
    // bytes a pixel regardless.
    int channels = 0;
    return stbi_load_from_memory(data, size, w, h, &channels, 4);
}

void freePngPixels(uint8_t* pixels) { stbi_image_free(pixels); }

}  // namespace eng
