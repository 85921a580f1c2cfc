// Stored settings: any text read as the settings JSON; only booleans and ints are kept, and a
// rejected text leaves nothing behind.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/platform/UserDefault.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, eng::UserDefault::Value> values{{"stale", 1}};
    if (!eng::UserDefault::parse(text, "fuzz", values)) FUZZ_CHECK(values.empty());
    return 0;
}
