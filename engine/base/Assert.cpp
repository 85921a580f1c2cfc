/*
 * Counts each failed check and writes it to the error log as two lines, then returns to the
 * caller.
 */
#include "engine/base/Assert.h"

#include <atomic>

#include "engine/base/Log.h"
#include "engine/base/StateReset.h"

namespace eng {
namespace {
std::atomic<int> gAsserts{0};
}

void reportAssert(const char* message, const char* file, int line) {
    gAsserts.fetch_add(1, std::memory_order_relaxed);
    // One failed check raises assertCount() by 1 but logErrorCount() by 2, once for each line.
    logError("Assert failed: %s", message ? message : "");
    logError("  at %s:%d", file, line);
}

int assertCount() { return gAsserts.load(std::memory_order_relaxed); }
void resetAssertCount() { gAsserts.store(0, std::memory_order_relaxed); }

namespace {
const ResetHook kResetAsserts(ResetScope::Engine, reset_order::kPlatform, [] { resetAssertCount(); });
}  // namespace

}  // namespace eng
