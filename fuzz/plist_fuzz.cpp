// Property lists: any text read as a plist document, the value tree walked with every
// conversion, and the text read as point, size and rectangle strings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/content/Plist.h"
#include "fuzz/FuzzSupport.h"

namespace {
void walk(const eng::PlistValue& v, int depth) {
    FUZZ_CHECK(depth < 10000);
    (void)v.asString();
    (void)v.asInt();
    (void)v.asReal();
    (void)v.asBool();
    for (size_t i = 0; i < v.size(); ++i) {
        if (v.isDict()) FUZZ_CHECK(v.find(v.keyAt(i)) != nullptr);
        walk(v.at(i), depth + 1);
    }
    FUZZ_CHECK(v.at(v.size()).isNull());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::PlistValue root;
    if (eng::parsePlist(text, "fuzz", root)) walk(root, 0);
    eng::Vec2 p;
    eng::Size s;
    eng::Rect r;
    (void)eng::parsePlistPoint(text, p);
    (void)eng::parsePlistSize(text, s);
    (void)eng::parsePlistRect(text, r);
    return 0;
}
