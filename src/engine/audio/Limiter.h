// Limiter: the last stage of the mix, which keeps every output sample below a ceiling.
//
// A look-ahead peak limiter on interleaved float frames (-1..1 is full scale): the signal is
// delayed by kLookAheadSeconds, so the gain can glide down before a peak arrives instead of
// cutting it, and glides back over kReleaseSeconds once the peak has passed. A sample that
// would still reach the ceiling (the glide was too slow for it) is held at the ceiling, so no
// sample ever reaches full scale. The game leaves headroom in its volumes, so the limiter
// touches only the rare moments where many sounds land at once; its statistics tell how often.
// It runs on the sound device's thread: one limiter, one caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Limiter {
 public:
  static constexpr float kCeiling = 0.891f;  // -1 dBFS
  static constexpr float kLookAheadSeconds = 0.0015f;
  static constexpr float kReleaseSeconds = 0.2f;
  static constexpr float kAudibleReduction = 0.891f;  // a gain below -1 dB counts as limiting

  Limiter(int sampleRate, int channels);

  // Limits `frames` frames in place (each `channels` samples); the output is late by the
  // look-ahead.
  void Process(float* samples, size_t frames);

  // What it has done so far.
  struct Stats {
    uint64_t frames = 0;         // frames processed
    uint64_t limitedFrames = 0;  // frames whose gain was below kAudibleReduction
    float inputPeak = 0.0f;      // the loudest sample it was given (1: full scale)
  };
  const Stats& stats() const { return stats_; }

 private:
  float FramePeak(const float* frame) const;
  float TargetAhead() const;  // the lowest gain the frames in the delay line need

  int channels_;
  size_t lookAhead_;            // frames of delay
  float attackStep_;            // share of the way to a lower gain covered per frame
  float releaseStep_;           // share of the way back up per frame
  std::vector<float> delay_;    // lookAhead_ frames of samples, a ring
  std::vector<float> targets_;  // the gain each delayed frame needs, the same ring
  size_t head_ = 0;
  float gain_ = 1.0f;
  Stats stats_;
};

}  // namespace engine
