#pragma once
// SDL's allocations, large ones on pages of their own. A software texture is a block SDL
// allocates, clears and fills: on 4 KiB pages each one faults in page by page, about 1 ms a
// MiB on the development machine, on the engine thread. Blocks of a MiB or more get a mapping
// of their own that may use 2 MiB pages and go back to the system when freed; smaller ones stay
// with malloc. A no-op where the C library is not glibc (the web build, phones for now) and in
// sanitizer builds, whose checks need malloc's blocks.
#include <cstddef>

namespace eng {

// Installs the allocator as SDL's memory functions, once; call before SDL starts threads.
// Memory SDL allocated before stays valid: anything the allocator did not map is malloc's.
void useOwnPagesForLargeSdlBlocks();

// The allocator's four functions, for tests.
namespace sdl_memory {
void* allocate(size_t size);
void* allocateZeroed(size_t count, size_t size);
void* reallocate(void* block, size_t size);
void release(void* block);
// Asks for huge pages over the whole 2 MiB pages inside a block not touched yet (a vector's
// reserved capacity): a hint, ignored where there are none.
void adviseHugePages(void* block, size_t size);
// Whether large blocks are mapped on their own in this build.
bool ownsLargeBlocks();
// Blocks of this size and more are mapped on their own.
constexpr size_t kOwnMappingFrom = size_t(1) << 20;
// Blocks mapped now.
size_t mappedBlocks();
}  // namespace sdl_memory

}  // namespace eng
