#include "engine/sdl/SdlMemory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include <SDL.h>

#include "engine/base/Sanitizers.h"

// Sanitizer builds keep every block with malloc, where the sanitizer watches its bounds.
#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__) && !defined(KWAFE_ASAN) && !defined(KWAFE_TSAN)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define KWAFE_OWN_MAPPINGS 1
#endif


namespace eng {
namespace sdl_memory {

bool ownsLargeBlocks() {
#if defined(KWAFE_OWN_MAPPINGS)
    return true;
#else
    return false;
#endif
}

#if defined(KWAFE_OWN_MAPPINGS)
namespace {

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;

std::mutex& blocksMutex() {
    static std::mutex m;
    return m;
}
// Mapped blocks and their lengths. Never destroyed: SDL frees blocks until the process ends.
std::unordered_map<void*, size_t>& blocks() {
    static auto* b = new std::unordered_map<void*, size_t>();
    return *b;
}

size_t mappedLength(void* block) {
    std::lock_guard<std::mutex> lock(blocksMutex());
    auto it = blocks().find(block);
    return it == blocks().end() ? 0 : it->second;
}

// A mapping of its own starting on a 2 MiB boundary, so that the kernel can back it with huge
// pages; it ends at the block's last 4 KiB page, so that no huge page is spent on the tail.
void* mapBlock(size_t size) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    if (size > SIZE_MAX - 2 * kHugePage) return nullptr;
    const size_t length = (size + page - 1) / page * page;
    const size_t span = length + kHugePage;
    void* m = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    const uintptr_t base = uintptr_t(m), start = (base + kHugePage - 1) & ~(kHugePage - 1);
    if (start > base) munmap(m, start - base);
    if (base + span > start + length) munmap(reinterpret_cast<void*>(start + length), base + span - (start + length));
    void* block = reinterpret_cast<void*>(start);
    madvise(block, length, MADV_HUGEPAGE);  // a hint: without it the block keeps small pages
    std::lock_guard<std::mutex> lock(blocksMutex());
    blocks()[block] = length;
    return block;
}

bool unmapBlock(void* block) {
    size_t length = 0;
    {
        std::lock_guard<std::mutex> lock(blocksMutex());
        auto it = blocks().find(block);
        if (it == blocks().end()) return false;
        length = it->second;
        blocks().erase(it);
    }
    munmap(block, length);
    return true;
}

}  // namespace

void* allocate(size_t size) { return size < kOwnMappingFrom ? std::malloc(size) : mapBlock(size); }

void* allocateZeroed(size_t count, size_t size) {
    if (size && count > SIZE_MAX / size) return nullptr;
    const size_t total = count * size;
    return total < kOwnMappingFrom ? std::calloc(count, size) : mapBlock(total);  // fresh mappings read as zeros
}

void* reallocate(void* block, size_t size) {
    if (!block) return allocate(size);
    const size_t mapped = mappedLength(block);
    if (!mapped && size < kOwnMappingFrom) return std::realloc(block, size);
    if (mapped && size <= mapped && size >= kOwnMappingFrom) return block;
    void* moved = allocate(size);
    if (!moved) return nullptr;  // the old block stays, as realloc leaves it
    const size_t old = mapped ? mapped : malloc_usable_size(block);
    std::memcpy(moved, block, old < size ? old : size);
    release(block);
    return moved;
}

void release(void* block) {
    if (block && !unmapBlock(block)) std::free(block);
}

size_t mappedBlocks() {
    std::lock_guard<std::mutex> lock(blocksMutex());
    return blocks().size();
}

void adviseHugePages(void* block, size_t size) {
    const uintptr_t begin = (uintptr_t(block) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (uintptr_t(block) + size) & ~(kHugePage - 1);
    if (block && end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

#else

void* allocate(size_t size) { return std::malloc(size); }
void* allocateZeroed(size_t count, size_t size) {
    if (size && count > SIZE_MAX / size) return nullptr;  // as calloc answers, without a sanitizer's abort
    return std::calloc(count, size);
}
void* reallocate(void* block, size_t size) { return std::realloc(block, size); }
void release(void* block) { std::free(block); }
size_t mappedBlocks() { return 0; }
void adviseHugePages(void*, size_t) {}

#endif

}  // namespace sdl_memory

void useOwnPagesForLargeSdlBlocks() {
#if defined(KWAFE_OWN_MAPPINGS)
    static std::once_flag once;
    std::call_once(once, [] {
        SDL_SetMemoryFunctions(sdl_memory::allocate, sdl_memory::allocateZeroed, sdl_memory::reallocate,
                               sdl_memory::release);
    });
#endif
}

}  // namespace eng
