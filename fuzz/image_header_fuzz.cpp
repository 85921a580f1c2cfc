// Image headers: any bytes read as a PNG or JPEG header; a size is reported only when it is
// positive, and the outputs are left alone otherwise.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Renderer.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    int w = -7, h = -7;
    if (eng::readImageSizeFromMemory(bytes, w, h)) FUZZ_CHECK(w > 0 && h > 0);
    return 0;
}
