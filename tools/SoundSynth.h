// SoundSynth: the game's sound effects and music loop, synthesised from code.
//
// Every clip the audio manager loads from Audio/SFX/ is built here from sine partials, filtered
// noise and envelopes. Each sound draws its noise from its own fixed-seed generator, so the same
// program always produces the same bytes: gen_sounds writes them into assets/, and the sound
// generator test checks that the committed files still match. Nothing here runs inside the game.
//
// Output: 16-bit PCM mono WAV. Effects are 44100 Hz, peak at -3 dBFS (the spawn pluck, which
// repeats up to four times a second, is quieter) and start and end in silence. The music loop is
// 22050 Hz and seamless: every part of it is periodic in the loop length.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace tools {

// ---- What gets written -------------------------------------------------------------------------

inline constexpr int kEffectRate = 44100;     // Hz, every one-shot effect
inline constexpr int kLoopRate = 22050;       // Hz, the music loop (soft content, half the size)
inline constexpr double kLoopSeconds = 12.0;  // s, one period of the music loop
inline constexpr double kEffectPeak = 0.708;  // -3 dBFS, loudest sample of an effect
inline constexpr double kSpawnPeak = 0.40;    // -8 dBFS, the spawn pluck stays in the background
inline constexpr double kLoopRms = 0.2;       // -14 dBFS, the music sits under everything
inline constexpr double kLoopCeiling = 0.70;  // the music's peaks are softly limited below this
inline constexpr const char* kLoopFile = "WaterStream_Loop.wav";

// Builds every clip: file name ("Accept.wav", ..., "WaterStream_Loop.wav") -> WAV file bytes.
inline std::map<std::string, std::vector<uint8_t>> GenerateAllSounds();
// Writes the clips into outDir, creating it if needed. False, with a message, on failure.
inline bool WriteSoundFiles(const std::map<std::string, std::vector<uint8_t>>& sounds,
                            const std::filesystem::path& outDir, std::string* error);

// ---- Building blocks ---------------------------------------------------------------------------

namespace synth {

using Samples = std::vector<double>;  // one channel, full scale is +-1

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// SplitMix64: tiny, fixed-seed, and the same sequence on every machine.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  double Bipolar() { return Range(-1.0, 1.0); }

 private:
  uint64_t state_;
};

// Two-pole state-variable filter in trapezoidal form: it stays stable while its cutoff moves,
// which the sweeps and the babbling water rely on.
class Svf {
 public:
  // cutoff in Hz (kept inside 10 Hz .. 0.45 * rate), q = resonance (0.707 is flat).
  void Tune(double cutoff, double q, int rate) {
    cutoff = std::clamp(cutoff, 10.0, 0.45 * rate);
    const double g = std::tan(kPi * cutoff / rate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  // Filters one sample; Low(), Band() (unity gain at the cutoff) and High() then hold the outputs.
  void Process(double x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    low_ = v2;
    band_ = k_ * v1;
    high_ = x - k_ * v1 - v2;
  }
  double Low() const { return low_; }
  double Band() const { return band_; }
  double High() const { return high_; }

 private:
  double k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
  double low_ = 0.0, band_ = 0.0, high_ = 0.0;
};

inline std::size_t SampleCount(double seconds, int rate) {
  return static_cast<std::size_t>(std::lround(seconds * rate));
}

inline Samples Silence(double seconds, int rate) {
  return Samples(SampleCount(seconds, rate));
}

inline double Semitones(double base, double steps) {
  return base * std::pow(2.0, steps / 12.0);
}

// Raised-cosine ramp: 0 at x <= 0, 1 at x >= 1, smooth at both ends.
inline double SmoothRamp(double x) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  return 0.5 - 0.5 * std::cos(kPi * x);
}

// Loudness of a note over its life: a raised-cosine attack, an exponential decay and a
// raised-cosine release over its last `release` seconds, so it starts and ends at zero.
struct Envelope {
  double attack = 0.005;  // s
  double decay = 0.0;     // 1/s, rate of the exponential fall after the start
  double release = 0.02;  // s
};

inline double EnvelopeGain(const Envelope& env, double t, double length) {
  if (t < 0.0 || t >= length) return 0.0;
  const double rise = env.attack > 0.0 ? SmoothRamp(t / env.attack) : 1.0;
  const double fall = env.release > 0.0 ? SmoothRamp((length - t) / env.release) : 1.0;
  return rise * fall * std::exp(-env.decay * t);
}

// One sine component of a note, as a multiple of the note's frequency.
struct Partial {
  double ratio = 1.0;  // frequency / note frequency
  double gain = 1.0;
  double decay = 0.0;  // 1/s on top of the note's envelope: upper partials die out first
};

struct Note {
  double start = 0.0;         // s
  double length = 0.2;        // s
  double freq = 440.0;        // Hz at the start
  double endFreq = 0.0;       // Hz reached after `glide` seconds (exponential); 0 keeps the pitch
  double glide = 0.0;         // s
  double vibratoDepth = 0.0;  // fraction of the frequency, fades in over the first 0.25 s
  double vibratoRate = 5.0;   // Hz
  double gain = 1.0;
  Envelope env;
  std::vector<Partial> partials;  // empty: a pure sine
};

inline double NoteFrequency(const Note& note, double t) {
  double freq = note.freq;
  if (note.endFreq > 0.0 && note.glide > 0.0) {
    freq *= std::pow(note.endFreq / note.freq, std::min(t / note.glide, 1.0));
  }
  if (note.vibratoDepth > 0.0) {
    const double depth = note.vibratoDepth * std::min(t / 0.25, 1.0);
    freq *= 1.0 + depth * std::sin(kTwoPi * note.vibratoRate * t);
  }
  return freq;
}

// Mixes a note into out; partials that would reach the top of the band are left out.
inline void AddNote(Samples& out, int rate, const Note& note) {
  const std::size_t first = SampleCount(note.start, rate);
  const std::size_t count = SampleCount(note.length, rate);
  const std::vector<Partial> pureSine(1, Partial{});
  const std::vector<Partial>& partials = note.partials.empty() ? pureSine : note.partials;
  std::vector<double> phases(partials.size(), 0.0);  // in cycles
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double freq = NoteFrequency(note, t);
    double sample = 0.0;
    for (std::size_t p = 0; p < phases.size(); ++p) {
      const Partial& partial = partials[p];
      const double partialFreq = freq * partial.ratio;
      if (partialFreq < 0.45 * rate) {
        sample += partial.gain * std::exp(-partial.decay * t) * std::sin(kTwoPi * phases[p]);
      }
      phases[p] += partialFreq / rate;
      phases[p] -= std::floor(phases[p]);
    }
    out[first + i] += note.gain * EnvelopeGain(note.env, t, note.length) * sample;
  }
}

// White noise through a band-pass whose centre sweeps exponentially over the burst.
struct NoiseBurst {
  double start = 0.0;      // s
  double length = 0.1;     // s
  double centre = 1000.0;  // Hz at the start
  double endCentre = 0.0;  // Hz at the end; 0 keeps the centre
  double q = 1.0;
  double gain = 1.0;
  Envelope env;
};

inline void AddNoiseBurst(Samples& out, int rate, Rng& rng, const NoiseBurst& burst) {
  const std::size_t first = SampleCount(burst.start, rate);
  const std::size_t count = SampleCount(burst.length, rate);
  const double endCentre = burst.endCentre > 0.0 ? burst.endCentre : burst.centre;
  Svf filter;
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    filter.Tune(burst.centre * std::pow(endCentre / burst.centre, t / burst.length), burst.q, rate);
    filter.Process(rng.Bipolar());
    out[first + i] += burst.gain * EnvelopeGain(burst.env, t, burst.length) * filter.Band();
  }
}

// Sawtooth with polynomial band-limited steps: cheap and nearly alias-free.
inline double PolyBlep(double phase, double step) {
  if (phase < step) {
    const double x = phase / step;
    return x + x - x * x - 1.0;
  }
  if (phase > 1.0 - step) {
    const double x = (phase - 1.0) / step;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

// One cheering voice: a buzzing saw through three vowel formants gliding from "eh" to "ah",
// its pitch rising as the shout opens, with a little breath noise.
struct CrowdVoice {
  double start = 0.0;         // s
  double length = 1.0;        // s
  double pitch = 250.0;       // Hz at the start of the shout
  double rise = 0.15;         // fraction the pitch climbs over the first 0.25 s
  double formantShift = 1.0;  // scales the vowel formants (voice size)
  double vibratoRate = 6.0;   // Hz
  double vibratoPhase = 0.0;  // radians
  double gain = 1.0;
  Envelope env;
};

inline void AddCrowdVoice(Samples& out, int rate, Rng& rng, const CrowdVoice& voice) {
  const std::size_t first = SampleCount(voice.start, rate);
  const std::size_t count = SampleCount(voice.length, rate);
  Svf f1, f2, f3;
  double phase = 0.0;
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double open = SmoothRamp(t / 0.25);
    const double sag = 1.0 - 0.08 * std::max(0.0, t - 0.25) / voice.length;
    const double wobble =
        1.0 + 0.02 * std::sin(kTwoPi * voice.vibratoRate * t + voice.vibratoPhase);
    const double pitch = voice.pitch * (1.0 + voice.rise * open) * sag * wobble;
    const double step = pitch / rate;
    const double saw = 2.0 * phase - 1.0 - PolyBlep(phase, step);
    phase += step;
    phase -= std::floor(phase);
    const double source = saw + 0.35 * rng.Bipolar();
    f1.Tune(voice.formantShift * (450.0 + 350.0 * open), 5.0, rate);
    f2.Tune(voice.formantShift * (1900.0 - 650.0 * open), 8.0, rate);
    f3.Tune(voice.formantShift * 2600.0, 10.0, rate);
    f1.Process(source);
    f2.Process(source);
    f3.Process(source);
    const double vowel = f1.Band() + 0.6 * f2.Band() + 0.25 * f3.Band();
    out[first + i] += voice.gain * EnvelopeGain(voice.env, t, voice.length) * vowel;
  }
}

inline double Peak(const Samples& s) {
  double peak = 0.0;
  for (double x : s) peak = std::max(peak, std::abs(x));
  return peak;
}

inline double Rms(const Samples& s) {
  double sum = 0.0;
  for (double x : s) sum += x * x;
  return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

inline void Scale(Samples& s, double factor) {
  for (double& x : s) x *= factor;
}

inline void ScaleToPeak(Samples& s, double peak) {
  const double current = Peak(s);
  if (current > 0.0) Scale(s, peak / current);
}

inline void ScaleToRms(Samples& s, double rms) {
  const double current = Rms(s);
  if (current > 0.0) Scale(s, rms / current);
}

// out += gain * in, sample by sample (in may be shorter).
inline void MixInto(Samples& out, const Samples& in, double gain) {
  for (std::size_t i = 0; i < out.size() && i < in.size(); ++i) out[i] += gain * in[i];
}

// Short raised-cosine fades so the first and last samples are exactly zero.
inline void FadeEdges(Samples& s, int rate, double fadeIn, double fadeOut) {
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double left = static_cast<double>(n - 1 - i) / rate;
    s[i] *= SmoothRamp(t / fadeIn) * SmoothRamp(left / fadeOut);
  }
}

// Removes the average with a Hann-shaped correction, which keeps both ends at zero.
inline void RemoveDcKeepingEnds(Samples& s) {
  if (s.size() < 3) return;
  const double last = static_cast<double>(s.size() - 1);
  double sum = 0.0, weights = 0.0;
  std::vector<double> hann(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    hann[i] = 0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(i) / last);
    sum += s[i];
    weights += hann[i];
  }
  for (std::size_t i = 0; i < s.size(); ++i) s[i] -= sum / weights * hann[i];
}

// Makes an effect ready to write: silent ends, no offset, loudest sample at `peak`.
inline Samples MasterEffect(Samples s, double peak) {
  FadeEdges(s, kEffectRate, 0.002, 0.006);
  RemoveDcKeepingEnds(s);
  ScaleToPeak(s, peak);
  return s;
}

// Above `knee` the level bends smoothly towards `ceiling` and never reaches it.
inline double SoftLimit(double x, double knee, double ceiling) {
  const double magnitude = std::abs(x);
  if (magnitude <= knee) return x;
  const double bent = knee + (ceiling - knee) * std::tanh((magnitude - knee) / (ceiling - knee));
  return x < 0.0 ? -bent : bent;
}

// ---- Circular processing for the loop ----------------------------------------------------------
// A filter run once over the loop settles into its steady state; the second run then continues
// from exactly the state the loop's end leaves behind, so the output wraps around without a seam.

template <typename Step>  // Step: double(double input, std::size_t index), keeps its own state
Samples FilterCircular(const Samples& in, Step step) {
  Samples out(in.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = step(in[i], i);
  }
  return out;
}

inline Samples WhiteNoise(Rng& rng, std::size_t count) {
  Samples s(count);
  for (double& x : s) x = rng.Bipolar();
  return s;
}

// One-pole low-pass coefficient for a cutoff in Hz.
inline double OnePoleCoefficient(double cutoff, int rate) {
  return std::exp(-kTwoPi * cutoff / rate);
}

// Slowly wandering noise (leaky-integrated white noise, low-passed at `cutoff` Hz), circular,
// scaled to unit RMS.
inline Samples WanderingNoise(Rng& rng, std::size_t count, double cutoff, int rate) {
  const double leak = OnePoleCoefficient(5.0, rate);
  double brown = 0.0;
  Svf lowPass;
  lowPass.Tune(cutoff, 0.707, rate);
  Samples s = FilterCircular(WhiteNoise(rng, count), [&](double x, std::size_t) {
    brown = leak * brown + (1.0 - leak) * x;
    lowPass.Process(brown);
    return lowPass.Low();
  });
  ScaleToRms(s, 1.0);
  return s;
}

// Babbling water: deep noise through a very resonant high-pass whose cutoff wanders quickly,
// so it rings as a stream of small bubbles around `centre` Hz (+- `spread` Hz).
inline Samples Bubbles(Rng& rng, std::size_t count, int rate, double centre, double spread,
                       double wanderRate) {
  const double leak = OnePoleCoefficient(5.0, rate);
  const double smooth = OnePoleCoefficient(70.0, rate);
  double brown = 0.0, deep = 0.0;
  const Samples source = FilterCircular(WhiteNoise(rng, count), [&](double x, std::size_t) {
    brown = leak * brown + (1.0 - leak) * x;
    deep = smooth * deep + (1.0 - smooth) * brown;
    return deep;
  });
  const Samples wander = WanderingNoise(rng, count, wanderRate, rate);
  Svf ring;
  Samples s = FilterCircular(source, [&](double x, std::size_t i) {
    const double cutoff = std::max(centre + spread * 0.4 * wander[i], 120.0);
    ring.Tune(cutoff, 33.0, rate);
    ring.Process(x);
    // The deep source is much louder low down; even out the bubbles across their range.
    const double level = cutoff / centre;
    return ring.High() * level * level;
  });
  ScaleToRms(s, 1.0);
  return s;
}

// The stream's body: band-limited rushing noise that flickers like turbulent water.
inline Samples Rush(Rng& rng, std::size_t count, int rate, double low, double high) {
  Svf highPass, lowPass;
  highPass.Tune(low, 0.707, rate);
  lowPass.Tune(high, 0.707, rate);
  Samples s = FilterCircular(WhiteNoise(rng, count), [&](double x, std::size_t) {
    highPass.Process(x);
    lowPass.Process(highPass.High());
    return lowPass.Low();
  });
  const Samples flicker = WanderingNoise(rng, count, 8.0, rate);
  for (std::size_t i = 0; i < count; ++i) s[i] *= std::exp(0.25 * flicker[i]);
  ScaleToRms(s, 1.0);
  return s;
}

// Nearest frequency with a whole number of cycles in the loop.
inline double LoopFrequency(double freq) {
  return std::round(freq * kLoopSeconds) / kLoopSeconds;
}

// A sine with a whole number of cycles per loop (freq must come from LoopFrequency).
inline double LoopSine(double freq, std::size_t index, int rate, double phase = 0.0) {
  return std::sin(kTwoPi * freq * static_cast<double>(index) / rate + phase);
}

// Soft pad: each chord holds for an equal share of the loop and cross-fades into the next with
// overlapping cos^2 windows (they always sum to one); the last chord fades into the first.
inline Samples Pad(const std::vector<std::vector<double>>& chords, std::size_t count, int rate) {
  Samples s(count);
  const double segment = kLoopSeconds / static_cast<double>(chords.size());
  const double beat = 3.0 / kLoopSeconds;  // Hz, slow chorus between the two voices of a note
  for (std::size_t c = 0; c < chords.size(); ++c) {
    const double centre = segment * static_cast<double>(c);
    for (double noteFreq : chords[c]) {
      const double f = LoopFrequency(noteFreq);
      for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        double distance = std::abs(t - centre);
        distance = std::min(distance, kLoopSeconds - distance);
        if (distance >= segment) continue;
        const double window = std::cos(kPi * distance / (2.0 * segment));
        const double tone = LoopSine(f, i, rate) + 0.7 * LoopSine(f + beat, i, rate, 1.0) +
                            0.12 * LoopSine(2.0 * f, i, rate, 2.0);
        s[i] += window * window * tone;
      }
    }
  }
  ScaleToRms(s, 1.0);
  return s;
}

// ---- The clips ---------------------------------------------------------------------------------

// Bright soft pop: a short sine blip that jumps up an octave as it opens.
inline Samples MakeAccept() {
  Samples s = Silence(0.12, kEffectRate);
  Note pop;
  pop.length = 0.12;
  pop.freq = 620.0;
  pop.endFreq = 1240.0;
  pop.glide = 0.03;
  pop.env = {0.0015, 28.0, 0.03};
  pop.partials = {{1.0, 1.0, 0.0}, {2.0, 0.25, 20.0}, {3.0, 0.08, 40.0}};
  AddNote(s, kEffectRate, pop);
  return MasterEffect(s, kEffectPeak);
}

// Bell partials for the chimes: mostly harmonic, so they ring sweetly rather than clang.
inline std::vector<Partial> BellPartials() {
  return {{1.0, 1.0, 0.0}, {2.0, 0.3, 6.0}, {3.0, 0.12, 10.0}, {4.16, 0.06, 14.0}};
}

// Cash-register chime: a drawer click, then two bright bell tones a fourth apart.
inline Samples MakeBuyButton() {
  Samples s = Silence(0.6, kEffectRate);
  Rng rng(0xB0B0'0001);
  AddNoiseBurst(s, kEffectRate, rng, {0.0, 0.025, 3500.0, 0.0, 0.8, 0.35, {0.001, 60.0, 0.01}});
  Note low;
  low.start = 0.015;
  low.length = 0.5;
  low.freq = 1318.51;  // E6
  low.gain = 0.8;
  low.env = {0.002, 7.0, 0.12};
  low.partials = BellPartials();
  AddNote(s, kEffectRate, low);
  Note high = low;
  high.start = 0.11;
  high.length = 0.49;
  high.freq = 1760.0;  // A6
  high.gain = 0.9;
  AddNote(s, kEffectRate, high);
  return MasterEffect(s, kEffectPeak);
}

// Classic coin: a short B5 that jumps to a ringing E6, square-ish but softened.
inline Samples MakeCoin() {
  Samples s = Silence(0.45, kEffectRate);
  const std::vector<Partial> squareish = {
      {1.0, 1.0, 0.0}, {2.0, 0.1, 4.0}, {3.0, 0.28, 6.0}, {5.0, 0.12, 10.0}, {7.0, 0.05, 14.0}};
  Note first;
  first.length = 0.075;
  first.freq = 987.77;  // B5
  first.env = {0.001, 0.0, 0.008};
  first.partials = squareish;
  AddNote(s, kEffectRate, first);
  Note second = first;
  second.start = 0.07;
  second.length = 0.38;
  second.freq = 1318.51;  // E6
  second.env = {0.002, 7.0, 0.1};
  AddNote(s, kEffectRate, second);
  return MasterEffect(s, kEffectPeak);
}

// Soft low blip sliding down, a polite "no".
inline Samples MakeDecline() {
  Samples s = Silence(0.26, kEffectRate);
  Note blip;
  blip.length = 0.26;
  blip.freq = 420.0;
  blip.endFreq = 260.0;
  blip.glide = 0.18;
  blip.env = {0.004, 6.0, 0.06};
  blip.partials = {{1.0, 1.0, 0.0}, {2.0, 0.35, 4.0}, {3.0, 0.12, 8.0}};
  AddNote(s, kEffectRate, blip);
  return MasterEffect(s, kEffectPeak);
}

// Brassy partials for the fanfare: bright at the start, mellowing as it holds.
inline std::vector<Partial> BrassPartials() {
  return {{1.0, 1.0, 0.0}, {2.0, 0.55, 2.0}, {3.0, 0.35, 3.0},
          {4.0, 0.2, 4.0}, {5.0, 0.12, 5.0}, {6.0, 0.07, 6.0}};
}

// Rising C major arpeggio landing on a held top C over the chord, with a little sparkle.
inline Samples MakeWin() {
  Samples s = Silence(1.25, kEffectRate);
  const double c5 = 523.25;
  const double steps[] = {0.0, 4.0, 7.0};
  for (int i = 0; i < 3; ++i) {
    Note note;
    note.start = 0.1 * i;
    note.length = 0.3;
    note.freq = Semitones(c5, steps[i]);
    note.env = {0.006, 5.0, 0.08};
    note.partials = BrassPartials();
    AddNote(s, kEffectRate, note);
  }
  Note top;
  top.start = 0.3;
  top.length = 0.95;
  top.freq = 2.0 * c5;
  top.vibratoDepth = 0.004;
  top.vibratoRate = 5.5;
  top.env = {0.008, 1.6, 0.35};
  top.partials = BrassPartials();
  AddNote(s, kEffectRate, top);
  for (double step : {4.0, 7.0}) {
    Note held;
    held.start = 0.3;
    held.length = 0.95;
    held.freq = Semitones(c5, step);
    held.gain = 0.35;
    held.env = {0.03, 2.0, 0.35};
    held.partials = BrassPartials();
    AddNote(s, kEffectRate, held);
  }
  Note sparkle;
  sparkle.start = 0.3;
  sparkle.length = 0.6;
  sparkle.freq = 4.0 * c5;
  sparkle.gain = 0.2;
  sparkle.env = {0.002, 6.0, 0.2};
  sparkle.partials = BellPartials();
  AddNote(s, kEffectRate, sparkle);
  return MasterEffect(s, kEffectPeak);
}

// Descending C minor phrase G-Eb-D-C, the last note held with a sad little droop.
inline Samples MakeLose() {
  Samples s = Silence(1.25, kEffectRate);
  const std::vector<Partial> reedy = {{1.0, 1.0, 0.0},  {2.0, 0.3, 2.0},  {3.0, 0.35, 3.0},
                                      {4.0, 0.08, 4.0}, {5.0, 0.15, 5.0}, {7.0, 0.05, 7.0}};
  const double notes[] = {392.00, 311.13, 293.66};  // G4, Eb4, D4
  for (int i = 0; i < 3; ++i) {
    Note note;
    note.start = 0.2 * i;
    note.length = 0.26;
    note.freq = notes[i];
    note.env = {0.01, 3.0, 0.08};
    note.partials = reedy;
    AddNote(s, kEffectRate, note);
  }
  Note last;
  last.start = 0.6;
  last.length = 0.65;
  last.freq = 261.63;  // C4
  last.endFreq = 261.63 * 0.985;
  last.glide = 0.6;
  last.vibratoDepth = 0.006;
  last.vibratoRate = 5.0;
  last.env = {0.012, 1.8, 0.3};
  last.partials = reedy;
  AddNote(s, kEffectRate, last);
  return MasterEffect(s, kEffectPeak);
}

// Upward whoosh of swept noise and a rising chirp that lands on a bright ping.
inline Samples MakeMultiply() {
  Samples s = Silence(0.45, kEffectRate);
  Rng rng(0x3A17'0002);
  AddNoiseBurst(s, kEffectRate, rng, {0.0, 0.24, 500.0, 6000.0, 2.5, 0.9, {0.12, 0.0, 0.1}});
  Note chirp;
  chirp.length = 0.22;
  chirp.freq = 500.0;
  chirp.endFreq = 1800.0;
  chirp.glide = 0.2;
  chirp.gain = 0.25;
  chirp.env = {0.1, 0.0, 0.08};
  AddNote(s, kEffectRate, chirp);
  Note ping;
  ping.start = 0.19;
  ping.length = 0.26;
  ping.freq = 1760.0;  // A6
  ping.gain = 0.9;
  ping.env = {0.002, 12.0, 0.08};
  ping.partials = {{1.0, 1.0, 0.0}, {1.5, 0.4, 8.0}, {2.0, 0.3, 10.0}, {3.0, 0.1, 20.0}};
  AddNote(s, kEffectRate, ping);
  return MasterEffect(s, kEffectPeak);
}

// Tiny soft pluck, short enough to repeat four times a second without piling up.
inline Samples MakeSpawn() {
  Samples s = Silence(0.08, kEffectRate);
  Note pluck;
  pluck.length = 0.08;
  pluck.freq = 800.0;
  pluck.endFreq = 784.0;  // settles on G5
  pluck.glide = 0.02;
  pluck.env = {0.001, 45.0, 0.02};
  pluck.partials = {{1.0, 1.0, 0.0}, {2.0, 0.4, 40.0}, {3.0, 0.15, 70.0}};
  AddNote(s, kEffectRate, pluck);
  return MasterEffect(s, kSpawnPeak);
}

// Countdown beep: a plain E5.
inline Samples MakeReady() {
  Samples s = Silence(0.3, kEffectRate);
  Note beep;
  beep.length = 0.3;
  beep.freq = 659.26;
  beep.env = {0.005, 1.5, 0.06};
  beep.partials = {{1.0, 1.0, 0.0}, {2.0, 0.22, 0.0}, {3.0, 0.08, 0.0}};
  AddNote(s, kEffectRate, beep);
  return MasterEffect(s, kEffectPeak);
}

// Start beep: an octave above the countdown, brighter and held longer.
inline Samples MakeGo() {
  Samples s = Silence(0.5, kEffectRate);
  Note beep;
  beep.length = 0.5;
  beep.freq = 1318.51;  // E6
  beep.env = {0.005, 1.2, 0.15};
  beep.partials = {{1.0, 1.0, 0.0}, {2.0, 0.35, 1.0}, {3.0, 0.2, 2.0}, {4.0, 0.1, 3.0}};
  AddNote(s, kEffectRate, beep);
  Note body = beep;
  body.freq = 659.26;  // E5 underneath gives it weight on small speakers
  body.gain = 0.45;
  body.partials = {{1.0, 1.0, 0.0}, {2.0, 0.2, 0.0}};
  AddNote(s, kEffectRate, body);
  return MasterEffect(s, kEffectPeak);
}

// The crowd: shouting voices, a spatter of claps and breathy noise bursts.
inline Samples Crowd(Rng& rng, double seconds) {
  Samples s = Silence(seconds, kEffectRate);
  for (int i = 0; i < 24; ++i) {
    CrowdVoice voice;
    voice.start = rng.Range(0.02, 0.25);
    voice.length = std::min(rng.Range(0.8, 1.25), seconds - 0.02 - voice.start);
    voice.pitch = rng.Range(170.0, 380.0);
    voice.rise = rng.Range(0.08, 0.25);
    voice.formantShift = rng.Range(0.9, 1.15);
    voice.vibratoRate = rng.Range(4.5, 7.5);
    voice.vibratoPhase = rng.Range(0.0, kTwoPi);
    voice.gain = rng.Range(0.5, 1.0);
    voice.env = {rng.Range(0.06, 0.14), 0.6, rng.Range(0.3, 0.5)};
    AddCrowdVoice(s, kEffectRate, rng, voice);
  }
  for (int i = 0; i < 12; ++i) {
    const double start = rng.Range(0.02, 0.5);
    const double length = std::min(rng.Range(0.3, 0.7), seconds - 0.02 - start);
    AddNoiseBurst(s, kEffectRate, rng,
                  {start, length, rng.Range(900.0, 2200.0), 0.0, 2.0, 0.6, {0.08, 1.0, 0.2}});
  }
  for (int i = 0; i < 40; ++i) {
    const double start = rng.Range(0.05, 1.3);
    AddNoiseBurst(s, kEffectRate, rng,
                  {start,
                   rng.Range(0.012, 0.02),
                   rng.Range(1200.0, 2500.0),
                   0.0,
                   1.2,
                   rng.Range(0.6, 1.2),
                   {0.001, 120.0, 0.005}});
  }
  return s;
}

// Finish: the crowd cheers under a bright strummed C major chord.
inline Samples MakeFinishCheer() {
  const double seconds = 1.5;
  Rng rng(0xC4EE'0003);
  Samples crowd = Crowd(rng, seconds);
  ScaleToPeak(crowd, 1.0);
  Samples chord = Silence(seconds, kEffectRate);
  const double c6 = 1046.5;
  const double steps[] = {0.0, 4.0, 7.0, 12.0};
  for (int i = 0; i < 4; ++i) {
    Note note;
    note.start = 0.015 * i;
    note.length = 1.45 - note.start;
    note.freq = Semitones(c6, steps[i]);
    note.gain = i == 3 ? 0.6 : 1.0;
    note.env = {0.003, 2.5, 0.3};
    note.partials = BellPartials();
    AddNote(chord, kEffectRate, note);
  }
  ScaleToPeak(chord, 1.0);
  Samples s = Silence(seconds, kEffectRate);
  MixInto(s, crowd, 0.8);
  MixInto(s, chord, 0.6);
  return MasterEffect(s, kEffectPeak);
}

// Calm background: a babbling stream over a slow, soft Cmaj7 - Am7 - Fmaj7 - G pad.
inline Samples MakeWaterStreamLoop() {
  const int rate = kLoopRate;
  const std::size_t count = SampleCount(kLoopSeconds, rate);
  Rng rng(0x5741'7E55);
  Samples s(count);
  MixInto(s, Bubbles(rng, count, rate, 500.0, 400.0, 14.0), 0.9);
  MixInto(s, Bubbles(rng, count, rate, 1000.0, 800.0, 20.0), 0.6);
  MixInto(s, Rush(rng, count, rate, 250.0, 1800.0), 0.7);
  MixInto(s, Rush(rng, count, rate, 3000.0, 7000.0), 0.15);
  const std::vector<std::vector<double>> chords = {
      {261.63, 392.00, 493.88, 659.26},  // Cmaj7
      {220.00, 329.63, 392.00, 523.25},  // Am7
      {174.61, 261.63, 329.63, 440.00},  // Fmaj7
      {196.00, 293.66, 392.00, 493.88},  // G
  };
  MixInto(s, Pad(chords, count, rate), 0.45);
  // A slow swell of the whole stream, with whole cycles per loop.
  for (std::size_t i = 0; i < count; ++i) {
    s[i] *= 1.0 + 0.12 * LoopSine(2.0 / kLoopSeconds, i, rate) +
            0.08 * LoopSine(5.0 / kLoopSeconds, i, rate, 1.0);
  }
  const double mean = [&] {
    double sum = 0.0;
    for (double x : s) sum += x;
    return sum / static_cast<double>(count);
  }();
  for (double& x : s) x -= mean;
  ScaleToRms(s, kLoopRms);
  for (double& x : s) x = SoftLimit(x, 0.5, kLoopCeiling);
  return s;
}

// ---- WAV encoding ------------------------------------------------------------------------------

// Full scale maps to +-32767, rounded to nearest (halves away from zero), clamped.
inline std::vector<int16_t> ToPcm16(const Samples& s) {
  std::vector<int16_t> pcm(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double scaled = std::clamp(s[i], -1.0, 1.0) * 32767.0;
    pcm[i] =
        static_cast<int16_t>(scaled < 0.0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5));
  }
  return pcm;
}

inline void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xFF));
}

inline void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// Canonical 44-byte header, then the samples little-endian whatever the host.
inline std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& pcm, int rate) {
  const auto dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  PutLe(out, 36 + dataBytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);                               // format chunk size
  PutLe(out, 1, 2);                                // integer PCM
  PutLe(out, 1, 2);                                // mono
  PutLe(out, static_cast<uint32_t>(rate), 4);      // samples per second
  PutLe(out, static_cast<uint32_t>(rate) * 2, 4);  // bytes per second
  PutLe(out, 2, 2);                                // bytes per sample frame
  PutLe(out, 16, 2);                               // bits per sample
  PutTag(out, "data");
  PutLe(out, dataBytes, 4);
  for (int16_t sample : pcm) PutLe(out, static_cast<uint16_t>(sample), 2);
  return out;
}

}  // namespace synth

// ---- Entry points ------------------------------------------------------------------------------

inline std::map<std::string, std::vector<uint8_t>> GenerateAllSounds() {
  using namespace synth;
  std::map<std::string, std::vector<uint8_t>> files;
  const auto effect = [&](const std::string& name, const Samples& samples) {
    files[name + ".wav"] = EncodeWav(ToPcm16(samples), kEffectRate);
  };
  effect("Accept", MakeAccept());
  effect("BuyButton", MakeBuyButton());
  effect("Coin", MakeCoin());
  effect("Decline", MakeDecline());
  effect("Win", MakeWin());
  effect("Lose", MakeLose());
  effect("Multiply", MakeMultiply());
  effect("Spawn", MakeSpawn());
  effect("Finish_Cheer", MakeFinishCheer());
  effect("Ready", MakeReady());
  effect("Go", MakeGo());
  files[kLoopFile] = EncodeWav(ToPcm16(MakeWaterStreamLoop()), kLoopRate);
  return files;
}

inline bool WriteSoundFiles(const std::map<std::string, std::vector<uint8_t>>& sounds,
                            const std::filesystem::path& outDir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    if (error) *error = "cannot create " + outDir.string() + ": " + ec.message();
    return false;
  }
  for (const auto& [name, bytes] : sounds) {
    const std::filesystem::path path = outDir / name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      if (error) *error = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

}  // namespace tools
