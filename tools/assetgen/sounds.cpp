// Sound effects and the two music loops, synthesised and encoded (MP3, one Ogg Vorbis).
#include <cmath>

#include "tools/assetgen/art.h"
#include "tools/assetgen/synth.h"

namespace ag {

using namespace synth;

namespace {

// Effects are mono at this rate. music() sets its own rate, which has the same value today but is
// separate.
constexpr int kFx = 22050;

// Fills only the fields that the effects vary. Attack, sustain, release, duty and vibrato keep the
// Voice defaults, so with sustain 0 a note dies away by decay alone unless the caller changes the
// returned voice. Noise ignores pitch, but note() still divides f1 by f0, hence the 1, 1 passed
// for it.
Voice V(Wave w, float f0, float f1, float decay, float gain, float lowpass = 0) {
  Voice v;
  v.wave = w;
  v.f0 = f0;
  v.f1 = f1;
  v.decay = decay;
  v.gain = gain;
  v.lowpass = lowpass;
  return v;
}

// The mix's loudness targets (full scale 1). Effects meet at one loudness, their loudest 50 ms
// at -20 dBFS, and peak no higher than -10 dBFS; the music sits 6 dB under them. Several effects
// over the music then still sum below -1 dBFS, where the mixer would otherwise clip.
constexpr float kFxLoudness = 0.100f;     // -20 dBFS
constexpr float kFxCeiling = 0.316f;      // -10 dBFS
constexpr float kMusicLoudness = 0.050f;  // -26 dBFS
constexpr float kMusicCeiling = 0.158f;   // -16 dBFS

// `trimDb` sets an effect under the others (frequent ones, such as the coin's, tire less).
Pcm fx(float seconds, const std::function<void(Track&)>& build, float trimDb = 0) {
  Track t(kFx, seconds);
  build(t);
  const float trim = std::pow(10.0f, trimDb / 20);
  t.master(kFxLoudness * trim, kFxCeiling * trim);
  return t.pcm();
}

Pcm boom(float len, float pitch, uint64_t seed) {
  return fx(len, [&](Track& t) {
    t.note(V(Wave::Noise, 1, 1, len * 0.35f, 0.9f, 1800 * pitch), 0, len * 0.9f, 0, seed);
    t.note(V(Wave::Sine, 110 * pitch, 35, len * 0.3f, 1.0f), 0, len * 0.8f);
    // The next seed gives the click its own noise; with the same seed it would repeat the samples
    // that feed the body.
    t.note(V(Wave::Noise, 1, 1, 0.04f, 0.5f, 6000), 0, 0.05f, 0, seed + 1);
  });
}

// Both cuts share the noise swish. Metal adds two ringing tones a fifth apart (2100 and 3150 Hz)
// that start 10 ms after it, while the other case adds a short falling buzz.
Pcm cut(bool metal, uint64_t seed) {
  return fx(0.3f, [&](Track& t) {
    t.note(V(Wave::Noise, 1, 1, 0.06f, 0.6f, metal ? 9000 : 5000), 0, 0.12f, 0, seed);
    if (metal) {
      t.note(V(Wave::Triangle, 2100, 1900, 0.12f, 0.35f), 0.01f, 0.25f);
      t.note(V(Wave::Sine, 3150, 3000, 0.1f, 0.25f), 0.01f, 0.2f);
    } else {
      t.note(V(Wave::Saw, 900, 300, 0.05f, 0.3f, 3000), 0, 0.08f);
    }
  });
}

// The pitch falls to 60% of base over the note, so 880 ends at 528 Hz, with a fast 18 Hz wobble on
// top. The callers differ in base alone.
Pcm hurt(float base) {
  return fx(0.45f, [&](Track& t) {
    Voice v = V(Wave::Square, base, base * 0.6f, 0.25f, 0.45f, 2500);
    v.vibratoHz = 18;
    v.vibratoDepth = 0.6f;
    t.note(v, 0, 0.35f);
    t.note(V(Wave::Noise, 1, 1, 0.05f, 0.25f, 3000), 0, 0.06f, 0, 3);
  });
}

// One part of a piece: its chord cycle (each chord held two bars), how often the cycle plays,
// and which voices take part.
struct Section {
  std::vector<std::vector<int>> chords;
  int cycles = 1;
  bool drums = true, lead = true;
  int leadShift = 12;  // the tune's octave over the scale
};

// A piece of pad, bass, lead and drums through its sections, then back to the start: wrapped
// so the loop joins seamlessly. Each section's last bar ends on a drum fill.
Pcm music(float bpm, const std::vector<Section>& sections, const std::vector<int>& scale, bool driving, uint64_t seed) {
  const int rate = 22050;
  float beat = 60.0f / bpm, bar = beat * 4;
  int bars = 0;
  for (const Section& sec : sections) bars += static_cast<int>(sec.chords.size()) * 2 * sec.cycles;
  float loop = bar * bars;
  Track t(rate, loop + 2.0f, 2);
  Rng r(seed);
  int b = 0;
  for (const Section& sec : sections) {
    const int secBars = static_cast<int>(sec.chords.size()) * 2 * sec.cycles;
    for (int sb = 0; sb < secBars; ++sb, ++b) {
      const auto& ch = sec.chords[(sb / 2) % sec.chords.size()];
      float t0 = b * bar;
      // Pad: the chord, soft and wide.
      for (size_t i = 0; i < ch.size(); ++i) {
        Voice pad = V(Wave::Triangle, midi(ch[i] + 12), midi(ch[i] + 12), 3, driving ? 0.07f : 0.1f, 1800);
        pad.attack = 0.12f;
        pad.sustain = 0.6f;
        pad.release = 0.4f;
        t.note(pad, t0, bar * 0.95f, i % 2 ? 0.5f : -0.5f);
      }
      // Bass on eighths (driving) or quarters.
      int steps = driving ? 8 : 4;
      for (int st = 0; st < steps; ++st) {
        int n = ch[0] - 12 + ((st % 4 == 3) ? 7 : 0);
        Voice bass = V(Wave::Saw, midi(n), midi(n), 0.18f, driving ? 0.22f : 0.2f, 700);
        t.note(bass, t0 + st * bar / steps, bar / steps * 0.8f);
      }
      if (sec.drums) {
        const bool fill = sb == secBars - 1;
        for (int q = 0; q < 4; ++q) {
          float tq = t0 + q * beat;
          if (q % 2 == 0 || driving) t.note(V(Wave::Sine, 140, 42, 0.09f, 0.55f), tq, 0.16f);
          if (q % 2 == 1) t.note(V(Wave::Noise, 1, 1, 0.07f, driving ? 0.3f : 0.18f, 4500), tq, 0.12f, 0, r.next());
          for (int h = 0; h < 2; ++h) t.note(V(Wave::Noise, 1, 1, 0.02f, 0.06f, 9000), tq + h * beat / 2, 0.03f, 0.3f, r.next());
          if (fill && q >= 2)
            for (int k = 1; k < 4; ++k) t.note(V(Wave::Noise, 1, 1, 0.05f, 0.16f, 3500), tq + k * beat / 4, 0.08f, 0, r.next());
        }
      }
      if (!sec.lead) continue;
      // Lead: a stepwise tune on the scale, resting now and then.
      int pos = static_cast<int>(r.next() % scale.size());
      int notes = driving ? 8 : 6;
      for (int st = 0; st < notes; ++st) {
        if (r.uni() < 0.2f) continue;
        pos = std::clamp(pos + static_cast<int>(r.next() % 5) - 2, 0, static_cast<int>(scale.size()) - 1);
        const float f = midi(scale[pos] + sec.leadShift);
        Voice lead = V(Wave::Square, f, f, 0.25f, driving ? 0.08f : 0.07f, 3200);
        lead.duty = 0.3f;
        lead.sustain = 0.4f;
        lead.vibratoHz = 5.5f;
        lead.vibratoDepth = 0.15f;
        t.note(lead, t0 + st * bar / notes, bar / notes * 0.85f, 0.15f);
      }
    }
  }
  t.echo(beat * 0.75f, 0.3f, 0.25f);
  t.wrap(loop);
  t.master(kMusicLoudness, kMusicCeiling);
  return t.pcm();
}

// A piece in five parts: an opening without the tune, the theme, a second theme higher up, a
// break without drums, and the theme again.
Pcm levelPiece(float bpm, const std::vector<std::vector<int>>& theme, const std::vector<std::vector<int>>& second,
               const std::vector<int>& scale, uint64_t seed) {
  return music(bpm,
               {{theme, 1, true, false}, {theme, 2}, {second, 2, true, true, 24}, {second, 1, false, true},
                {theme, 2}},
               scale, true, seed);
}

}  // namespace

void genSounds(Out& out) {
  auto mp3 = [&](const char* name, const Pcm& p) { out.bytes(std::string("music/") + name, encodeMp3(p, p.rate > 30000 ? 128 : 64)); };

  mp3("jump.mp3", fx(0.25f, [](Track& t) { t.note(V(Wave::Square, 300, 820, 0.12f, 0.5f, 4000), 0, 0.18f); }));
  // The blade's swish as a trail starts to cut: a quick band of noise sweeping up, kept under
  // the other effects since every stroke makes it.
  mp3("swipe.mp3", fx(0.2f, [](Track& t) {
        Voice w = V(Wave::Noise, 1, 1, 0.08f, 0.5f, 5200);
        w.attack = 0.03f;
        t.note(w, 0, 0.12f, 0, 61);
        t.note(V(Wave::Sine, 500, 1400, 0.06f, 0.12f), 0.01f, 0.1f);
      }, -6));
  mp3("transition.mp3", fx(0.12f, [](Track& t) {
        t.note(V(Wave::Sine, 1400, 1100, 0.03f, 0.6f), 0, 0.05f);
        t.note(V(Wave::Noise, 1, 1, 0.01f, 0.2f, 8000), 0, 0.02f, 0, 5);
      }, -3));
  mp3("coinGet.mp3", fx(0.35f, [](Track& t) {
        t.note(V(Wave::Square, 988, 988, 0.08f, 0.35f, 6000), 0, 0.07f);
        t.note(V(Wave::Square, 1319, 1319, 0.2f, 0.35f, 6000), 0.07f, 0.22f);
      }, -3));
  mp3("getProp.mp3", fx(0.5f, [](Track& t) {
        const int notes[4] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i) t.note(V(Wave::Triangle, midi(notes[i]), midi(notes[i]), 0.15f, 0.5f), i * 0.07f, 0.16f);
      }));
  mp3("alert.mp3", fx(0.9f, [](Track& t) {
        for (int i = 0; i < 3; ++i) {
          Voice v = V(Wave::Square, 880, 660, 0.2f, 0.4f, 3000);
          v.sustain = 0.7f;
          t.note(v, i * 0.28f, 0.2f);
        }
      }));
  mp3("collosion.mp3", fx(0.35f, [](Track& t) {
        t.note(V(Wave::Sine, 160, 60, 0.12f, 0.9f), 0, 0.25f);
        t.note(V(Wave::Noise, 1, 1, 0.08f, 0.6f, 2500), 0, 0.15f, 0, 9);
      }));
  mp3("sprint.mp3", fx(1.2f, [](Track& t) {
        Voice w = V(Wave::Noise, 1, 1, 0.8f, 0.5f, 2200);
        w.attack = 0.15f;
        w.sustain = 0.5f;
        t.note(w, 0, 1.0f, 0, 11);
        t.note(V(Wave::Saw, 180, 720, 0.6f, 0.3f, 2000), 0, 0.9f);
      }));
  mp3("missileExplode.mp3", boom(0.6f, 1.2f, 21));
  mp3("tankExplode.mp3", boom(1.1f, 0.8f, 22));
  mp3("metalCut.mp3", cut(true, 31));
  mp3("sodierCut.mp3", cut(false, 32));
  mp3("sodierDie.mp3", fx(0.5f, [](Track& t) {
        t.note(V(Wave::Saw, 420, 140, 0.2f, 0.4f, 1800), 0, 0.35f);
        t.note(V(Wave::Noise, 1, 1, 0.1f, 0.3f, 2000), 0.05f, 0.2f, 0, 33);
      }));
  mp3("deadLoli.mp3", hurt(880));
  mp3("deadChinese.mp3", hurt(740));
  mp3("deadUSA.mp3", hurt(620));
  for (int h = 1; h <= 5; ++h) {
    float base = 500.0f + h * 140;
    mp3(fmt("shoot%d.mp3", h).c_str(), fx(0.25f, [&](Track& t) {
          t.note(V(h % 2 ? Wave::Square : Wave::Saw, base * 2, base * 0.5f, 0.08f, 0.45f, 5000), 0, 0.14f);
          t.note(V(Wave::Noise, 1, 1, 0.03f, 0.25f, 7000), 0, 0.05f, 0, 40 + h);
        }));
  }
  // Music: a relaxed menu piece in C major, and a driving level piece in A minor.
  const std::vector<std::vector<int>> menuA = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const std::vector<std::vector<int>> menuB = {{53, 57, 60}, {55, 59, 62}, {52, 55, 59}, {57, 60, 64}};
  mp3("menuLayer.mp3", music(120, {{menuA, 1, false, true}, {menuA, 1}, {menuB, 1}, {menuA, 1}},
                             {60, 62, 64, 67, 69, 72, 74, 76}, false, 7));
  const std::vector<int> aMinor = {57, 60, 62, 64, 67, 69, 72, 74};
  const Pcm hills = levelPiece(140, {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}},
                               {{53, 57, 60}, {55, 59, 62}, {57, 60, 64}, {52, 56, 59}}, aMinor, 8);
  mp3("bkgMusic2.mp3", hills);
  // The lottery's prize fanfare is the one Ogg Vorbis file.
  out.bytes("music/gambleEnd.ogg", encodeOgg(fx(1.0f, [](Track& t) {
                                              const int notes[5] = {67, 72, 76, 79, 84};
                                              for (int i = 0; i < 5; ++i) {
                                                Voice v = V(Wave::Triangle, midi(notes[i]), midi(notes[i]), 0.3f, 0.5f);
                                                v.release = 0.2f;
                                                t.note(v, i * 0.09f, i == 4 ? 0.5f : 0.12f);
                                              }
                                              t.note(V(Wave::Noise, 1, 1, 0.3f, 0.1f, 9000), 0.36f, 0.4f, 0, 50);
                                            })));
}

}  // namespace ag
