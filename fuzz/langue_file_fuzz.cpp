// Language files: any text, read with the encoding forced (Chinese table) or detected (English).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/frame/LangueFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (TiXmlEncoding enc : {TIXML_ENCODING_UTF8, TIXML_ENCODING_UNKNOWN}) {
        std::map<std::string, std::string> table;
        if (parseLangueText(text, "fuzz", enc, table))
            for (const auto& [key, value] : table) FUZZ_CHECK(!key.empty());
    }
    return 0;
}
