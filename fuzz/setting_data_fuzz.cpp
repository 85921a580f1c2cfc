// The settings file: any text, and what is saved reads back to the same switches.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "game/data/SettingData.h"

// Text that parses must leave both switches at 0 or 1 and come back unchanged through toXml and a
// second parseXml; text that is rejected ends the run with nothing more to check.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    SettingData s;
    if (!s.parseXml(text, "fuzz")) return 0;
    FUZZ_CHECK((s.musicEnabled == 0 || s.musicEnabled == 1) && (s.effectEnabled == 0 || s.effectEnabled == 1));
    SettingData back;
    // 7 is no valid switch value, so a field the second parse left untouched would fail the
    // comparison.
    back.musicEnabled = back.effectEnabled = 7;
    FUZZ_CHECK(back.parseXml(s.toXml(), "round trip"));
    FUZZ_CHECK(back.musicEnabled == s.musicEnabled && back.effectEnabled == s.effectEnabled);
    return 0;
}
