#pragma once

// KWAFE_ASAN and KWAFE_TSAN are defined when this translation unit is compiled under
// AddressSanitizer or ThreadSanitizer. GCC says so with __SANITIZE_ADDRESS__ and
// __SANITIZE_THREAD__; clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KWAFE_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#define KWAFE_TSAN 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(KWAFE_ASAN)
#define KWAFE_ASAN 1
#endif
#if __has_feature(thread_sanitizer) && !defined(KWAFE_TSAN)
#define KWAFE_TSAN 1
#endif
#endif
