// The profile: whatever the text, the values that index tables stay in range, the texts stay
// within their lengths, and what is saved reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "engine/platform/Utf8.h"
#include "game/data/DataText.h"
#include "game/data/HeroConfigData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    HeroConfigData d;
    if (!d.parseXml(text, "fuzz")) return 0;
    FUZZ_CHECK(d.character >= 0 && d.character < kCharacterCount);
    FUZZ_CHECK(d.knife >= 0 && d.knife < kKnifeCount);
    FUZZ_CHECK(d.currentLevel >= 0 && d.currentLevel < kStoryLevelCount);
    const int record = d.heroRecordIndex();
    FUZZ_CHECK(record >= 0 && record < kCharacterCount * kCharacterLevelCount);
    for (int count : {d.scoreRecord, d.coinTotal, d.diamondTotal, d.sprint, d.protectCover}) FUZZ_CHECK(count >= 0);
    FUZZ_CHECK(cutToChars(d.userId, kUserIdChars) == d.userId);
    FUZZ_CHECK(cutToChars(d.url, kUrlChars) == d.url);
    // Texts are valid UTF-8, so what is saved can be read again.
    for (const std::string* t : {&d.userId, &d.loginTime, &d.url}) FUZZ_CHECK(eng::isValidUtf8(*t));

    HeroConfigData back;
    FUZZ_CHECK(back.parseXml(d.toXml(), "round trip"));
    FUZZ_CHECK(back.toXml() == d.toXml());
    return 0;
}
