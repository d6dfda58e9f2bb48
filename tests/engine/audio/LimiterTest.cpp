#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Limiter.h"

using engine::Limiter;

namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;

// A stereo tone of `amplitude` for `seconds`.
std::vector<float> Tone(float amplitude, float seconds) {
  std::vector<float> samples(static_cast<size_t>(seconds * kRate) * 2);
  for (size_t f = 0; f < samples.size() / 2; ++f) {
    const float v = amplitude * std::sin(2.0f * kPi * 440.0f * static_cast<float>(f) / kRate);
    samples[2 * f] = v;
    samples[2 * f + 1] = v;
  }
  return samples;
}

float Peak(const std::vector<float>& samples, size_t from, size_t to) {
  float peak = 0.0f;
  for (size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

TEST(Limiter, LeavesAMixBelowTheCeilingAsItIs) {
  std::vector<float> samples = Tone(0.7f, 0.5f);
  const std::vector<float> original = samples;
  Limiter limiter(kRate, 2);
  limiter.Process(samples.data(), samples.size() / 2);
  const size_t delay = 2 * static_cast<size_t>(std::lround(kRate * Limiter::kLookAheadSeconds));
  for (size_t i = delay; i < samples.size(); i += 97) {
    EXPECT_FLOAT_EQ(samples[i], original[i - delay]) << i;
  }
  EXPECT_EQ(limiter.stats().limitedFrames, 0u);
}

// A loud burst between quiet passages: held below the ceiling, then let go again.
TEST(Limiter, HoldsABurstBelowTheCeilingAndRecoversAfterIt) {
  std::vector<float> samples = Tone(0.3f, 0.5f);
  const std::vector<float> burst = Tone(3.0f, 0.2f);
  const std::vector<float> after = Tone(0.3f, 1.0f);
  samples.insert(samples.end(), burst.begin(), burst.end());
  samples.insert(samples.end(), after.begin(), after.end());
  Limiter limiter(kRate, 2);
  // In device-sized blocks, as the mixer hands them over.
  for (size_t at = 0; at < samples.size(); at += 2048) {
    limiter.Process(samples.data() + at, std::min<size_t>(2048, samples.size() - at) / 2);
  }
  EXPECT_LE(Peak(samples, 0, samples.size()), Limiter::kCeiling);
  EXPECT_NEAR(limiter.stats().inputPeak, 3.0f, 0.01f);
  // The last half second is back to the quiet level: the gain came back up.
  EXPECT_NEAR(Peak(samples, samples.size() - kRate, samples.size()), 0.3f, 0.01f);
}

}  // namespace
