/*
 * Adds notes into one buffer of interleaved float samples, then shapes the buffer as a whole. A
 * note is computed sample by sample: sweep and vibrato drive a phase, the phase gives the
 * waveform, and low-pass, envelope, gain and pan follow. Echo and wrap change the levels, so the
 * loudness step belongs after them, with the copy to PCM last.
 */
#include "tools/assetgen/synth.h"

#include <algorithm>
#include <cmath>

namespace ag::synth {

namespace {
constexpr float kTau = 6.2831853f;
}

float midi(int n) { return 440.0f * std::pow(2.0f, (n - 69) / 12.0f); }

Track::Track(int rate, float seconds, int channels)
    : rate_(rate), ch_(channels), s_(static_cast<size_t>(rate * seconds) * channels, 0.0f) {}

void Track::note(const Voice& v, float start, float length, float pan, uint64_t seed) {
  Rng rng(seed);
  size_t n = static_cast<size_t>((length + v.release) * rate_);
  size_t s0 = static_cast<size_t>(start * rate_);
  float phase = 0, lp = 0, total = length + v.release;
  float a = std::exp(-kTau * (v.lowpass > 0 ? v.lowpass : 1) / rate_);
  // Equal-power pan: the squares of both gains sum to 1, so pan 0 gives 0.707 on each side. Mono
  // tracks ignore it.
  float gl = std::cos((pan + 1) * 0.25f * 3.14159265f), gr = std::sin((pan + 1) * 0.25f * 3.14159265f);
  for (size_t i = 0; i < n; ++i) {
    size_t idx = s0 + i;
    if (idx * ch_ >= s_.size()) break;
    float t = static_cast<float>(i) / rate_;
    // f0 must not be 0. Halfway through a sweep from 300 to 820 Hz the pitch is about 496 Hz, the
    // geometric mean; during the release it stays at f1.
    float f = v.f0 * std::pow(v.f1 / v.f0, std::min(1.0f, t / std::max(length, 1e-3f)));
    if (v.vibratoDepth > 0) f *= std::pow(2.0f, v.vibratoDepth * std::sin(kTau * v.vibratoHz * t) / 12);
    // Summing the phase step by step keeps the wave continuous while the pitch moves.
    phase += f / rate_;
    phase -= std::floor(phase);
    float x = 0;
    switch (v.wave) {
      case Wave::Sine: x = std::sin(kTau * phase); break;
      case Wave::Square: x = phase < v.duty ? 0.8f : -0.8f; break;
      case Wave::Saw: x = 2 * phase - 1; break;
      case Wave::Triangle: x = 4 * std::fabs(phase - 0.5f) - 1; break;
      case Wave::Noise: x = rng.uni() * 2 - 1; break;
    }
    if (v.lowpass > 0) {
      lp = lp * a + x * (1 - a);
      x = lp;
    }
    float env;
    if (t < v.attack) env = t / v.attack;
    else if (t < length) env = v.sustain + (1 - v.sustain) * std::exp(-(t - v.attack) / std::max(v.decay, 1e-4f));
    else {
      // The release starts from the level the decay had reached at `length`, so the envelope does
      // not jump there.
      float atEnd = v.sustain + (1 - v.sustain) * std::exp(-(length - v.attack) / std::max(v.decay, 1e-4f));
      env = atEnd * std::max(0.0f, 1 - (t - length) / std::max(v.release, 1e-4f));
    }
    // Short fade at both ends avoids clicks.
    env *= std::min(1.0f, (total - t) * 400);
    float y = x * env * v.gain;
    if (ch_ == 1) s_[idx] += y;
    else {
      s_[idx * 2] += y * gl;
      s_[idx * 2 + 1] += y * gr;
    }
  }
}

void Track::echo(float delay, float fb, float mix) {
  size_t d = static_cast<size_t>(delay * rate_) * ch_;
  std::vector<float> wet(s_.size(), 0.0f);
  for (size_t i = 0; i < s_.size(); ++i) {
    float in = s_[i] + (i >= d ? wet[i - d] * fb : 0);
    wet[i] = in;
  }
  // Only the delayed signal is added. With mix 0.25 and fb 0.3 the repeats come at 0.25, 0.075 and
  // so on.
  for (size_t i = 0; i < s_.size(); ++i) s_[i] += (i >= d ? wet[i - d] : 0) * mix;
}

void Track::normalize(float peak) {
  float m = 0;
  for (float v : s_) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  float k = peak / m;
  for (float& v : s_) v = std::tanh(v * k * 1.1f) / std::tanh(1.1f);
}

float Track::peak() const {
  float m = 0;
  for (float v : s_) m = std::max(m, std::fabs(v));
  return m;
}

float Track::loudest50ms() const {
  // Windows of 50 ms, half overlapping, over the interleaved samples.
  const size_t w = std::max<size_t>(1, static_cast<size_t>(rate_ / 20) * ch_), hop = std::max<size_t>(1, w / 2);
  double best = 0;
  for (size_t i = 0; i < s_.size(); i += hop) {
    const size_t end = std::min(s_.size(), i + w);
    double sum = 0;
    for (size_t k = i; k < end; ++k) sum += double(s_[k]) * s_[k];
    best = std::max(best, sum / double(w));  // a short tail counts as padded with silence
    if (end == s_.size()) break;
  }
  return static_cast<float>(std::sqrt(best));
}

void Track::master(float loudness, float ceiling) {
  const float l = loudest50ms(), p = peak();
  if (l <= 0 || p <= 0) return;
  // The smaller gain wins: loudness 0.1 over 0.2 gives 0.5, ceiling 0.316 over 0.8 gives 0.395, so
  // 0.395 is used.
  const float k = std::min(loudness / l, ceiling / p);
  for (float& v : s_) v *= k;
}

void Track::wrap(float loop) {
  size_t L = static_cast<size_t>(loop * rate_) * ch_;
  if (L >= s_.size()) return;
  // The tail must be no longer than the loop, or its end would land past L and be cut by the
  // resize.
  for (size_t i = L; i < s_.size(); ++i) s_[i - L] += s_[i];
  s_.resize(L);
}

void Track::fadeOut(float seconds) {
  size_t n = static_cast<size_t>(seconds * rate_) * ch_;
  for (size_t i = 0; i < n && i < s_.size(); ++i) s_[s_.size() - 1 - i] *= static_cast<float>(i) / n;
}

Pcm Track::pcm() const {
  Pcm p;
  p.rate = rate_;
  p.channels = ch_;
  p.s = s_;
  return p;
}

}  // namespace ag::synth
