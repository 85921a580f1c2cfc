/*
 * Formats each message before locking, counts errors atomically, then delivers the line to the
 * sink, to stderr or to both under one mutex. Changing the sink or the echo flag takes the same
 * mutex, so neither changes while a line is being delivered.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "engine/base/StateReset.h"

namespace eng {
namespace {
std::mutex gLogMutex;
LogSink gSink;
bool gEcho = true;
std::atomic<int> gErrors{0};
}  // namespace

void logv(LogLevel level, const char* fmt, va_list args) {
    // Measuring the length uses up a va_list, so it works on a copy and leaves args for the real
    // formatting.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string line(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(line.data(), line.size() + 1, fmt, args);
    if (level == LogLevel::Error) gErrors.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lock(gLogMutex);
    // The mutex is held and not recursive, so a sink must not log or replace itself.
    if (gSink) gSink(level, line);
    if (!gSink || gEcho) std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "error: " : "", line.c_str());
}

void log(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    logv(LogLevel::Info, fmt, a);
    va_end(a);
}

void logError(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    logv(LogLevel::Error, fmt, a);
    va_end(a);
}

void setLogSink(LogSink sink) {
    std::lock_guard lock(gLogMutex);
    gSink = std::move(sink);
}
void resetLogSink() { setLogSink(nullptr); }
void setLogEcho(bool echo) {
    std::lock_guard lock(gLogMutex);
    gEcho = echo;
}
int logErrorCount() { return gErrors.load(std::memory_order_relaxed); }
void resetLogErrorCount() { gErrors.store(0, std::memory_order_relaxed); }

namespace {
const ResetHook kResetLog(ResetScope::Engine, reset_order::kPlatform, [] {
    resetLogSink();
    setLogEcho(true);
    resetLogErrorCount();
});
}  // namespace

}  // namespace eng
