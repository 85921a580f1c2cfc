/*
 * Reads memory figures from the kernel's status text and from glibc's malloc, with -1 for a figure
 * it can't get.
 */
#include "engine/base/ProcessStatus.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>

namespace eng {

long processStatusKb(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    const size_t n = std::strlen(key);
    long kb = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        // The colon makes the whole name match: "VmR" does not find "VmRSS:".
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
            kb = std::strtol(line + n + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

long heapInUseKb() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    const struct mallinfo2 m = mallinfo2();
    // uordblks leaves out blocks that malloc mapped separately; hblkhd adds them.
    const size_t used = m.uordblks + m.hblkhd;
    return used ? long(used / 1024) : -1;
#else
    return -1;
#endif
}

void returnLargeBlocksToSystem() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace eng
