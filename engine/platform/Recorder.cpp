/*
 * Stores entries in whichever recorder was created last. g_active and the previous_ pointers form
 * a stack, so recorders have to be destroyed in the reverse order of their creation, as nested
 * scopes do.
 */
#include "engine/platform/Recorder.h"

namespace eng {

namespace {
// A plain pointer without a lock, so recorders are created, fed and destroyed on one thread.
Recorder* g_active = nullptr;

void keep(std::vector<std::string>& history, size_t& dropped, const std::string& entry) {
    if (history.size() < Recorder::kKept) history.push_back(entry);
    else ++dropped;
}
}  // namespace

Recorder::Recorder() : previous_(g_active) { g_active = this; }

Recorder::~Recorder() {
    if (g_active == this) g_active = previous_;
}

Recorder* Recorder::active() { return g_active; }

void Recorder::clear() {
    effects_.clear();
    messages_.clear();
    effectsDropped_ = messagesDropped_ = 0;
}

void Recorder::effectPlayed(const std::string& file) {
    if (g_active) keep(g_active->effects_, g_active->effectsDropped_, file);
}

void Recorder::messageSent(const std::string& json) {
    if (g_active) keep(g_active->messages_, g_active->messagesDropped_, json);
}

}  // namespace eng
