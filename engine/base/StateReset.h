#pragma once
// Putting process-wide state back as a fresh process has it, between the cases of a test binary.
//
// Every owner of a singleton or a hidden static registers how to put it back, next to the state
// itself, so that a new piece of state cannot be forgotten by a list kept somewhere else. A hook
// is registered when its translation unit is linked: state nobody links is never used.
//
// Engine thread only, with every other thread of the process stopped.
#include <functional>

namespace eng {

// Who owns the state: the engine layer, or the application built on it.
enum class ResetScope { Engine, Application };

// Within a scope, lower orders run first: the scenes go before the caches their nodes use.
namespace reset_order {
inline constexpr int kScenes = 0;
inline constexpr int kCaches = 10;
inline constexpr int kPlatform = 20;
}  // namespace reset_order

// Registers `reset` (static initialisation is the intended place: a namespace-scope ResetHook).
class ResetHook {
public:
    ResetHook(ResetScope scope, int order, void (*reset)());
};
void addResetHook(ResetScope scope, int order, std::function<void()> reset);

// Runs the hooks of one scope, by order, then by registration.
void runResetHooks(ResetScope scope);

// The engine's state: no scene, empty caches, default platform settings, seeds and counters.
void resetEngineState();

}  // namespace eng
