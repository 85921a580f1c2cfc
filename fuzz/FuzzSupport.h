#pragma once
// Shared set-up of the reader fuzzers: the readers log every rejected input, which would drown
// the fuzzer's own output, so the log is silenced. A broken invariant aborts the run.
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"

inline void silenceLog() {
    eng::setLogSink([](eng::LogLevel, const std::string&) {});
    eng::setLogEcho(false);
}

#define FUZZ_CHECK(cond)                                                       \
    do {                                                                       \
        if (!(cond)) {                                                         \
            std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                      \
        }                                                                      \
    } while (0)
