// Armature skeleton documents: any text read as a skeleton; every bone's parent must be an
// earlier bone, every movement positive, its keyframes per known bone, sorted, and sampled.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/effects/ArmatureData.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const eng::ArmatureData& a : eng::parseSkeletonXml(text, "fuzz")) {
        for (size_t b = 0; b < a.bones.size(); ++b) FUZZ_CHECK(a.bones[b].parent >= -1 && a.bones[b].parent < int(b));
        for (const eng::ArmatureMovementData& m : a.movements) {
            FUZZ_CHECK(m.duration > 0);
            FUZZ_CHECK(m.boneFrames.size() <= a.bones.size());
            for (size_t b = 0; b < m.boneFrames.size(); ++b) {
                const auto& frames = m.boneFrames[b];
                for (size_t k = 1; k < frames.size(); ++k) FUZZ_CHECK(frames[k - 1].start <= frames[k].start);
                for (double f : {-1.0, 0.0, 0.5, double(m.duration) / 2, double(m.duration), double(m.duration) + 1})
                    (void)m.keyAt(b, f);
            }
        }
    }
    return 0;
}
