#include "engine/platform/Recorder.h"

namespace eng {

namespace {
Recorder* g_active = nullptr;
}

Recorder::Recorder() : previous_(g_active) { g_active = this; }

Recorder::~Recorder() {
    if (g_active == this) g_active = previous_;
}

Recorder* Recorder::active() { return g_active; }

void Recorder::clear() {
    effects_.clear();
    messages_.clear();
}

void Recorder::effectPlayed(const std::string& file) {
    if (g_active) g_active->effects_.push_back(file);
}

void Recorder::messageSent(const std::string& json) {
    if (g_active) g_active->messages_.push_back(json);
}

}  // namespace eng
