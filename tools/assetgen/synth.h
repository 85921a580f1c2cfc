// Tiny synthesiser for the game's sound effects and music loops.
#pragma once

#include <functional>
#include <vector>

#include "tools/assetgen/encode.h"
#include "tools/assetgen/raster.h"

namespace ag::synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Voice {
  Wave wave = Wave::Sine;
  float f0 = 440, f1 = 440;    // exponential sweep from f0 to f1 over the note
  float attack = 0.005f, decay = 0.2f, sustain = 0, release = 0.05f;
  float gain = 0.5f;
  float vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
  float lowpass = 0;                      // one-pole cut-off in Hz, 0 = off
  float duty = 0.5f;
};

class Track {
 public:
  Track(int rate, float seconds, int channels = 1);
  // Renders a note of `length` seconds (plus release) at `start` with a pan in [-1, 1].
  void note(const Voice& v, float start, float length, float pan = 0, uint64_t seed = 1);
  void echo(float delay, float feedback, float mix);
  void normalize(float peak);
  // Masters to a loudness: scales so the loudest 50 ms have an RMS of `loudness` (full scale 1),
  // or less where that would take a peak over `ceiling`. No clipping, no soft saturation.
  void master(float loudness, float ceiling);
  float loudest50ms() const;  // RMS of the loudest 50 ms window, all channels
  float peak() const;
  // Folds everything past `loopSeconds` back onto the start so the loop joins seamlessly.
  void wrap(float loopSeconds);
  void fadeOut(float seconds);
  Pcm pcm() const;
  int rate() const { return rate_; }

 private:
  int rate_, ch_;
  std::vector<float> s_;
};

float midi(int note);  // MIDI note number to Hz

}  // namespace ag::synth
