/*
 * Keeps one process-wide list of reset callbacks, filled by registration and run one scope at a
 * time; hooks stay registered, so a scope can be reset repeatedly.
 */
#include "engine/base/StateReset.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace eng {
namespace {
struct Hook {
    ResetScope scope;
    int order;
    std::function<void()> reset;
};

// A function-local static: hooks register during static initialisation, in any order.
std::vector<Hook>& hooks() {
    static std::vector<Hook> list;
    return list;
}
}  // namespace

ResetHook::ResetHook(ResetScope scope, int order, void (*reset)()) { addResetHook(scope, order, reset); }

void addResetHook(ResetScope scope, int order, std::function<void()> reset) {
    if (reset) hooks().push_back({scope, order, std::move(reset)});
}

void runResetHooks(ResetScope scope) {
    // Runs from a copy, so a hook that registers another while running doesn't disturb this loop;
    // the new one waits for the next run.
    std::vector<Hook> run;
    for (const Hook& h : hooks())
        if (h.scope == scope) run.push_back(h);
    std::stable_sort(run.begin(), run.end(), [](const Hook& a, const Hook& b) { return a.order < b.order; });
    for (const Hook& h : run) h.reset();
}

void resetEngineState() { runResetHooks(ResetScope::Engine); }

}  // namespace eng
