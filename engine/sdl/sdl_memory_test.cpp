#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/sdl/SdlMemory.h"

namespace eng {
namespace {

using namespace sdl_memory;

void fill(void* p, size_t n, uint8_t seed) {
    auto* b = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7);
}
bool holds(const void* p, size_t n, uint8_t seed) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != uint8_t(seed + i * 7)) return false;
    return true;
}

// Each growth or shrink across the size where blocks get a mapping of their own keeps what the
// block held, and every mapping goes back when its block is released.
TEST(SdlMemory, BlocksKeepTheirBytesAcrossEverySizeChange) {
    const size_t big = kOwnMappingFrom, small = 4096;
    const size_t base = mappedBlocks();
    struct Case {
        size_t from, to;
    } cases[] = {{small, small * 3},      {small, big + 12345},   {big + 12345, small},
                 {big * 3, big + 1},      {big + 1, big * 5 + 7}, {big * 2, big * 2}};
    for (const Case& c : cases) {
        void* p = allocate(c.from);
        ASSERT_NE(p, nullptr) << c.from;
        fill(p, c.from, 3);
        void* q = reallocate(p, c.to);
        ASSERT_NE(q, nullptr) << c.from << " -> " << c.to;
        EXPECT_TRUE(holds(q, std::min(c.from, c.to), 3)) << c.from << " -> " << c.to;
        fill(q, c.to, 9);  // the whole new size is writable
        release(q);
        EXPECT_EQ(mappedBlocks(), base) << c.from << " -> " << c.to;
    }
}

TEST(SdlMemory, ZeroedBlocksMallocBlocksAndNullAreHandled) {
    const size_t base = mappedBlocks();
    for (size_t n : {size_t(100), kOwnMappingFrom * 2 + 3}) {
        auto* z = static_cast<uint8_t*>(allocateZeroed(n, 3));
        ASSERT_NE(z, nullptr);
        size_t nonZero = 0;
        for (size_t i = 0; i < n * 3; ++i) nonZero += z[i] != 0;
        EXPECT_EQ(nonZero, 0u) << n;
        release(z);
    }
    EXPECT_EQ(allocateZeroed(SIZE_MAX / 2, 3), nullptr);  // the product overflows
    // What malloc gave before the functions were installed is malloc's to free and grow.
    void* m = std::malloc(64);
    fill(m, 64, 1);
    void* grown = reallocate(m, kOwnMappingFrom + 64);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(holds(grown, 64, 1));
    release(grown);
    release(std::malloc(32));
    release(nullptr);
    EXPECT_EQ(mappedBlocks(), base);
}

// Installed as SDL's functions, a software texture's pixels live in a mapping of their own.
TEST(SdlMemory, SdlSurfacesUseTheMappings) {
    useOwnPagesForLargeSdlBlocks();
    useOwnPagesForLargeSdlBlocks();  // once is enough; twice changes nothing
    const size_t base = mappedBlocks();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 512, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    if (ownsLargeBlocks()) {
        EXPECT_EQ(mappedBlocks(), base + 1);
    }
    std::memset(s->pixels, 0x5a, size_t(s->pitch) * size_t(s->h));
    SDL_FreeSurface(s);
    EXPECT_EQ(mappedBlocks(), base);
}

}  // namespace
}  // namespace eng
